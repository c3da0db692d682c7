#pragma once

// The search field: blue text in the display face at 12 points, whole text
// selected when it gains the focus, focus changes posted to its parent, and
// a carriage-return character (Ctrl+M) turned into a line break.

#include <QEvent>
#include <QLineEdit>

namespace velmora {

// Posted to the parent after the field gained or lost the focus.
class EditFocusEvent : public QEvent {
public:
    static constexpr QEvent::Type kSetFocus = static_cast<QEvent::Type>(QEvent::User + 1000);
    static constexpr QEvent::Type kKillFocus = static_cast<QEvent::Type>(QEvent::User + 1001);

    EditFocusEvent(QEvent::Type type, QLineEdit* edit) : QEvent(type), m_edit(edit) {}
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

class SearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchField(QWidget* parent = nullptr);

    // Gives the field the display face at 12 points, once.
    void InitFont(const QString& face);

    // Replaces the selection (or inserts at the caret) with "\r\n" and puts
    // the caret after it. Goes past the length limit.
    void InsertCarriageReturn();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SetBackground(const QColor& color);

    bool m_fontSet = false;
};

}  // namespace velmora
