#pragma once

// The program's one document: the loaded host code table and its path, the
// load command, and the commands that act on the table.

#include "core/cellsearch.h"
#include "core/hostcodetable.h"
#include "core/reading.h"
#include "core/readingindex.h"
#include "core/settings.h"
#include "core/tablecompare.h"
#include "core/tableexport.h"
#include "core/userplaces.h"
#include "document/docview.h"
#include "document/platform.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class CVelmoraDoc : public QObject {
    Q_OBJECT

public:
    // Loads write temp.tbl in the scratch folder of `places`.
    CVelmoraDoc(const Settings& settings, UserPlaces places, Platform& platform, QObject* parent = nullptr);

    // The load command: the open-file dialog, then LoadFile with the chosen path.
    void OnTblFileLoad();

    // The load command for a known path (the command line's FILE): opens and
    // reads it, refreshes the views and captions the window with the recorded
    // full path, as the printed header names it. A file that does not open, or
    // a scratch folder that may not be used, is
    // reported and changes nothing; a file error on temp.tbl is reported and
    // leaves views and caption as they were.
    void LoadFile(const std::string& path);

    // The export command: the save dialog (its filter chooses the format, its
    // check box the readings column), then ExportTo. A name typed without an
    // extension gets the format's.
    void OnTableExport();
    // Writes the table to `path` in `format`: the file is whole and new, or
    // it stays as it was and a message says why. False on failure.
    bool ExportTo(const std::string& path, ExportFormat format, bool readings);

    // The search command: the search dialog, then the scan; the found cell
    // becomes current after the "found" message. A Unicode text goes the same
    // way; a reading, or the dialog's list button, shows every cell found in
    // the result list instead. The search is kept for find next / previous.
    void OnKanjiSearch();
    // Find next / previous: the last search again from the cell after
    // (before) the current one, wrapping around; a message when no other
    // cell matches. Without a search yet, the search command.
    void OnFindNext();
    void OnFindPrevious();
    // Go to a host code: the go-to dialog, then its cell becomes current.
    void OnGoToHostCode();
    // Every cell `query` finds in the table, ascending.
    std::vector<int> FindAll(const SearchQuery& query);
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

    // Comparing the table with a reference: the standard mapping (built at the
    // first comparison, kept for the run), or another table file chosen in the
    // file dialog and loaded read-only (its load's messages shown; when it
    // fails, the comparison so far stays). Every later load is compared with
    // the same reference until the comparison ends.
    void OnCompareStandard();
    void OnCompareOther();
    bool CompareWithFile(const std::string& path);
    void OnCompareEnd();
    bool IsComparing() const { return m_reference != nullptr; }
    // The reference while comparing, else none.
    const HostCodeTable* Reference() const { return m_reference; }
    // The comparison of the table with the reference; inactive while not comparing.
    const TableComparison& Comparison() const { return m_comparison; }

    // The view the commands act on (the document's first view), or none.
    void AddView(DocView* view) { m_pFirstView = view; }
    void RemoveView(DocView* view) {
        if (m_pFirstView == view) m_pFirstView = nullptr;
    }
    DocView* GetFirstView() const { return m_pFirstView; }

    // Where readings come from: KANJIDIC unless replaced.
    ReverseConverter& Converter() const { return *m_converter; }
    void SetConverter(std::unique_ptr<ReverseConverter> converter) {
        m_converter = std::move(converter);
        m_readingIndex.reset();
    }

    bool HasTable() const { return m_table.HasTable(); }
    const HostCodeTable& Table() const { return m_table; }
    const Settings& GetSettings() const { return m_settings; }
    Platform& GetPlatform() const { return m_platform; }

signals:
    // After every load that got past opening the file: the table may have come or gone.
    void TableStateChanged(bool present);
    // The views rebuild their rows from the table.
    void UpdateAllViews();
    // The comparison began, ended, or was made anew (another reference or another table).
    void ComparisonChanged(bool active);

private:
    // The table's readings, read at the first reading search after a load.
    const ReadingIndex& Readings();
    void ShowAllOccurrences(const SearchQuery& query);
    void FindAgain(FindDirection direction);

    const Settings& m_settings;
    const UserPlaces m_places;
    Platform& m_platform;
    HostCodeTable m_table;
    DocView* m_pFirstView = nullptr;
    std::unique_ptr<ReverseConverter> m_converter;
    // The last export's choices, where the next export dialog starts.
    std::string m_lastExportPath;
    int m_lastExportFilter = 0;
    bool m_lastExportReadings = false;

    void Recompare();
    const HostCodeTable* m_reference = nullptr;  // the standard mapping or m_otherTable
    std::unique_ptr<HostCodeTable> m_otherTable;
    std::string m_referenceName;
    TableComparison m_comparison;

    std::optional<ReadingIndex> m_readingIndex;
    std::optional<SearchQuery> m_lastSearch;

    std::string m_strEudcFontFile;
};

}  // namespace velmora
