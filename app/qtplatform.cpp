/*
 * Answers the document's requests to the user with modal Qt dialogs and message boxes, and keeps
 * the main window's title and the pointer in step with its state. A dialog method builds its
 * dialog as a local object, turns the request's strings into QString, runs exec(), and converts
 * the choice back, with std::nullopt or the negative answer when the user backs out. Messages pass
 * through one queue while they are held, but questions are asked at once, since their callers wait
 * for the answer. The count of wait cursors is shared between the load's begin and end calls and
 * the boxes that put an arrow over them. The grid, when one is set, lends fonts, style and glyph
 * coverage to the dialogs that draw cells; plain substitutes serve otherwise.
 */
#include "app/qtplatform.h"

#include "dialogs/applyconflictdlg.h"
#include "dialogs/celleditdlg.h"
#include "dialogs/dialogplace.h"
#include "dialogs/finddlg.h"
#include "dialogs/findresultdlg.h"
#include "dialogs/gotodlg.h"
#include "dialogs/mergedlg.h"
#include "qtsupport/fontcoverage.h"
#include "res/strings.h"
#include "view/hostchartblctrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace velmora {
namespace {

// A message box centred on its parent's window, placed as it shows, once its
// size is known. Qt's own placement allows for a frame that the box, not yet
// mapped, does not have: the box would land above and left of the centre.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The base class runs first, so that size() is the final one when the position is worked out.
    // The box is left where it is without a visible, unminimized parent window to centre on, and
    // on spontaneous events, which come from the window system (a restore, for instance) and must
    // not undo a move by the user.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
        if (event->spontaneous() || !window || !window->isVisible() || window->isMinimized()) return;
        const QRect w = window->geometry();
        // For a window at (100, 50) of 1000 x 800 and a box of 400 x 200 the offset is (300, 300),
        // so the box goes to (400, 350).
        setGeometry(QRect(w.topLeft() + QPoint((w.width() - width()) / 2, (w.height() - height()) / 2), size()));
    }
};
// Qt reads the patterns from the parentheses of the label, separated by blanks, not ';'.
QStringList NameFilters(const std::vector<FileFilter>& filters) {
    // One entry is made for each filter, in the same order: the callers turn a position in this
    // list back into an index of the request's filters.
    QStringList names;
    for (const FileFilter& f : filters) {
        const QString label = QString::fromStdString(f.label).replace(';', ' ');
        const QString pattern = QString::fromStdString(f.pattern).replace(';', ' ');
        // The pattern is added only where the label does not end with it already: "Text" with
        // "*.txt" gives "Text (*.txt)", while "Text (*.txt)" stays as it is. Both sides have had
        // ';' replaced by then, so the comparison holds for lists of patterns too.
        names << (label.endsWith("(" + pattern + ")") ? label : label + " (" + pattern + ")");
    }
    return names;
}

// The previous path names a file: the dialog starts in its folder.
void StartIn(QFileDialog& dialog, const std::string& initialDir) {
    if (initialDir.empty()) return;
    const QFileInfo previous(QString::fromStdString(initialDir));
    // A folder is used itself, anything else gives way to the folder part of its path:
    // "/data/a.tbl" starts in "/data", even when the file itself is gone.
    dialog.setDirectory(previous.isDir() ? previous.absoluteFilePath() : previous.absolutePath());
}

// "*.csv" -> "csv"
QString SuffixOf(const std::vector<FileFilter>& filters, int index) {
    // The index may be -1, from an indexOf that found nothing; it gives an empty suffix, as does a
    // pattern that does not begin with "*.".
    if (index < 0 || index >= static_cast<int>(filters.size())) return {};
    const QString pattern = QString::fromStdString(filters[static_cast<std::size_t>(index)].pattern);
    return pattern.startsWith("*.") ? pattern.mid(2) : QString();
}

}  // namespace

// Shows the message and waits until it is dismissed, or queues a copy while messages are held. Any
// icon other than Information is shown as a warning.
void QtPlatform::ShowMessage(const Message& message) {
    if (m_holding) {
        m_held.push_back(message);
        return;
    }
    CentredMessageBox box(message.icon == MsgIcon::Information ? QMessageBox::Information : QMessageBox::Warning,
                          QString::fromUtf8(LoadString(IDS_APP_TITLE)),
                          QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(message))), QMessageBox::Ok,
                          m_window);
    // A message shown during a load gets the ordinary pointer back.
    if (m_waitCursors > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    // Override cursors form a stack: this takes off only the arrow pushed above, and the wait
    // cursor under it shows again.
    if (m_waitCursors > 0) QApplication::restoreOverrideCursor();
}

