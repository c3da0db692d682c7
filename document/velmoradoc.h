#pragma once

// The program's one document: the loaded host code table and its path, the
// load command, and the commands that act on the table.

#include "core/hostcodetable.h"
#include "core/reading.h"
#include "core/settings.h"
#include "document/docview.h"
#include "document/platform.h"

#include <QObject>

#include <memory>
#include <string>

namespace velmora {

class CVelmoraDoc : public QObject {
    Q_OBJECT

public:
    CVelmoraDoc(const Settings& settings, std::string programDir, Platform& platform,
                QObject* parent = nullptr);

    // The load command: the open-file dialog, then LoadFile with the chosen path.
    void OnTblFileLoad();

    // The load command for a known path (the command line's FILE): opens and
    // reads it, refreshes the views and captions the window with the path. A
    // file that does not open is reported and changes nothing; a file error on
    // temp.tbl is reported and leaves views and caption as they were.
    void LoadFile(const std::string& path);

    // The search command: the search dialog, then the scan; the found cell
    // becomes current after the "found" message.
    void OnKanjiSearch();
    // The first cell holding the code of `text` (Shift-JIS), announced with
    // the "found" message; -1 when none does.
    int SearchKanji(const std::string& text);
    // The balloon and the reading of the view's current cell.
    void OnEnlargedDisplay();
    void OnReadingDisplay();
    // The user font command: the open-file dialog (starting at the last font
    // chosen), the view takes the font, and only a font it took is written to
    // the INI file as EudcFontFile.
    void OnEudcFontSelect();

    // The view the commands act on (the document's first view), or none.
    void AddView(DocView* view) { m_pFirstView = view; }
    void RemoveView(DocView* view) {
        if (m_pFirstView == view) m_pFirstView = nullptr;
    }
    DocView* GetFirstView() const { return m_pFirstView; }

    // Where readings come from: KANJIDIC unless replaced.
    ReverseConverter& Converter() const { return *m_converter; }
    void SetConverter(std::unique_ptr<ReverseConverter> converter) { m_converter = std::move(converter); }

    bool HasTable() const { return m_table.HasTable(); }
    const HostCodeTable& Table() const { return m_table; }
    const Settings& GetSettings() const { return m_settings; }
    Platform& GetPlatform() const { return m_platform; }

signals:
    // After every load that got past opening the file: the table may have come or gone.
    void TableStateChanged(bool present);
    // The views rebuild their rows from the table.
    void UpdateAllViews();

private:
    const Settings& m_settings;
    const std::string m_programDir;
    Platform& m_platform;
    HostCodeTable m_table;
    DocView* m_pFirstView = nullptr;
    std::unique_ptr<ReverseConverter> m_converter;
    std::string m_strEudcFontFile;
};

}  // namespace velmora
