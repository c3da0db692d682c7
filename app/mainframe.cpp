/*
 * Builds the window's menus, context menu and shortcuts from static tables and keeps one QAction
 * per command number in `m_actions`. That shared map lets a menu entry, a context menu entry and a
 * key act as one, so enabling or disabling a command changes it everywhere at once. Choices such
 * as a recent table or a dropped file leave as signals, and closing is put to the guard first. The
 * rest moves the focus between panes and brings the window to the front.
 */
#include "app/mainframe.h"

#include "qtsupport/qtresources.h"
#include "res/resource.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>

namespace velmora {

// The order matters: the menus create the actions with their texts, the accelerators then add
// keys, and the two Enable calls reach only actions already in `m_actions`.
MainFrame::MainFrame(QWidget* view, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(LoadString(IDS_APP_TITLE)));
    setWindowIcon(AppIcon());
    setCentralWidget(view);
    setAcceptDrops(true);
    BuildMenus();
    BuildAccelerators();
    EnableTableCommands(false);
    EnableComparisonCommands(false);
    // The window first takes the view's size plus the menu bar; it may grow from there.
    resize(sizeHint());
}

// The first call for a command fixes its text; a later call returns the same action and ignores
// `text`. The reference points into the hash, so storing the new action there registers it.
QAction* MainFrame::EnsureAction(int command, const QString& text) {
    QAction*& action = m_actions[command];
    if (!action) {
        action = new QAction(text, this);
        action->setData(command);
        addAction(action);  // its shortcuts work even when no menu shows it
    }
    return action;
}

void MainFrame::BuildMenus() {
    QMenu* popup = nullptr;
    // A command of 0 opens a new popup and the entries after it go into that popup, so the table
    // must start with such an entry: `popup` is null until then.
    for (const MenuEntry& entry : MainMenu()) {
        if (entry.command == 0) {
            popup = menuBar()->addMenu(QString::fromUtf8(MenuText(entry)));
        } else if (entry.command < 0) {
            popup->addSeparator();
        } else if (entry.command == ID_FILE_RECENT_NONE) {
            // Shown while there are no recent tables; the tables' entries follow it.
            QAction* none = EnsureAction(entry.command, QString::fromUtf8(MenuText(entry)));
            none->setEnabled(false);
            popup->addAction(none);
            // The slots are made once, hidden and without text; SetRecentFiles only fills and
            // shows them. Each captures its own `i`, which is the index into RecentFiles().
            for (int i = 0; i < kRecentFileCount; ++i) {
                QAction* recent = EnsureAction(ID_FILE_RECENT_FIRST + i, QString());
                recent->setVisible(false);
                popup->addAction(recent);
                connect(recent, &QAction::triggered, this, [this, i] { emit RecentFileChosen(i); });
            }
        } else {
            // The text after "\t" is the shortcut column of the menu.
            popup->addAction(EnsureAction(entry.command, QString::fromUtf8(MenuText(entry))));
        }
    }
    // The context menu's commands live here too, so their enabled state is kept in one place.
    for (const MenuEntry& entry : ContextMenu()) {
        if (entry.command > 0) {
            m_contextActions << EnsureAction(entry.command, QString::fromUtf8(MenuText(entry)));
        } else if (entry.command < 0) {
            // A separator stays out of `m_actions`, so the loops that enable commands never meet
            // it.
            auto* separator = new QAction(this);
            separator->setSeparator(true);
            m_contextActions << separator;
        }
    }
    // Exit goes through close(), so closeEvent asks the guard here too. Action() gives null for a
    // command that has no action, so this must follow the loops above.
    connect(Action(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);

    // The status bar, shown until the user hides it.
    m_cellStatus = new QLabel(this);
    m_cellStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(m_cellStatus, 1);
    QAction* statusBarShown = Action(ID_VIEW_STATUS_BAR);
    statusBarShown->setCheckable(true);
    statusBarShown->setChecked(true);
    connect(statusBarShown, &QAction::toggled, statusBar(), &QWidget::setVisible);
}

void MainFrame::BuildAccelerators() {
    // setShortcuts replaces an action's whole list, so the keys of a command are gathered before
    // they are set.
    QHash<int, QList<QKeySequence>> keys;
    for (const Accelerator& acc : MainAccelerators())
        keys[acc.command] << QKeySequence(QString::fromLatin1(acc.keys), QKeySequence::PortableText);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) EnsureAction(it.key(), QString())->setShortcuts(it.value());
}