void QtPlatform::ReleaseMessages() {
    // The flag is cleared first, or ShowMessage would put each message straight back into the
    // queue.
    m_holding = false;
    std::vector<Message> held;
    // The loop runs over a local list because each box runs its own event loop, in which a new
    // message could be held and change m_held. The messages show in the order they came.
    held.swap(m_held);
    for (const Message& message : held) ShowMessage(message);
}

// The same dialog as RunOpenFileDialogWithFilter, with the chosen filter's index dropped.
std::optional<std::string> QtPlatform::RunOpenFileDialog(const OpenFileRequest& request) {
    auto choice = RunOpenFileDialogWithFilter(request);
    if (!choice) return std::nullopt;
    return std::move(choice->path);
}

std::optional<OpenFileChoice> QtPlatform::RunOpenFileDialogWithFilter(const OpenFileRequest& request) {
    QFileDialog dialog(m_window, QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist: the load reports it
    const QStringList filters = NameFilters(request.filters);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    StartIn(dialog, request.initialDir);
    dialog.selectFile(QString::fromStdString(request.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The filter is an index into request.filters, or -1 when the dialog's filter is none of them,
    // as with an empty list.
    return OpenFileChoice{QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString(),
                          static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

std::optional<SaveFileChoice> QtPlatform::RunSaveFileDialog(const SaveFileRequest& request) {
    QFileDialog dialog(m_window, QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(request.filters);
    dialog.setNameFilters(filters);
    // An index outside the list, and so any index into an empty one, leaves Qt's own choice of
    // filter and sets no default suffix.
    if (request.selectedFilter >= 0 && request.selectedFilter < filters.size()) {
        dialog.selectNameFilter(filters[request.selectedFilter]);
        dialog.setDefaultSuffix(SuffixOf(request.filters, request.selectedFilter));
    }
    // A name typed without an extension takes the selected filter's; a name
    // with another filter's extension changes to it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const QString suffix = SuffixOf(request.filters, static_cast<int>(filters.indexOf(filter)));
        dialog.setDefaultSuffix(suffix);
        // The field is looked up by its object name; where it is not found, only the default
        // suffix changes.
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");  // Qt's own dialog's name field
        if (!name || suffix.isEmpty()) return;
        for (int i = 0; i < filters.size(); ++i) {
            const QString other = "." + SuffixOf(request.filters, i);
            // With "*.csv" and "*.txt", choosing the second turns "table.csv" into "table.txt". A
            // filter without a suffix leaves just "." in `other`, which the size test skips so
            // that a name ending in a dot is not cut. A name with an extension of no filter stays
            // as typed.
            if (other.size() > 1 && name->text().endsWith(other, Qt::CaseInsensitive)) {
                name->setText(name->text().chopped(other.size()) + "." + suffix);
                break;
            }
        }
    });
    StartIn(dialog, request.initialDir);
    dialog.selectFile(QString::fromStdString(request.initialName));
    // The check box and the list of choices go under the file list, which only Qt's own dialog allows.
    if (!request.optionLabel.empty() || !request.choiceLabel.empty())
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Null when the dialog has no grid layout; the controls below are then created but not placed
    // in it.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // Only where the chosen format has use for them.
    const auto follow = [&dialog, &request, &filters](QWidget* widget) {
        // `widget` is captured by value because it is a parameter of `follow`, gone once that
        // returns; the request and the filters outlast the dialog's exec() and can be held by
        // reference.
        auto enable = [&request, &filters, widget](const QString& filter) {
            const int index = static_cast<int>(filters.indexOf(filter));
            widget->setEnabled(std::find(request.filtersWithoutOption.begin(), request.filtersWithoutOption.end(),
                                         index) == request.filtersWithoutOption.end());
        };
        QObject::connect(&dialog, &QFileDialog::filterSelected, widget, enable);
        // The signal reports only later choices, so the state for the filter selected at the start
        // is set by hand.
        enable(dialog.selectedNameFilter());
    };
    QCheckBox* option = nullptr;
    if (!request.optionLabel.empty()) {
        // The dialog is the parent and deletes the check box, as it does the list and its label
        // below.
        option = new QCheckBox(QString::fromStdString(request.optionLabel), &dialog);
        option->setChecked(request.option);
        if (grid) grid->addWidget(option, grid->rowCount(), 0, 1, grid->columnCount());
        follow(option);
    }
    QComboBox* choices = nullptr;
    if (!request.choiceLabel.empty()) {
        choices = new QComboBox(&dialog);
        for (const std::string& text : request.choices) choices->addItem(QString::fromStdString(text));
        choices->setCurrentIndex(request.choice);
        auto* label = new QLabel(QString::fromStdString(request.choiceLabel), &dialog);
        label->setBuddy(choices);
        if (grid) {
            // The row is read once: adding the label makes rowCount() grow, and a second call
            // would put the list one row below its label.
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(choices, row, 1, 1, grid->columnCount() - 1);
        }
        follow(choices);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    SaveFileChoice choice;
    choice.path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString();
    // Unlike the open dialog's answer, a filter that is not found counts as the first one, so the
    // index is never negative.
    choice.filter = static_cast<int>(std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0));
    // A control disabled for the chosen format keeps its setting, and that setting is still
    // returned; the filter index tells the caller whether it applies. A control that was not asked
    // for gives false or 0.
    choice.option = option && option->isChecked();
    choice.choice = choices ? choices->currentIndex() : 0;
    return choice;
}

std::optional<FindAnswer> QtPlatform::RunFindDialog(const std::string& fontFace) {
    FindDlg dialog(*this, QString::fromStdString(fontFace), m_window);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return FindAnswer(dialog.FindText(), dialog.ListAll(), dialog.Prefix());
}

std::optional<GoToTarget> QtPlatform::RunGoToDialog(const std::string& initial) {
    GoToDlg dialog(*this, QString::fromStdString(initial), m_window);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Target();
}

std::optional<ListChoice> QtPlatform::RunResultListDialog(const std::string& title,
                                                          const std::vector<CellContent>& cells,
                                                          const std::string& fontFace) {
    FindResultDlg dialog(QString::fromStdString(title), cells, QString::fromStdString(fontFace), m_window,
                         m_grid ? m_grid->GetUserFont() : nullptr);
    // Beside the grid, whose current cell the chosen row becomes; closed,
    // choosing nothing, when another table is loaded under it.
    if (m_grid) {
        PlaceBesideGrid(dialog, *m_grid);
        // A refill while the dialog is open ends exec() as a rejection, so the caller gets
        // std::nullopt instead of a cell from the former rows.
        QObject::connect(m_grid, &HostCharTblCtrl::RowsRefilled, &dialog, &QDialog::reject);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ListChoice{dialog.ChosenHostCode(), dialog.EditChosen()};
}

// Starts with an empty reason, and drops whatever reason comes back with the code.
std::optional<int> QtPlatform::RunCellEditDialog(const CellContent& cell) {
    const auto answer = RunCellEditDialogWithReason(cell, std::string());
    if (!answer) return std::nullopt;
    return answer->pc;
}

std::optional<CellEditAnswer> QtPlatform::RunCellEditDialogWithReason(const CellContent& cell,
                                                                      const std::string& reason) {
    // Stands in for the grid's coverage when no grid is set. It is declared before the dialog and
    // so outlives it, should the dialog keep the reference.
    const FontCoverage noGrid;
    CellEditDlg dialog(cell, m_grid ? m_grid->Style() : ScreenCellStyle(QString(), 0, nullptr),
                       m_grid ? m_grid->Coverage() : static_cast<const GlyphCoverage&>(noGrid), m_window);
    dialog.SetReason(QString::fromStdString(reason));
    // Accepting without a PC code counts as cancelling, which also makes the dereference below
    // valid.
    if (dialog.exec() != QDialog::Accepted || !dialog.PcCode()) return std::nullopt;
    return CellEditAnswer{*dialog.PcCode(), dialog.Reason().toStdString()};
}

std::optional<std::string> QtPlatform::AskReason(const std::string& reason) {
    QInputDialog dialog(m_window);
    dialog.setWindowTitle(QString::fromUtf8(LoadString(IDS_REASON_TITLE)));
    dialog.setLabelText(QString::fromUtf8(LoadString(IDS_REASON_PROMPT)));
    dialog.setTextValue(QString::fromStdString(reason));
    dialog.setCancelButtonText(QString::fromUtf8(LoadString(IDS_BUTTON_CANCEL)));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // An accepted blank text returns an empty string, distinct from the std::nullopt of a
    // cancelled dialog: "  " gives "".
    return dialog.textValue().trimmed().toStdString();
}

bool QtPlatform::AskYesNo(const Message& question) {
    CentredMessageBox box(QMessageBox::Question, QString::fromUtf8(LoadString(IDS_APP_TITLE)),
                          QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(question))),
                          QMessageBox::Yes | QMessageBox::No, m_window);
    // No is the default, so pressing Enter by habit does not agree to the question.
    box.setDefaultButton(QMessageBox::No);
    if (m_waitCursors > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = box.exec() == QMessageBox::Yes;
    if (m_waitCursors > 0) QApplication::restoreOverrideCursor();
    return yes;
}

YesNoAnswer QtPlatform::AskYesNoCancel(const Message& question) {
    CentredMessageBox box(QMessageBox::Question, QString::fromUtf8(LoadString(IDS_APP_TITLE)),
                          QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(question))),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_window);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the close button answer Cancel, not No: the caller can tell giving up from
    // declining.
    box.setEscapeButton(QMessageBox::Cancel);
    if (m_waitCursors > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (m_waitCursors > 0) QApplication::restoreOverrideCursor();
    if (answer == QMessageBox::Yes) return YesNoAnswer::Yes;
    if (answer == QMessageBox::No) return YesNoAnswer::No;
    return YesNoAnswer::Cancel;
}

// Only accepting the dialog gives true; closing it in any other way declines.
bool QtPlatform::AskApplyConflicts(const Message& question, const std::vector<std::string>& conflicts) {
    const QString text = QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(question)));
    const FontCoverage noGrid;
    // The characters as the grid draws them.
    ApplyConflictDlg dialog(text, conflicts,
                            m_grid ? CharacterFonts(DisplayFont(m_grid->Style().characterFonts.display.family(), 120),
                                                    m_grid->GetUserFont())
                                   : CharacterFonts(DisplayFont(QString(), 0), nullptr),
                            m_grid ? m_grid->Coverage() : static_cast<const GlyphCoverage&>(noGrid), m_window);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<MergeChoices> QtPlatform::RunMergeDialog(const Message& text, const std::vector<MergedCell>& cells) {
    const FontCoverage noGrid;
    // The characters as the grid draws them.
    MergeDlg dialog(QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(text))), cells,
                    m_grid ? CharacterFonts(DisplayFont(m_grid->Style().characterFonts.display.family(), 120),
                                            m_grid->GetUserFont())
                           : CharacterFonts(DisplayFont(QString(), 0), nullptr),
                    m_grid ? m_grid->Coverage() : static_cast<const GlyphCoverage&>(noGrid), m_window);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choices();
}

