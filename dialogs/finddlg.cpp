#include "dialogs/finddlg.h"

#include "core/cp932.h"
#include "core/kanjisearch.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QLabel>
#include <QPushButton>
#include <QValidator>

namespace velmora {

std::string g_strLastFind;

namespace {

// Typing and pasting stop at 4 bytes of Shift-JIS.
class ByteLimit : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return Cp932Length(input.toStdString()) <= static_cast<std::size_t>(CFindDlg::kMaxTextBytes) ? Acceptable
                                                                                                     : Invalid;
    }
};

}  // namespace

CFindDlg::CFindDlg(MessageSink& sink, const QString& fontFace, QWidget* parent)
    : QDialog(parent), m_sink(sink), m_edit(this), m_strFind(g_strLastFind) {
    setWindowTitle(QString::fromUtf8(LoadString(IDS_FIND_TITLE)));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());
    const DialogUnits du(font());

    auto* prompt = new QLabel(QString::fromUtf8(LoadString(IDS_FIND_PROMPT)), this);
    prompt->setGeometry(du.rect(7, 12, 41, 8));
    prompt->setBuddy(&m_edit);

    m_edit.setGeometry(du.rect(50, 7, 33, 16));
    m_edit.setValidator(new ByteLimit(&m_edit));
    m_edit.setText(QString::fromStdString(m_strFind));
    m_edit.InitFont(fontFace);

    auto* help = new QLabel(QString::fromUtf8(LoadString(IDS_FIND_HELP)), this);
    help->setGeometry(du.rect(7, 30, 113, 16));

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(du.rect(124, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CFindDlg::accept);
    auto* cancel = new QPushButton(QString::fromUtf8(LoadString(IDS_BUTTON_CANCEL)), this);
    cancel->setGeometry(du.rect(124, 24, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(&m_edit, ok);
    setTabOrder(ok, cancel);
    m_edit.setFocus();
    setFixedSize(du.x(181), du.y(53));
}

void CFindDlg::FocusEdit() {
    m_edit.setFocus(Qt::OtherFocusReason);
    m_edit.selectAll();
}

void CFindDlg::accept() {
    const std::string text = m_edit.text().toStdString();
    if (Cp932Length(text) > static_cast<std::size_t>(kMaxTextBytes)) {
        m_sink.ShowMessage(Message(IDS_TEXT_TOO_LONG, {static_cast<long long>(kMaxTextBytes)}));
        FocusEdit();
        return;
    }
    m_strFind = text;
    g_strLastFind = m_strFind;  // remembered even when the check below refuses it
    const auto bytes = Utf8ToCp932(m_strFind);
    if (!bytes || !IsValidSearchText(*bytes)) {
        m_sink.ShowMessage(Message(IDS_SEARCH_TEXT_BAD));
        FocusEdit();
        return;
    }
    QDialog::accept();
}

}  // namespace velmora
