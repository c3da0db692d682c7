#pragma once

// The go-to dialog: one field for four hexadecimal digits of host code.
// OK checks them and stays open, with a message, for a text that names no cell.

#include "core/search/gotohostcode.h"
#include "core/system/message.h"

#include <QDialog>
#include <QLineEdit>

#include <string>

namespace velmora {

class GoToDlg : public QDialog {
    Q_OBJECT

public:
    // `sink` shows the dialog's messages; the field starts with `initial`, selected.
    GoToDlg(MessageSink& sink, const QString& initial, QWidget* parent = nullptr);

    // The text accepted with OK, what it names (parsed once, here), and its
    // cell (-1 for a host code beyond the grid).
    const std::string& HostCodeText() const { return m_text; }
    const GoToTarget& Target() const { return m_target; }
    int Index() const { return m_target.index; }
    QLineEdit& Edit() { return m_edit; }

public slots:
    void accept() override;

private:
    MessageSink& m_sink;
    QLineEdit m_edit;
    std::string m_text;
    GoToTarget m_target;
};

}  // namespace velmora
