#include "app/velmoraapp.h"

#include "app/aboutdlg.h"
#include "app/cli.h"
#include "app/deferrediconstyle.h"
#include "app/mainframe.h"
#include "app/qtplatform.h"
#include "app/recentfiles.h"
#include "app/singleinstance.h"
#include "dialogs/dialogplace.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"
#include "res/resource.h"
#include "res/strings.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QUndoStack>

#include <cstdio>
#include <cstdlib>

namespace velmora {

VelmoraApp::VelmoraApp(Settings settings, UserPlaces places, Platform* platform)
    : m_settings(std::move(settings)),
      m_places(places),
      m_settingsFile(places.settingsFile),
      m_ownPlatform(platform ? nullptr : std::make_unique<QtPlatform>()),
      m_platform(platform ? *platform : *m_ownPlatform),
      m_doc(std::make_unique<VelmoraDoc>(m_settings, std::move(places), m_platform)),
      m_view(new VelmoraView(*m_doc)),
      m_frame(std::make_unique<MainFrame>(m_view)) {
    if (auto* qt = dynamic_cast<QtPlatform*>(&m_platform)) {
        qt->SetWindow(m_frame.get());
        qt->SetGrid(&m_view->Grid());
    }
    ConnectCommands();
    RestoreWindowState();
}

VelmoraApp::~VelmoraApp() = default;

namespace {
constexpr const char* kGeometryKey = "MainWindow/Geometry";
constexpr const char* kStatusBarKey = "MainWindow/StatusBar";
constexpr const char* kStripKey = "MainWindow/CompareStrip";
constexpr const char* kRecentFilesKey = "RecentFiles/Tables";
constexpr int kModalRetryMs = 300;
}  // namespace

void VelmoraApp::RestoreWindowState() {
    const QSettings state(QFile::decodeName(m_places.WindowStateFile().c_str()), QSettings::IniFormat);
    const QByteArray geometry = state.value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty() && m_frame->restoreGeometry(geometry) && state.value(kStripKey, false).toBool() &&
        !(m_frame->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        // The window had grown by the comparison's strip, which a start does not show.
        m_frame->resize(m_frame->size() - QSize(0, CompareStrip::kHeight));
    m_frame->Action(ID_VIEW_STATUS_BAR)->setChecked(state.value(kStatusBarKey, true).toBool());
    std::vector<std::string> recent;
    for (const QString& path : state.value(kRecentFilesKey).toStringList())
        recent.push_back(QFile::encodeName(path).toStdString());
    m_frame->SetRecentFiles(CleanRecentFiles(recent));
}

namespace {
QStringList PathList(const std::vector<std::string>& paths) {
    QStringList list;
    for (const std::string& path : paths) list << QFile::decodeName(path.c_str());
    return list;
}
}  // namespace

void VelmoraApp::SetRecentFiles(const std::vector<std::string>& paths) {
    m_frame->SetRecentFiles(paths);
    // Kept at once, so that a second window or a crash does not lose it; a
    // state file that cannot be written is reported when the window closes.
    if (MakeStateFolder(m_places)) return;
    QSettings state(QFile::decodeName(m_places.WindowStateFile().c_str()), QSettings::IniFormat);
    state.setValue(kRecentFilesKey, PathList(paths));
}

void VelmoraApp::OpenRecentFile(int index) {
    const std::vector<std::string> recent = m_frame->RecentFiles();
    if (index < 0 || index >= static_cast<int>(recent.size())) return;
    const std::string path = recent[index];
    if (!QFile::exists(QFile::decodeName(path.c_str()))) {
        m_platform.ShowMessage(Message(IDS_RECENT_FILE_GONE, {path}));
        SetRecentFiles(WithoutRecentFile(recent, path));
        return;
    }
    m_doc->LoadFile(path);
}

bool VelmoraApp::SaveWindowState() {
    if (const auto refused = MakeStateFolder(m_places)) {
        m_platform.ShowMessage(*refused);
        return false;
    }
    const std::string file = m_places.WindowStateFile();
    QSettings state(QFile::decodeName(file.c_str()), QSettings::IniFormat);
    state.setValue(kGeometryKey, m_frame->saveGeometry());
    state.setValue(kStatusBarKey, m_frame->Action(ID_VIEW_STATUS_BAR)->isChecked());
    state.setValue(kStripKey, m_view->Strip().isVisibleTo(m_view));
    state.setValue(kRecentFilesKey, PathList(m_frame->RecentFiles()));
    state.sync();
    if (state.status() == QSettings::NoError) return true;
    m_platform.ShowMessage(Message(IDS_WINDOW_STATE_NOT_SAVED, {file}));
    return false;
}

void VelmoraApp::ConnectCommands() {
    MainFrame& frame = *m_frame;
    auto on = [&frame](int command, auto&& handler) {
        QObject::connect(frame.Action(command), &QAction::triggered, &frame, handler);
    };
    on(ID_TBL_FILE_LOAD, [this] { m_doc->OnTblFileLoad(); });
    on(ID_APP_ABOUT, [this] { OnAppAbout(); });
    on(ID_TABLE_EXPORT, [this] { m_doc->OnTableExport(); });
    on(ID_TABLE_IMPORT, [this] { m_doc->OnTableImport(); });
    on(ID_KANJI_SEARCH, [this] { m_doc->OnKanjiSearch(); });
    on(ID_FIND_NEXT, [this] { m_doc->OnFindNext(); });
    on(ID_FIND_PREVIOUS, [this] { m_doc->OnFindPrevious(); });
    on(ID_GOTO_HOST_CODE, [this] { m_doc->OnGoToHostCode(); });
    on(ID_ENLARGED_DISPLAY, [this] { m_doc->OnEnlargedDisplay(); });
    on(ID_READING_DISPLAY, [this] { m_doc->OnReadingDisplay(); });
    on(ID_EUDC_FONT_SELECT, [this] {
        if (!m_settings.IsLocked("EudcFontFile")) m_doc->OnEudcFontSelect();
    });
    on(ID_FILE_PRINT, [this] { m_view->OnFilePrint(); });
    on(ID_FILE_PRINT_PREVIEW, [this] { m_view->OnFilePrintPreview(); });
    on(ID_FILE_PRINT_SETUP, [this] { m_view->OnFilePrintSetup(); });
    on(ID_COMPARE_STANDARD, [this] { m_doc->OnCompareStandard(); });
    on(ID_COMPARE_OTHER, [this] { m_doc->OnCompareOther(); });
    on(ID_COMPARE_END, [this] { m_doc->OnCompareEnd(); });
    on(ID_DIFF_LIST, [this] { m_view->ShowDifferences(); });
    on(ID_TABLE_CHECK, [this] { m_doc->OnTableCheck(); });
    on(ID_HISTORY_LIST, [this] { ShowHistory(); });
    on(ID_CHANGE_REASON, [this] { m_doc->OnChangeReason(); });
    on(ID_EDIT_CELL, [this] { m_doc->OnEditCell(); });
    on(ID_CLEAR_CELL, [this] { m_doc->OnClearCell(); });
    on(ID_APPLY_DIFF, [this] { m_doc->OnApplyDiff(); });
    on(ID_MERGE, [this] { m_doc->OnMerge(); });
    on(ID_DIFF_REPORT, [this] { m_view->OnDiffReport(); });
    on(ID_FILE_SAVE, [this] { m_doc->OnFileSave(); });
    on(ID_FILE_SAVE_AS, [this] { m_doc->OnFileSaveAs(); });
    QUndoStack& undo = m_doc->UndoStack();
    on(ID_EDIT_UNDO, [&undo] { undo.undo(); });
    on(ID_EDIT_REDO, [&undo] { undo.redo(); });
    // Undo and redo follow the stack.
    frame.Action(ID_EDIT_UNDO)->setEnabled(undo.canUndo());
    frame.Action(ID_EDIT_REDO)->setEnabled(undo.canRedo());
    QObject::connect(&undo, &QUndoStack::canUndoChanged, frame.Action(ID_EDIT_UNDO), &QAction::setEnabled);
    QObject::connect(&undo, &QUndoStack::canRedoChanged, frame.Action(ID_EDIT_REDO), &QAction::setEnabled);
    // Closing (the close button, the exit command, the session's end) asks about unsaved changes.
    frame.SetCloseGuard([this] {
        if (!m_doc->SaveModified()) return false;
        SaveWindowState();
        return true;
    });

    // The commands that need a table follow its presence.
    QObject::connect(m_doc.get(), &VelmoraDoc::TableStateChanged, &frame, &MainFrame::EnableTableCommands);
    QObject::connect(m_doc.get(), &VelmoraDoc::ComparisonChanged, &frame, &MainFrame::EnableComparisonCommands);
    QObject::connect(m_view, &VelmoraView::LoadTableRequested, &frame, [this] { OnFirstLoad(); });
    // A table file dropped on the window loads as the load command's choice would.
    QObject::connect(&frame, &MainFrame::FileDropped, &frame,
                     [this](const std::string& path) { m_doc->LoadFile(path); });
    // Every table loaded from a file goes first in the recent tables.
    QObject::connect(m_doc.get(), &VelmoraDoc::TableStateChanged, &frame, [this](bool present) {
        const std::string& path = m_doc->Table().TblFilePath();
        if (present && !path.empty()) SetRecentFiles(WithRecentFile(m_frame->RecentFiles(), path));
    });
    QObject::connect(&frame, &MainFrame::RecentFileChosen, &frame, [this](int index) { OpenRecentFile(index); });
    // F6 and Shift+F6 go round the grid and the lists in sight, from any of their windows.
    for (int command : {ID_NEXT_PANE, ID_PREV_PANE}) {
        frame.Action(command)->setShortcutContext(Qt::ApplicationShortcut);
        on(command, [this, command] { MainFrame::FocusNextPane(Panes(), command == ID_NEXT_PANE); });
    }
    m_view->Grid().SetContextActions(frame.ContextActions());

    // Copies of the current cell.
    on(ID_EDIT_COPY, [this] { CopyCurrentCell(CopyForm::Character); });
    on(ID_COPY_HOST_CODE, [this] { CopyCurrentCell(CopyForm::HostCode); });
    on(ID_COPY_PC_CODE, [this] { CopyCurrentCell(CopyForm::PcCode); });
    on(ID_COPY_UNICODE, [this] { CopyCurrentCell(CopyForm::Unicode); });
    on(ID_COPY_DUMP_LINE, [this] { CopyCurrentCell(CopyForm::DumpLine); });

    // The status bar follows the current cell and what it holds.
    auto status = [this] { ShowCellStatus(); };
    QObject::connect(&m_view->Grid(), &GridScrollArea::CurrentCellChanged, &frame, status);
    QObject::connect(m_doc.get(), &VelmoraDoc::CellsChanged, &frame, status);
    QObject::connect(m_doc.get(), &VelmoraDoc::ComparisonChanged, &frame, status);
    QObject::connect(m_doc.get(), &VelmoraDoc::UpdateAllViews, &frame, status);
    QObject::connect(m_doc.get(), &VelmoraDoc::TableStateChanged, &frame, status);
    QObject::connect(m_doc.get(), &VelmoraDoc::HistoryChanged, &frame, status);
    // The history's list follows the loads and the saves.
    QObject::connect(m_doc.get(), &VelmoraDoc::TableStateChanged, &frame, [this] { RefreshHistory(); });
    QObject::connect(m_doc.get(), &VelmoraDoc::HistoryChanged, &frame, [this] { RefreshHistory(); });

    // The host code page in use (the settings' HostCodePage): shown, not chosen.
    QAction* codePage = frame.Action(ID_HOST_CODE_PAGE);
    codePage->setText(QString::fromUtf8(FormatText(LoadString(IDS_MENU_HOST_CODE_PAGE),
                                                   {std::to_string(CodePageNumber(m_settings.GetHostCodePage()))})));
    codePage->setEnabled(false);

    // A setting the site's file locks is not the user's to choose: its command
    // is off and says so, in the menu too.
    const QString locked = QString::fromUtf8(FormatText(LoadString(IDS_SETTING_LOCKED), {m_settings.SiteFile()}));
    struct Lockable {
        const char* key;
        int command;
    };
    for (const Lockable& lockable :
         {Lockable{"EudcFontFile", ID_EUDC_FONT_SELECT}, Lockable{"HostCodePage", ID_HOST_CODE_PAGE}}) {
        if (!m_settings.IsLocked(lockable.key)) continue;
        QAction* action = frame.Action(lockable.command);
        action->setEnabled(false);
        action->setToolTip(locked);
        for (QObject* shown : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(shown)) menu->setToolTipsVisible(true);
    }
}

QList<QWidget*> VelmoraApp::Panes() const {
    QList<QWidget*> panes{&m_view->Grid()};
    if (m_view->DiffList()) panes << &m_view->DiffList()->Table();
    if (m_view->CheckList()) panes << &m_view->CheckList()->Table();
    if (m_history) panes << &m_history->Table();
    return panes;
}

void VelmoraApp::ShowCellStatus() {
    const int cell = m_view->Grid().GetCurIndex();
    std::string text = m_doc->Session().CellStatus(cell);
    if (const std::string last = m_doc->Session().LastChangeStatus(cell); !text.empty() && !last.empty())
        text += "  " + last;
    m_frame->ShowCellStatus(QString::fromStdString(text));
}

void VelmoraApp::ShowHistory() {
    if (!m_history) {
        m_history = new HistoryDlg(m_frame.get());
        QObject::connect(m_history, &HistoryDlg::CellChosen, m_view, &VelmoraView::SelectCell);
    }
    m_history->SetHistory(m_doc->Session().History());
    if (!m_history->isVisible()) PlaceBesideGrid(*m_history, m_view->Grid());
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void VelmoraApp::RefreshHistory() {
    if (m_history) m_history->SetHistory(m_doc->Session().History());
}

void VelmoraApp::CopyCurrentCell(CopyForm form) {
    const std::string text = m_doc->Session().CopyText(m_view->Grid().GetCurIndex(), form);
    if (!text.empty()) QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void VelmoraApp::UseSiteFont() {
    if (!m_settings.GetEudcFontFile().empty()) m_view->UseEudcFontFile(m_settings.GetEudcFontFile());
}

void VelmoraApp::LoadStartFile() {
    if (m_startFile.empty() || m_startFileLoaded) return;
    m_startFileLoaded = true;
    m_platform.HoldMessages();
    UseSiteFont();
    m_doc->LoadFile(m_startFile);
}

void VelmoraApp::OnFirstLoad() {
    if (m_startFile.empty()) {
        // The site's font first, so that a message about it comes before the load's dialog.
        UseSiteFont();
        m_doc->OnTblFileLoad();
        return;
    }
    LoadStartFile();  // nothing to do when it ran before the window showed
    // The window is on the screen: what the start-up load reported shows now.
    m_platform.ReleaseMessages();
}

void VelmoraApp::OpenFromSecondStart(const std::string& path) {
    m_frame->BringToFront();
    if (QApplication::activeModalWidget()) {
        // Not under an open dialog: once it has closed.
        QTimer::singleShot(kModalRetryMs, m_frame.get(), [this, path] { OpenFromSecondStart(path); });
        return;
    }
    m_doc->LoadFile(path);
}

void VelmoraApp::OnAppAbout() {
    AboutDlg about(m_settingsFile, m_frame.get());
    about.exec();
}

int VelmoraApp::Run(int& argc, char** argv, const std::string& startFile) {
    SingleInstance instance;
    if (!instance.Acquire()) {
        // Another instance runs: bring it forward (if it has a window yet), with our file, and end quietly.
        instance.HandOver(QFile::decodeName(startFile.c_str()));
        return 0;
    }
    // Runs all the same, but say why a later start will not hand over.
    if (instance.Refusal()) std::fputs(TextOf(*instance.Refusal()).c_str(), stderr);

    // Without a display Qt would abort; say what is wrong instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs(LoadString(IDS_CLI_NO_DISPLAY), stderr);
        return 1;
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Velmora");
    InstallDeferredIconStyle();
    QApplication::setWindowIcon(AppIcon());
    InstallFontSubstitutes();
    // Qt's own dialogs and buttons speak the program's language (Debian's qt6-translations-l10n).
    QTranslator qtTexts;
    if (LoadQtTexts(qtTexts)) QApplication::installTranslator(&qtTexts);

    const UserPlaces places = FindUserPlaces();
    StderrSink stderrSink;
    Settings settings = TableSession::SettingsStep(places, stderrSink);
    VelmoraApp app(std::move(settings), places);
    app.SetStartFile(startFile);
    app.LoadStartFile();
    app.Frame().show();

    QObject::connect(&instance, &SingleInstance::RaiseRequested, &app.Frame(), &MainFrame::BringToFront);
    QObject::connect(&instance, &SingleInstance::OpenRequested, &app.Frame(),
                     [&app](const QString& path) { app.OpenFromSecondStart(QFile::encodeName(path).toStdString()); });
    instance.Listen();
    return QApplication::exec();
}

}  // namespace velmora
