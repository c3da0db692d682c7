#pragma once

// The use cases of a loaded host code table, once for the window and the
// command line alike: load, compare with the standard mapping or another
// table file, find (first, next/previous, every one), go to, readings,
// export, convert. A session owns the table, the comparison's reference and
// result, the last search and the reading index; it returns plain results
// and messages and never asks the user anything.

#include "core/cellsearch.h"
#include "core/gotohostcode.h"
#include "core/hostcodetable.h"
#include "core/hostdataconverter.h"
#include "core/hostdatapieces.h"
#include "core/message.h"
#include "core/reading.h"
#include "core/readingindex.h"
#include "core/settings.h"
#include "core/tablecompare.h"
#include "core/tableexport.h"
#include "core/userplaces.h"
#include "res/strings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// What a search or a go-to comes to: the host code (0: none), its grid cell
// (-1: none, or beyond the grid), and the message to show, if any.
struct FindOutcome {
    int hostCode = 0;
    int cell = -1;
    std::optional<Message> message;

    bool Found() const { return hostCode != 0; }
};

// A conversion's end: the counts, and the summary or the failure to show.
struct ConvertOutcome {
    bool streamed = false;  // the whole input was read and written
    ConversionStats stats;
    Message message{IDS_CONVERT_DONE};
    // In records: the records that end short, or the RDW that stopped it.
    std::optional<Message> recordMessage;

    bool Ok() const { return streamed && stats.substitutions == 0 && stats.shortRecords == 0 && !stats.badRecordWord; }
};

class TableSession {
public:
    // Loads write temp.tbl in the scratch folder of `places`.
    TableSession(Settings settings, UserPlaces places);

    // A session as a command-line job runs it: the settings step at the
    // places FindUserPlaces chooses, as the window program does it.
    static TableSession ForJob();

    const Settings& GetSettings() const { return m_settings; }
    // The host code page of the standard mapping, of --export ucm's single
    // bytes and of conversion: the settings' unless set.
    HostCodePage CodePage() const { return m_codePage; }
    void SetCodePage(HostCodePage page) { m_codePage = page; }
    const UserPlaces& Places() const { return m_places; }

    // --- The table -------------------------------------------------------
    // Loads the table file at `path` through temp.tbl. A scratch folder that
    // may not be used, or a file that does not open, is reported and changes
    // nothing (OpenFailed); otherwise the table is replaced, the reading
    // index dropped and, while comparing, the comparison made anew.
    LoadResult Load(const std::string& path, MessageSink& sink);
    // The same load without temp.tbl, the table built in memory as a
    // comparison's is (the same cells): jobs that only read the table, such
    // as conversions of a file's pieces, run side by side.
    LoadResult LoadReadOnly(const std::string& path, MessageSink& sink);
    bool HasTable() const { return m_table.HasTable(); }
    const HostCodeTable& Table() const { return m_table; }

    // --- Comparing -------------------------------------------------------
    // With the standard mapping (built at the first call, kept for the run),
    // or with the table file at `path`, loaded read-only with a load's checks
    // and messages (when it fails, the comparison so far stays). Every later
    // load is compared with the same reference until EndComparison.
    bool CompareWithStandard(MessageSink& sink);
    bool CompareWithFile(const std::string& path, MessageSink& sink);
    void EndComparison();
    bool IsComparing() const { return m_reference != nullptr; }
    // The reference while comparing, else none; the other table file, if that is it.
    const HostCodeTable* Reference() const { return m_reference; }
    const HostCodeTable* OtherTable() const { return m_otherTable.get(); }
    // The comparison of the table with the reference; inactive while not comparing.
    const TableComparison& Comparison() const { return m_comparison; }
    // The cells that differ, one line each, as --diff prints them.
    std::string DiffLines() const;

    // --- Searching -------------------------------------------------------
    // Every host code of the file `query` finds, in host code order; the
    // query becomes the last search.
    std::vector<int> FindAll(const SearchQuery& query);
    // The first host code `query` finds, with the "found" or "not found"
    // message; the query becomes the last search.
    FindOutcome Find(const SearchQuery& query);
    // The last search again from the grid cell after (before) `fromCell`,
    // wrapping around the grid; without another match, the message that says
    // so. Not found without a last search.
    FindOutcome FindAgain(int fromCell, FindDirection direction);
    const std::optional<SearchQuery>& LastSearch() const { return m_lastSearch; }

    // The cell a go-to names: a grid cell, or a host code beyond the grid
    // with the message that shows what it holds (it has no cell to go to).
    FindOutcome GoTo(const GoToTarget& target) const;

    // --- Readings --------------------------------------------------------
    // Where readings come from: the KANJIDIC the settings name unless replaced.
    ReverseConverter& Converter() const { return *m_converter; }
    void SetConverter(std::unique_ptr<ReverseConverter> converter);
    // The table's kanji by reading, built at the first call after a load.
    const ReadingIndex& Readings();
    // The readings of grid cell `cell`, or none where there is nothing to read.
    std::optional<Message> ReadingOf(int cell) const;

    // --- Export and conversion -------------------------------------------
    // Writes the table to `path` ("-": standard output) in `format`, with
    // the readings column when asked and, while comparing, the reference's
    // columns: the file is whole and new, or it stays as it was and the
    // message says why.
    std::optional<Message> Export(const std::string& path, ExportFormat format, bool readings);

    // Converts host data read from `inFd` (named `inputName` in messages) to
    // `outFd` through the table.
    ConvertOutcome Convert(int inFd, const std::string& inputName, int outFd, OutputEncoding encoding) const;
    // The same with records, threads and a part of the file (see FileConversion;
    // threads and parts need a regular file).
    ConvertOutcome Convert(int inFd, const std::string& inputName, int outFd, OutputEncoding encoding,
                           const FileConversion& how) const;

private:
    void Recompare();

    Settings m_settings;
    HostCodePage m_codePage = m_settings.GetHostCodePage();
    UserPlaces m_places;
    HostCodeTable m_table;
    std::unique_ptr<ReverseConverter> m_converter;

    const HostCodeTable* m_reference = nullptr;  // the standard mapping or m_otherTable
    std::unique_ptr<HostCodeTable> m_otherTable;
    std::string m_referenceName;
    TableComparison m_comparison;

    std::optional<ReadingIndex> m_readingIndex;
    std::optional<SearchQuery> m_lastSearch;
};

}  // namespace velmora
