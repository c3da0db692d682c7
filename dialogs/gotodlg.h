#pragma once

// The go-to dialog: one field for four hexadecimal digits of host code.
// OK checks them and stays open, with a message, for a text that names no cell.

#include "core/message.h"

#include <QDialog>
#include <QLineEdit>

#include <string>

namespace velmora {

class CGoToDlg : public QDialog {
    Q_OBJECT

public:
    // `sink` shows the dialog's messages; the field starts with `initial`, selected.
    CGoToDlg(MessageSink& sink, const QString& initial, QWidget* parent = nullptr);

    // The text accepted with OK, and the cell it names.
    const std::string& HostCodeText() const { return m_text; }
    int Index() const { return m_index; }
    QLineEdit& Edit() { return m_edit; }

public slots:
    void accept() override;

private:
    MessageSink& m_sink;
    QLineEdit m_edit;
    std::string m_text;
    int m_index = -1;
};

}  // namespace velmora
