#pragma once

// The main window: caption, menus and shortcuts around the view. It opens at
// the view's size and may be resized and maximised: more rows of the grid show.

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;

namespace velmora {

class MainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit MainFrame(QWidget* view, QWidget* parent = nullptr);

    // The action of a command number; every command of the menus and of the
    // accelerator table has one. Commands without a handler keep theirs
    // unconnected, so their keys do nothing and reach no other widget.
    QAction* Action(int command) const { return m_actions.value(command); }

    // Enables the commands that need a display table exactly while one is present.
    void EnableTableCommands(bool present);
    // Enables the commands that need a comparison exactly while one is active.
    void EnableComparisonCommands(bool active);

    // Asked before the window closes; false keeps it open (unsaved changes the user keeps).
    void SetCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    // The grid's context menu: its commands' actions, separators between groups.
    const QList<QAction*>& ContextActions() const { return m_contextActions; }

    // The status bar's text: what the current cell holds.
    void ShowCellStatus(const QString& text);
    QString CellStatus() const;

    // Comes to the front for a second start: restored when minimised, raised
    // and activated, then its open modal dialog, if any, in front of it.
    void BringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* EnsureAction(int command, const QString& text);
    void BuildMenus();
    void BuildAccelerators();

    QHash<int, QAction*> m_actions;
    QList<QAction*> m_contextActions;
    QLabel* m_cellStatus = nullptr;
    std::function<bool()> m_closeGuard;
};

}  // namespace velmora