// The buttons carry the program's own texts, so the answer is read by comparing clickedButton()
// with the pointers kept here, not from exec()'s result. Cancel is the escape button and also the
// answer when neither of the others was clicked.
SaveAnswer QtPlatform::AskSaveChanges(const Message& question) {
    CentredMessageBox box(QMessageBox::Warning, QString::fromUtf8(LoadString(IDS_APP_TITLE)),
                          QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(question))),
                          QMessageBox::NoButton, m_window);
    QPushButton* save = box.addButton(QString::fromUtf8(LoadString(IDS_BUTTON_SAVE)), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QString::fromUtf8(LoadString(IDS_BUTTON_DISCARD)), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QString::fromUtf8(LoadString(IDS_BUTTON_CANCEL)), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return SaveAnswer::Save;
    if (box.clickedButton() == discard) return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

// Works as AskSaveChanges does, with reapplying as the default, and shows the arrow pointer if the
// question comes up under a wait cursor.
ChangedFileAnswer QtPlatform::AskChangedFile(const Message& question) {
    CentredMessageBox box(QMessageBox::Warning, QString::fromUtf8(LoadString(IDS_APP_TITLE)),
                          QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(question))),
                          QMessageBox::NoButton, m_window);
    QPushButton* reapply = box.addButton(QString::fromUtf8(LoadString(IDS_BUTTON_REAPPLY)), QMessageBox::AcceptRole);
    QPushButton* overwrite =
        box.addButton(QString::fromUtf8(LoadString(IDS_BUTTON_OVERWRITE)), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QString::fromUtf8(LoadString(IDS_BUTTON_CANCEL)), QMessageBox::RejectRole);
    box.setDefaultButton(reapply);
    box.setEscapeButton(cancel);
    if (m_waitCursors > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (m_waitCursors > 0) QApplication::restoreOverrideCursor();
    if (box.clickedButton() == reapply) return ChangedFileAnswer::Reapply;
    if (box.clickedButton() == overwrite) return ChangedFileAnswer::Overwrite;
    return ChangedFileAnswer::Cancel;
}

void QtPlatform::SetModified(bool modified) {
    // Remembered even without a window or caption, because SetCaption applies it later.
    m_modified = modified;
    // Before the first caption the title has no place for the mark; the caption takes it then.
    if (m_window && m_window->windowTitle().contains(QLatin1String("[*]"))) m_window->setWindowModified(modified);
}

void QtPlatform::SetCaption(const std::string& text) {
    if (!m_window) return;
    // Qt replaces "[*]" with a mark only while the window is modified, so the title must carry it
    // before setWindowModified is called: "a.tbl[*]" shows as "a.tbl*" or "a.tbl".
    m_window->setWindowTitle(QString::fromStdString(text) + "[*]");
    m_window->setWindowModified(m_modified);
}

// Calls nest: each one pushes a cursor, and after two of them one EndWaitCursor still leaves the
// wait cursor showing.
void QtPlatform::BeginWaitCursor() {
    ++m_waitCursors;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPlatform::EndWaitCursor() {
    // An end without a begin is ignored; it would otherwise take off an override cursor that was
    // not set here, and make the count negative.
    if (m_waitCursors == 0) return;
    --m_waitCursors;
    QApplication::restoreOverrideCursor();
}

}  // namespace velmora
