/*
 * Extends a line edit through its event handlers, which let the base class act first and then add
 * their own step; Ctrl+M is the exception and never reaches the base class. Focus changes are
 * posted, not sent, so the parent handles them later from the event loop. InitFont counts only the
 * first time, whatever face a later call names.
 */
#include "dialogs/searchfield.h"

#include "qtsupport/cellpainter.h"

#include <QApplication>
#include <QKeyEvent>

namespace velmora {

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) {
    QPalette p = palette();
    p.setColor(QPalette::Text, QColor(0, 0, 255));
    setPalette(p);
    SetBackground(QApplication::palette(this).color(QPalette::Base));
}

void SearchField::SetBackground(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void SearchField::InitFont(const QString& face) {
    if (m_fontSet) return;
    m_fontSet = true;
    setFont(DisplayFont(face, 120));
}

void SearchField::InsertCarriageReturn() {
    const QString text = this->text();
    // Without a selection both ends are the caret and nothing is replaced. With "bc" selected in
    // "abcd", start is 1 and end is 3, which gives "a\r\nd" with the caret at 3.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    setText(text.left(start) + "\r\n" + text.mid(end));  // setText bypasses the limit
    setCursorPosition(start + 2);
}

void SearchField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
    if (parentWidget())
        QCoreApplication::postEvent(parentWidget(), new EditFocusEvent(EditFocusEvent::kSetFocus, this));
}

void SearchField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    deselect();
    if (parentWidget())
        QCoreApplication::postEvent(parentWidget(), new EditFocusEvent(EditFocusEvent::kKillFocus, this));
}

void SearchField::keyPressEvent(QKeyEvent* event) {
    // Ctrl+M types a carriage return; Enter itself belongs to the dialog.
    if (event->key() == Qt::Key_M && event->modifiers() == Qt::ControlModifier) {
        InsertCarriageReturn();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool SearchField::event(QEvent* event) {
    const bool handled = QLineEdit::event(event);
    // After a change of the system colours the field takes the menu colour.
    if (event->type() == QEvent::ApplicationPaletteChange)
        SetBackground(QApplication::palette("QMenu").color(QPalette::Window));
    return handled;
}

}  // namespace velmora
