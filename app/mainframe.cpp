#include "app/mainframe.h"

#include "qtsupport/qtresources.h"
#include "res/resource.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace velmora {

MainFrame::MainFrame(QWidget* view, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(LoadString(IDS_APP_TITLE)));
    setWindowIcon(AppIcon());
    setCentralWidget(view);
    BuildMenus();
    BuildAccelerators();
    EnableTableCommands(false);
    EnableComparisonCommands(false);
    // The window first takes the view's size plus the menu bar; it may grow from there.
    resize(sizeHint());
}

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
    for (const MenuEntry& entry : MainMenu()) {
        if (entry.command == 0) {
            popup = menuBar()->addMenu(QString::fromUtf8(MenuText(entry)));
        } else if (entry.command < 0) {
            popup->addSeparator();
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
            auto* separator = new QAction(this);
            separator->setSeparator(true);
            m_contextActions << separator;
        }
    }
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
    QHash<int, QList<QKeySequence>> keys;
    for (const Accelerator& acc : MainAccelerators())
        keys[acc.command] << QKeySequence(QString::fromLatin1(acc.keys), QKeySequence::PortableText);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) EnsureAction(it.key(), QString())->setShortcuts(it.value());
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
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace velmora
