/*
 * Asks for a short text naming a place in the table and keeps what ParseGoToText makes of it.
 * accept parses the text and either closes the dialog or shows the error and selects the field for
 * another try. Text and target are stored together and only on success, so a refused entry never
 * reaches the caller.
 */
#include "dialogs/gotodlg.h"

#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QLabel>
#include <QPushButton>

namespace velmora {

GoToDlg::GoToDlg(MessageSink& sink, const QString& initial, QWidget* parent)
    : QDialog(parent), m_sink(sink), m_edit(this) {
    setWindowTitle(QString::fromUtf8(LoadString(IDS_GOTO_TITLE)));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());
    const DialogUnits du(font());

    auto* prompt = new QLabel(QString::fromUtf8(LoadString(IDS_GOTO_PROMPT)), this);
    prompt->setGeometry(du.rect(7, 10, 50, 8));
    prompt->setBuddy(&m_edit);
    m_edit.setGeometry(du.rect(58, 7, 40, 14));
    // Counts characters, not bytes, and is set before the text, so a longer `initial` is cut to
    // its first four. The text is then selected, and typing replaces it.
    m_edit.setMaxLength(4);
    m_edit.setText(initial);
    m_edit.selectAll();

    auto* help = new QLabel(QString::fromUtf8(LoadString(IDS_GOTO_HELP)), this);
    help->setGeometry(du.rect(7, 28, 113, 16));

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(du.rect(124, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &GoToDlg::accept);
    auto* cancel = new QPushButton(QString::fromUtf8(LoadString(IDS_BUTTON_CANCEL)), this);
    cancel->setGeometry(du.rect(124, 24, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(&m_edit, ok);
    setTabOrder(ok, cancel);
    m_edit.setFocus();
    setFixedSize(du.x(181), du.y(48));
}

void GoToDlg::accept() {
    const std::string text = m_edit.text().toStdString();
    const GoToTarget target = ParseGoToText(text);
    if (target.error) {
        m_sink.ShowMessage(*target.error);
        m_edit.setFocus(Qt::OtherFocusReason);
        m_edit.selectAll();
        return;
    }
    m_text = text;
    m_target = target;
    QDialog::accept();
}

}  // namespace velmora
