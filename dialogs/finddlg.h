#pragma once

// The search dialog: one field for a kanji or four hexadecimal digits of its
// Shift-JIS code. It remembers the last text entered for the rest of the run.

#include "core/message.h"
#include "dialogs/editexf.h"

#include <QDialog>

#include <string>

namespace velmora {

// The last text for which OK got past the length check, as typed (UTF-8).
extern std::string g_strLastFind;

class CFindDlg : public QDialog {
    Q_OBJECT

public:
    // `sink` shows the dialog's messages; `fontFace` is the field's face.
    CFindDlg(MessageSink& sink, const QString& fontFace, QWidget* parent = nullptr);

    // The text accepted with OK.
    const std::string& FindText() const { return m_strFind; }
    CEditExf& Edit() { return m_edit; }

    static constexpr int kMaxTextBytes = 4;

public slots:
    // OK and Enter: length check, remember, search text check, close.
    void accept() override;

private:
    void FocusEdit();

    MessageSink& m_sink;
    CEditExf m_edit;
    std::string m_strFind;
};

}  // namespace velmora
