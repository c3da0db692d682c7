/*
 * Takes a search text from the user and closes only once it passes a length check and a parse.
 * ByteLimit holds the length down while the user types; OK and the list button both end in Finish,
 * which measures again, parses and stores the result. The two ways differ only in the flag
 * ListAll() returns. Two globals carry the last text and the prefix box over to the next dialog of
 * the run.
 */
#include "dialogs/finddlg.h"

#include "core/codes/cp932.h"
#include "core/search/cellsearch.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QLabel>
#include <QPushButton>
#include <QValidator>

namespace velmora {

std::string g_strLastFind;
bool g_bLastFindPrefix = false;

namespace {

// Typing and pasting stop at 4 bytes of Shift-JIS, unless the text is (or is
// becoming) "U+XXXX" or a reading in kana.
class ByteLimit : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the field drop the keystroke or paste. Two kanji are 4 bytes and pass; a third
    // makes 6 and is refused, unless IsLongFormText takes the text for one of the longer forms.
    State validate(QString& input, int&) const override {
        const std::string text = input.toStdString();
        return Cp932Length(text) <= static_cast<std::size_t>(FindDlg::kMaxTextBytes) || IsLongFormText(text)
                   ? Acceptable
                   : Invalid;
    }
};

}  // namespace

FindDlg::FindDlg(MessageSink& sink, const QString& fontFace, QWidget* parent)
    : QDialog(parent),
      m_sink(sink),
      m_edit(this),
      m_prefix(QString::fromUtf8(LoadString(IDS_FIND_PREFIX)), this),
      m_list(QString::fromUtf8(LoadString(IDS_FIND_LIST_ALL)), this),
      m_findText(g_strLastFind) {
    setWindowTitle(QString::fromUtf8(LoadString(IDS_FIND_TITLE)));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());
    const DialogUnits du(font());

    auto* prompt = new QLabel(QString::fromUtf8(LoadString(IDS_FIND_PROMPT)), this);
    prompt->setGeometry(du.rect(7, 12, 41, 8));
    prompt->setBuddy(&m_edit);

    m_edit.setGeometry(du.rect(50, 7, 67, 16));
    // setValidator takes no ownership, so the field is made the validator's parent. The validator
    // guards what the user enters, while setText can put in text it would refuse; Finish checks
    // the length again.
    m_edit.setValidator(new ByteLimit(&m_edit));
    m_edit.setText(QString::fromStdString(m_findText));
    m_edit.InitFont(fontFace);

    auto* help = new QLabel(QString::fromUtf8(LoadString(IDS_FIND_HELP)), this);
    help->setGeometry(du.rect(7, 30, 113, 16));
    auto* more = new QLabel(QString::fromUtf8(LoadString(IDS_FIND_HELP_MORE)), this);
    more->setGeometry(du.rect(7, 48, 113, 16));
    m_prefix.setGeometry(du.rect(7, 68, 167, 10));
    m_prefix.setChecked(g_bLastFindPrefix);

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(du.rect(124, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FindDlg::accept);
    auto* cancel = new QPushButton(QString::fromUtf8(LoadString(IDS_BUTTON_CANCEL)), this);
    cancel->setGeometry(du.rect(124, 24, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_list.setGeometry(du.rect(124, 41, 50, 14));
    connect(&m_list, &QPushButton::clicked, this, &FindDlg::OnListAll);

    setTabOrder(&m_edit, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, &m_list);
    setTabOrder(&m_list, &m_prefix);
    m_edit.setFocus();
    setFixedSize(du.x(181), du.y(84));
}

void FindDlg::FocusEdit() {
    m_edit.setFocus(Qt::OtherFocusReason);
    m_edit.selectAll();
}

void FindDlg::accept() { Finish(false); }

void FindDlg::OnListAll() { Finish(true); }

// A text that is too long changes nothing. Past that check m_findText and the globals are set
// before the parse, so FindText() is a checked text only after the dialog was accepted.
void FindDlg::Finish(bool listAll) {
    const std::string text = m_edit.text().toStdString();
    if (!IsLongFormText(text) && Cp932Length(text) > static_cast<std::size_t>(kMaxTextBytes)) {
        m_sink.ShowMessage(Message(IDS_TEXT_TOO_LONG, {static_cast<long long>(kMaxTextBytes)}));
        FocusEdit();
        return;
    }
    m_findText = text;
    g_strLastFind = m_findText;  // remembered even when the check below refuses it
    g_bLastFindPrefix = m_prefix.isChecked();
    const SearchQuery query = ParseSearchText(m_findText, m_prefix.isChecked());
    if (!query.IsValid()) {
        m_sink.ShowMessage(Message(query.error));
        FocusEdit();
        return;
    }
    // Set only when the dialog really closes: a list request that was refused leaves no trace, and
    // a later OK stores false.
    m_listAll = listAll;
    QDialog::accept();
}

}  // namespace velmora
