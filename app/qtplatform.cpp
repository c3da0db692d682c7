#include "app/qtplatform.h"

#include "dialogs/finddlg.h"
#include "res/strings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace velmora {

void QtPlatform::ShowMessage(const Message& message) {
    QMessageBox box(message.icon == MsgIcon::Information ? QMessageBox::Information : QMessageBox::Warning,
                    QString::fromUtf8(LoadString(IDS_APP_TITLE)),
                    QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(message))), QMessageBox::Ok,
                    window_);
    // A message shown during a load gets the ordinary pointer back.
    if (waitCursors_ > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (waitCursors_ > 0) QApplication::restoreOverrideCursor();
}

std::optional<std::string> QtPlatform::RunOpenFileDialog(const OpenFileRequest& request) {
    QFileDialog dialog(window_, QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist: the load reports it
    QStringList filters;
    for (const FileFilter& f : request.filters) {
        // Qt reads the patterns from the parentheses of the label, separated by blanks, not ';'.
        const QString label = QString::fromStdString(f.label).replace(';', ' ');
        const QString pattern = QString::fromStdString(f.pattern).replace(';', ' ');
        filters << (label.endsWith("(" + pattern + ")") ? label : label + " (" + pattern + ")");
    }
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    if (!request.initialDir.empty()) {
        // The previous path names a file: start in its folder.
        const QFileInfo previous(QString::fromStdString(request.initialDir));
        dialog.setDirectory(previous.isDir() ? previous.absoluteFilePath() : previous.absolutePath());
    }
    dialog.selectFile(QString::fromStdString(request.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString();
}

std::optional<std::string> QtPlatform::RunFindDialog(const std::string& fontFace) {
    CFindDlg dialog(*this, QString::fromStdString(fontFace), window_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.FindText();
}

void QtPlatform::SetCaption(const std::string& text) {
    if (window_) window_->setWindowTitle(QString::fromStdString(text));
}

void QtPlatform::BeginWaitCursor() {
    ++waitCursors_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPlatform::EndWaitCursor() {
    if (waitCursors_ == 0) return;
    --waitCursors_;
    QApplication::restoreOverrideCursor();
}

}  // namespace velmora
