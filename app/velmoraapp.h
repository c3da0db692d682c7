#pragma once

// The application: start-up, the one-instance rule, and the document, view
// and main frame joined by their commands.

#include "core/settings/settings.h"
#include "core/settings/userplaces.h"
#include "core/table/tabledump.h"
#include "dialogs/historydlg.h"
#include "document/platform.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class MainFrame;
class VelmoraDoc;
class VelmoraView;

class VelmoraApp {
public:
    // The window program's objects for `settings`, read from the places
    // `places` name, where temp.tbl goes too. `platform` shows the dialogs and
    // messages; by default Qt's. Needs the QApplication.
    VelmoraApp(Settings settings, UserPlaces places, Platform* platform = nullptr);
    ~VelmoraApp();

    // The whole run of the window program: a second start hands over to the
    // first and ends with 0; otherwise the settings step, the main window, the
    // first load (of `startFile` when given, else through the file dialog) and
    // the event loop. Returns the exit status.
    static int Run(int& argc, char** argv, const std::string& startFile);

    // The file the first load reads instead of asking with the dialog.
    void SetStartFile(std::string path) { m_startFile = std::move(path); }
    // Loads the start file now, before the window shows, so that its first
    // paint holds the table; what the load reports waits until the window is
    // on the screen. Without a start file the dialog waits for the window.
    void LoadStartFile();

    const Settings& GetSettings() const { return m_settings; }
    VelmoraDoc& Doc() const { return *m_doc; }
    VelmoraView& View() const { return *m_view; }
    MainFrame& Frame() const { return *m_frame; }
    // The history's list (ID_HISTORY_LIST), once shown; null before.
    HistoryDlg* HistoryList() const { return m_history; }

    void OnAppAbout();
    // A second start's file (an absolute path): the window comes to the front
    // and loads it as its load command does, asking first about unsaved edits.
    // While a modal dialog is open the load waits until it has closed.
    void OpenFromSecondStart(const std::string& path);

    // The current cell's text in `form` on the clipboard; nothing for no text.
    void CopyCurrentCell(CopyForm form);

    // The main window's size, place and maximised state as the user left them
    // last (the state file of the places), or the first size. Saved when the
    // window closes; a failure is reported, and the next start takes the first size.
    void RestoreWindowState();
    bool SaveWindowState();

    // The file menu's recent tables, kept in the state file at once.
    void SetRecentFiles(const std::vector<std::string>& paths);
    // Loads the recent table at `index` (asking about unsaved edits first); a
    // file that is gone is said so and leaves the list.
    void OpenRecentFile(int index);
    // The grid and the lists in sight that F6 goes round, the grid first.
    QList<QWidget*> Panes() const;

private:
    void ConnectCommands();
    void OnFirstLoad();
    void UseSiteFont();
    void ShowCellStatus();
    // The history's list: shown beside the grid; filled anew after a load or a save.
    void ShowHistory();
    void RefreshHistory();

    const Settings m_settings;
    const UserPlaces m_places;
    const std::string m_settingsFile;
    std::unique_ptr<Platform> m_ownPlatform;
    Platform& m_platform;
    std::unique_ptr<VelmoraDoc> m_doc;
    VelmoraView* m_view;  // owned by the frame
    std::unique_ptr<MainFrame> m_frame;
    std::string m_startFile;
    bool m_startFileLoaded = false;
    QPointer<HistoryDlg> m_history;
};

}  // namespace velmora
