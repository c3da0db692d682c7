#pragma once

// The application: start-up, the one-instance rule, and the document, view
// and main frame joined by their commands.

#include "core/settings.h"
#include "core/userplaces.h"
#include "document/platform.h"

#include <memory>
#include <string>

namespace velmora {

class CMainFrame;
class CVelmoraDoc;
class CVelmoraView;

class CVelmoraApp {
public:
    // The window program's objects for `settings`, read from the places
    // `places` name, where temp.tbl goes too. `platform` shows the dialogs and
    // messages; by default Qt's. Needs the QApplication.
    CVelmoraApp(Settings settings, UserPlaces places, Platform* platform = nullptr);
    ~CVelmoraApp();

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
    CVelmoraDoc& Doc() const { return *m_doc; }
    CVelmoraView& View() const { return *m_view; }
    CMainFrame& Frame() const { return *m_frame; }

    void OnAppAbout();

private:
    void ConnectCommands();
    void OnFirstLoad();
    void UseSiteFont();

    const Settings m_settings;
    const std::string m_settingsFile;
    std::unique_ptr<Platform> m_ownPlatform;
    Platform& m_platform;
    std::unique_ptr<CVelmoraDoc> m_doc;
    CVelmoraView* m_view;  // owned by the frame
    std::unique_ptr<CMainFrame> m_frame;
    std::string m_startFile;
    bool m_startFileLoaded = false;
};

}  // namespace velmora