// Paths past the last slot are kept in RecentFiles() but not shown.
void MainFrame::SetRecentFiles(const std::vector<std::string>& paths) {
    m_recentFiles = paths;
    Action(ID_FILE_RECENT_NONE)->setVisible(paths.empty());
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* recent = Action(ID_FILE_RECENT_FIRST + i);
        const bool shown = i < static_cast<int>(paths.size());
        recent->setVisible(shown);
        if (!shown) continue;
        // The path is inserted after the number, so a "%1" inside it stays as it is. For example,
        // "/t/a&b.tbl" in slot 0 becomes "&1 /t/a&&b.tbl".
        const QString path = QDir::toNativeSeparators(QFile::decodeName(paths[i].c_str()));
        // The number is the access key; an "&" of the path is not.
        recent->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString(path).replace('&', "&&")));
        recent->setToolTip(path);
    }
}

std::string DroppedTableFile(const QMimeData& data) {
    if (!data.hasUrls()) return {};
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls[0].isLocalFile()) return {};
    const QString path = urls[0].toLocalFile();
    // Only the part after the last dot counts: "a.b.TBL" passes, "a.tbl.bak" does not. Whether the
    // file exists is not tested.
    if (QFileInfo(path).suffix().compare("tbl", Qt::CaseInsensitive) != 0) return {};
    return QFile::encodeName(path).toStdString();
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedTableFile(*event->mimeData()).empty()) event->acceptProposedAction();
}

void MainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedTableFile(*event->mimeData()).empty()) event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    const std::string path = DroppedTableFile(*event->mimeData());
    if (path.empty()) return;
    event->acceptProposedAction();
    // The load may ask questions: after the drop has ended, so the source is not held.
    QMetaObject::invokeMethod(
        this, [this, path] { emit FileDropped(path); }, Qt::QueuedConnection);
}

void MainFrame::FocusNextPane(const QList<QWidget*>& panes, bool forward) {
    QList<QWidget*> shown;
    for (QWidget* pane : panes)
        if (pane && pane->isVisible()) shown << pane;
    if (shown.size() < 2) return;
    // The pane that holds the focus now (its window, for a list of its own).
    int current = -1;
    const QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < shown.size() && current < 0; ++i)
        if (focus && (focus == shown[i] || shown[i]->isAncestorOf(focus))) current = i;
    const int count = static_cast<int>(shown.size());
    // Adding count - 1 steps back without going negative: with three panes, back from 0 gives (0 +
    // 2) % 3 = 2. When no pane holds the focus, either direction starts at the first.
    const int next = current < 0 ? 0 : (current + (forward ? 1 : count - 1)) % count;
    QWidget* target = shown[next];
    // A pane may sit in a window of its own, which must be active for the pane to receive the
    // keys.
    target->window()->raise();
    target->window()->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
}

void MainFrame::ShowCellStatus(const QString& text) { m_cellStatus->setText(text); }

QString MainFrame::CellStatus() const { return m_cellStatus->text(); }

void MainFrame::EnableTableCommands(bool present) {
    for (QAction* action : std::as_const(m_actions))
        if (NeedsTable(action->data().toInt())) action->setEnabled(present);
}

void MainFrame::EnableComparisonCommands(bool active) {
    for (QAction* action : std::as_const(m_actions))
        if (NeedsComparison(action->data().toInt())) action->setEnabled(active);
}

void MainFrame::closeEvent(QCloseEvent* event) {
    // Without a guard the window simply closes.
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainFrame::BringToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    // The dialog is raised last, or the window just raised could cover it while the dialog blocks
    // its input.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace velmora
