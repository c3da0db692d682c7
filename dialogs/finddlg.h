#pragma once

// The search dialog: one field for a kanji or four hexadecimal digits of its
// Shift-JIS code, or for the longer forms "U+XXXX" and a reading in kana
// (core/search/cellsearch.h); the 4-byte limit holds for the kanji forms only. OK
// searches, the list button asks for every occurrence; a check box matches
// readings as prefixes. It remembers the last text and the check box for the
// rest of the run.

#include "core/system/message.h"
#include "dialogs/searchfield.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <string>

namespace velmora {

// The last text for which OK got past the length check, as typed (UTF-8).
extern std::string g_strLastFind;
// The prefix check box as it was then.
extern bool g_bLastFindPrefix;

class FindDlg : public QDialog {
    Q_OBJECT

public:
    // `sink` shows the dialog's messages; `fontFace` is the field's face.
    FindDlg(MessageSink& sink, const QString& fontFace, QWidget* parent = nullptr);

    // The text accepted with OK.
    const std::string& FindText() const { return m_findText; }
    // Whether the list button closed the dialog, and the prefix option then.
    bool ListAll() const { return m_listAll; }
    bool Prefix() const { return m_prefix.isChecked(); }
    SearchField& Edit() { return m_edit; }
    QCheckBox& PrefixBox() { return m_prefix; }
    QPushButton& ListButton() { return m_list; }

    static constexpr int kMaxTextBytes = 4;

public slots:
    // OK and Enter: length check, remember, search text check, close.
    void accept() override;
    // The list button: the same checks, then close asking for the list.
    void OnListAll();

private:
    void FocusEdit();
    void Finish(bool listAll);

    MessageSink& m_sink;
    SearchField m_edit;
    QCheckBox m_prefix;
    QPushButton m_list;
    std::string m_findText;
    bool m_listAll = false;
};

}  // namespace velmora
