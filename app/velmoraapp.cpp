#include "app/velmoraapp.h"

#include "app/aboutdlg.h"
#include "app/cli.h"
#include "app/mainframe.h"
#include "app/qtplatform.h"
#include "app/singleinstance.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"
#include "res/resource.h"
#include "res/strings.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QTranslator>
#include <QUndoStack>

#include <cstdio>
#include <cstdlib>

namespace velmora {

CVelmoraApp::CVelmoraApp(Settings settings, UserPlaces places, Platform* platform)
    : m_settings(std::move(settings)),
      m_settingsFile(places.settingsFile),
      m_ownPlatform(platform ? nullptr : std::make_unique<QtPlatform>()),
      m_platform(platform ? *platform : *m_ownPlatform),
      m_doc(std::make_unique<CVelmoraDoc>(m_settings, std::move(places), m_platform)),
      m_view(new CVelmoraView(*m_doc)),
      m_frame(std::make_unique<CMainFrame>(m_view)) {
    if (auto* qt = dynamic_cast<QtPlatform*>(&m_platform)) {
        qt->SetWindow(m_frame.get());
        qt->SetGrid(&m_view->Grid());
    }
    ConnectCommands();
}

CVelmoraApp::~CVelmoraApp() = default;

void CVelmoraApp::ConnectCommands() {
    CMainFrame& frame = *m_frame;
    auto on = [&frame](int command, auto&& handler) {
        QObject::connect(frame.Action(command), &QAction::triggered, &frame, handler);
    };
    on(ID_TBL_FILE_LOAD, [this] { m_doc->OnTblFileLoad(); });
    on(ID_APP_ABOUT, [this] { OnAppAbout(); });
    on(ID_TABLE_EXPORT, [this] { m_doc->OnTableExport(); });
    on(ID_KANJI_SEARCH, [this] { m_doc->OnKanjiSearch(); });
    on(ID_FIND_NEXT, [this] { m_doc->OnFindNext(); });
    on(ID_FIND_PREVIOUS, [this] { m_doc->OnFindPrevious(); });
    on(ID_GOTO_HOST_CODE, [this] { m_doc->OnGoToHostCode(); });
    on(ID_ENLARGED_DISPLAY, [this] { m_doc->OnEnlargedDisplay(); });
    on(ID_READING_DISPLAY, [this] { m_doc->OnReadingDisplay(); });
    on(ID_EUDC_FONT_SELECT, [this] { m_doc->OnEudcFontSelect(); });
    on(ID_FILE_PRINT, [this] { m_view->OnFilePrint(); });
    on(ID_FILE_PRINT_PREVIEW, [this] { m_view->OnFilePrintPreview(); });
    on(ID_FILE_PRINT_SETUP, [this] { m_view->OnFilePrintSetup(); });
    on(ID_COMPARE_STANDARD, [this] { m_doc->OnCompareStandard(); });
    on(ID_COMPARE_OTHER, [this] { m_doc->OnCompareOther(); });
    on(ID_COMPARE_END, [this] { m_doc->OnCompareEnd(); });
    on(ID_DIFF_LIST, [this] { m_view->ShowDifferences(); });
    on(ID_TABLE_CHECK, [this] { m_doc->OnTableCheck(); });
    on(ID_EDIT_CELL, [this] { m_doc->OnEditCell(); });
    on(ID_CLEAR_CELL, [this] { m_doc->OnClearCell(); });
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
    frame.SetCloseGuard([this] { return m_doc->SaveModified(); });

    // The commands that need a table follow its presence.
    QObject::connect(m_doc.get(), &CVelmoraDoc::TableStateChanged, &frame, &CMainFrame::EnableTableCommands);
    QObject::connect(m_doc.get(), &CVelmoraDoc::ComparisonChanged, &frame, &CMainFrame::EnableComparisonCommands);
    QObject::connect(m_view, &CVelmoraView::LoadTableRequested, &frame, [this] { OnFirstLoad(); });
    m_view->Grid().SetContextActions(
        {frame.Action(ID_ENLARGED_DISPLAY), frame.Action(ID_READING_DISPLAY), frame.Action(ID_EDIT_CELL)});

    // The host code page in use (the settings' HostCodePage): shown, not chosen.
    QAction* codePage = frame.Action(ID_HOST_CODE_PAGE);
    codePage->setText(QString::fromUtf8(FormatText(LoadString(IDS_MENU_HOST_CODE_PAGE),
                                                   {std::to_string(CodePageNumber(m_settings.GetHostCodePage()))})));
    codePage->setEnabled(false);
}

void CVelmoraApp::UseSiteFont() {
    if (!m_settings.GetEudcFontFile().empty()) m_view->UseEudcFontFile(m_settings.GetEudcFontFile());
}

void CVelmoraApp::LoadStartFile() {
    if (m_startFile.empty() || m_startFileLoaded) return;
    m_startFileLoaded = true;
    m_platform.HoldMessages();
    UseSiteFont();
    m_doc->LoadFile(m_startFile);
}

void CVelmoraApp::OnFirstLoad() {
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

void CVelmoraApp::OnAppAbout() {
    CAboutDlg about(m_settingsFile, m_frame.get());
    about.exec();
}

int CVelmoraApp::Run(int& argc, char** argv, const std::string& startFile) {
    SingleInstance instance;
    if (!instance.Acquire()) {
        // Another instance runs: bring it forward (if it has a window yet) and end quietly.
        instance.HandOver();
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
    QApplication::setWindowIcon(AppIcon());
    InstallFontSubstitutes();
    // Qt's own dialogs and buttons speak the program's language (Debian's qt6-translations-l10n).
    QTranslator qtTexts;
    if (LoadQtTexts(qtTexts)) QApplication::installTranslator(&qtTexts);

    const UserPlaces places = FindUserPlaces();
    Settings settings = RunSettingsStep(places);
    if (const auto& refused = settings.NotRepaired()) StderrSink().ShowMessage(*refused);
    CVelmoraApp app(std::move(settings), places);
    app.SetStartFile(startFile);
    app.LoadStartFile();
    app.Frame().show();

    QObject::connect(&instance, &SingleInstance::RaiseRequested, &app.Frame(), &CMainFrame::BringToFront);
    instance.Listen();
    return QApplication::exec();
}

}  // namespace velmora
