#pragma once

// The main window: caption, menus and shortcuts around the view. It opens at
// the view's size and may be resized and maximised: more rows of the grid show.

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMimeData;

namespace velmora {

// The local table file (*.TBL, any case) that `data` brings, or empty: the
// window takes one table file dropped on it and nothing else.
std::string DroppedTableFile(const QMimeData& data);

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

    // The file menu's recent tables, newest first: one entry each, numbered;
    // a disabled entry while there are none.
    void SetRecentFiles(const std::vector<std::string>& paths);
    const std::vector<std::string>& RecentFiles() const { return m_recentFiles; }

    // F6 and Shift+F6: the focus to the next (previous) of the grid and the
    // lists in sight (`panes`, the grid first), round; nothing while none but the grid shows.
    static void FocusNextPane(const QList<QWidget*>& panes, bool forward);

    // Comes to the front for a second start: restored when minimised, raised
    // and activated, then its open modal dialog, if any, in front of it.
    void BringToFront();

signals:
    // A table file was dropped on the window (its local path).
    void FileDropped(const std::string& path);
    // The recent table at `index` of RecentFiles() was chosen in the file menu.
    void RecentFileChosen(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* EnsureAction(int command, const QString& text);
    void BuildMenus();
    void BuildAccelerators();

    QHash<int, QAction*> m_actions;
    QList<QAction*> m_contextActions;
    QLabel* m_cellStatus = nullptr;
    std::vector<std::string> m_recentFiles;
    std::function<bool()> m_closeGuard;
};

}  // namespace velmora
