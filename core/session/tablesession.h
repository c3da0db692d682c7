#pragma once

// The use cases of a loaded host code table, once for the window and the
// command line alike: load, compare with the standard mapping or another
// table file, find (first, next/previous, every one), go to, readings,
// export, convert. A session owns the table, the comparison's reference and
// result, the last search and the reading index; it returns plain results
// and messages and never asks the user anything.

#include "core/codes/pccode.h"
#include "core/exchange/diffreport.h"
#include "core/exchange/tableexport.h"
#include "core/exchange/tableimport.h"
#include "core/history/historyentry.h"
#include "core/history/historylog.h"
#include "core/history/lastchange.h"
#include "core/hostdata/hostdataconverter.h"
#include "core/hostdata/hostdatapieces.h"
#include "core/review/acceptlist.h"
#include "core/review/diffapply.h"
#include "core/review/freecodes.h"
#include "core/review/tablecheck.h"
#include "core/review/tablecompare.h"
#include "core/search/cellsearch.h"
#include "core/search/gotohostcode.h"
#include "core/search/reading.h"
#include "core/search/readingindex.h"
#include "core/session/changelist.h"
#include "core/settings/settings.h"
#include "core/settings/userplaces.h"
#include "core/system/message.h"
#include "core/table/cellcontent.h"
#include "core/table/hostcodetable.h"
#include "core/table/reportfacts.h"
#include "core/table/tabledump.h"
#include "res/strings.h"

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

// What a search or a go-to comes to: the host code (0: none), its grid cell
// (-1: none, or beyond the grid), and the message to show, if any; the line
// --dump writes of the host code's cell (empty: no such cell).
struct FindOutcome {
    int hostCode = 0;
    int cell = -1;
    std::optional<Message> message;
    std::string line;
    // A search's hit as --find reports it: where it was found, the grid aside.
    std::optional<Message> report;

    bool Found() const { return hostCode != 0; }
};

// Every cell a search finds, in host code order, or the "not found" message.
struct FindAllOutcome {
    std::vector<CellContent> cells;
    std::optional<Message> message;

    // The cells as --dump writes them, a line each.
    std::string DumpLines() const;
};

// A check's findings, or why it could not be made (the user font does not read).
struct CheckOutcome {
    std::vector<Finding> findings;
    std::optional<Message> problem;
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

    // The settings step on the settings file of `places` (RunSettingsStep):
    // a file it may not repair is said through `sink`.
    static Settings SettingsStep(const UserPlaces& places, MessageSink& sink);
    // A session as a command-line job runs it: the settings step at the
    // places FindUserPlaces chooses, as the window program does it.
    static TableSession ForJob(MessageSink& sink);
    // ForJob, then the load of `file`: the session, or none after the load's message.
    static std::optional<TableSession> LoadForJob(const std::string& file, MessageSink& sink);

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
    // Takes the table file `bytes` (an import) as the table: it has no file
    // yet, is edited in every cell, and Save writes all of its bytes. False,
    // changing nothing, when the bytes are too short for a table.
    bool LoadImported(const std::string& bytes);
    // Builds a table from the text file `input` in `format` (see ImportTable)
    // over the table file `base` (read with a load's checks; its bytes are the
    // new table's where the text names no cell) or, without one, over
    // undefined cells in a file of the settings' size, and takes it as the
    // table (LoadImported). False, with the message on `sink` and nothing
    // changed, when a file does not read or the text has a fault.
    bool Import(const std::string& input, ImportFormat format, const std::optional<std::string>& base,
                MessageSink& sink);
    // The same load without temp.tbl, the table built in memory as a
    // comparison's is (the same cells): jobs that only read the table, such
    // as conversions of a file's pieces, run side by side.
    LoadResult LoadReadOnly(const std::string& path, MessageSink& sink);
    bool HasTable() const { return m_table.HasTable(); }
    const HostCodeTable& Table() const { return m_table; }
    // The name printed pages and PDF files carry: the table file's name, 無題 without one.
    std::string DocumentName() const;

    // --- Editing and saving ----------------------------------------------
    // The PC code file host code `code` holds; -1 where the file holds none.
    int PcCodeOf(int code) const;
    // What (file host code `code`, the cell's DescribeHostCode).
    CellContent HostCell(int code) const;
    // The edit giving file host code `code` the PC code `pc` (kUndefinedPcCode
    // makes it undefined): the cell's change; none when it holds `pc` already,
    // or is undefined and made undefined (whichever filler it holds). The
    // refusal for a code the file does not hold or a PC code PcCodeProblem refuses.
    ChangePlan PlanEdit(int code, int pc) const;
    // Puts every cell of `changes` to its `after` code, whatever that is (any
    // two bytes, as a malformed cell of a file holds them); UndoChanges puts
    // them back to `before`. Searches, the comparison, exports and the reading
    // index see them at once.
    void ApplyChanges(const ChangeList& changes);
    void UndoChanges(const ChangeList& changes) { ApplyChanges(changes.Reversed()); }
    // Gives file host code `code` the PC code `pc` at once, as --set does: the
    // refusal of PlanEdit, changing nothing, else the two bytes are written
    // (an undefined cell gets kUndefinedPcCode).
    std::optional<Message> SetPcCode(int code, int pc);
    // The host codes whose PC code differs from the file as loaded or last
    // saved, in host code order; none: the table is as its file.
    std::vector<int> EditedHostCodes() const;
    bool IsEdited() const { return m_table.HasTable() && m_table.FileHostCodeBytes() != m_savedHostCodes; }

    // What applying a site's difference lines to the table comes to (see
    // PlanDiff): the cells it changes, each once, and the outcome.
    ApplyPlan PlanApply(const std::vector<DiffLine>& lines, bool force) const;
    // PlanApply, then its changes applied.
    ApplyOutcome Apply(const std::vector<DiffLine>& lines, bool force);
    // The lines of the file `diff` (as --diff prints them); none, with the
    // message on `sink`, when the file does not read or a line is not a difference line.
    std::optional<std::vector<DiffLine>> ReadDiffFile(const std::string& diff, MessageSink& sink) const;
    // Apply with the lines of the file `diff`; none, changing nothing, when ReadDiffFile gives none.
    std::optional<ApplyOutcome> ApplyDiffFile(const std::string& diff, bool force, MessageSink& sink);

    // --- Merging -----------------------------------------------------------
    // The three-way merge of the table (ours) with the table files `base`
    // and `theirs` (read with a load's checks, read-only), as MergeHostCodes
    // decides it: the changes it makes to the table, each once (ours's code
    // where a conflict is left). None, with the message on `sink`, when a
    // file does not read.
    std::optional<MergePlan> PlanMerge(const std::string& base, const std::string& theirs, const MergeChoices& choices,
                                       MessageSink& sink) const;
    // This run's edits (the table against its file as loaded or last saved, the
    // base) merged with the file as it is on disk now (theirs), as PlanMerge
    // plans a merge: for the conflicts to be chosen before RebaseOnFile.
    std::optional<MergePlan> PlanRebase(const MergeChoices& choices, MessageSink& sink) const;
    // Reads the table's file again and gives back the changes that put this
    // run's edits on it (PlanRebase with `choices`, against the file as now
    // read), for the caller to apply: the file is then the saved state the
    // edits are of. None, the table as it was, when the file does not read.
    std::optional<MergePlan> RebaseOnFile(const MergeChoices& choices, MessageSink& sink);
    // How the conflicts of the change a save writes were resolved, for the
    // history entries of the saves; kept until changed.
    void SetHistoryResolutions(std::vector<HistoryResolution> resolved) { m_historyResolved = std::move(resolved); }
    // A merge written over ours in place (git's merge driver writes the file
    // it merged into, one of its own): the saves keep no NAME~ copy and
    // append to the history only where the file already has one.
    void SetMergeInPlace(bool inPlace) { m_mergeInPlace = inPlace; }
    // PlanApply with the conflicts resolved by `choices` ("ours" the table's
    // code, "theirs" the line's, "base" its REFPC, or a PC code): applied
    // once every conflict is resolved, else nothing as PlanApply without force.
    ApplyPlan PlanApply(const std::vector<DiffLine>& lines, const MergeChoices& choices) const;

    // Whether the table's file on disk is no longer what was loaded or last saved.
    bool FileChangedOnDisk() const;
    // What saving to `path` comes to: the new findings of the edits, whether
    // `path` is the table's file changed on disk or gone, the copy kept first.
    SavePlan PlanSave(const std::string& path) const;
    // Writes the table to `path` (see WriteTableFile): every byte of its file
    // as loaded, the edits put in, whether or not that file is still there.
    // Saving over the file the table came from (or over an import's base)
    // keeps that file as `NAME~` by the same save, once a run, unless the
    // settings turn that off. Afterwards the table's file is `path`, and the
    // table is as its file. The message when nothing was written.
    // With History on in the settings, the save appends an entry to the
    // history of `path` (HistoryRecorder; the history of the file the table
    // came from copied first when `path` is another), unless `path` is
    // standard output or a new file the table has no source for.
    std::optional<Message> Save(const std::string& path);
    // The command and the reason the history entries of the saves carry,
    // kept until changed: "save" and no reason, as the window saves.
    void SetHistoryNote(std::string command, std::string reason);
    // --- The history in the window -----------------------------------------
    // The reason the saves' entries carry now.
    const std::string& HistoryReason() const { return m_historyReason; }
    // The history of the table's file as loaded or last saved (read at the
    // first call after either; a history that does not read has no entries).
    const TableHistory& History() const;
    // What the status bar adds for grid cell `cell`: who changed it last and
    // when; empty when no entry of the history changed it.
    std::string LastChangeStatus(int cell) const;

    // --- Checking --------------------------------------------------------
    // The site's font of user-defined characters the check asks (the
    // settings' EudcFontFile until replaced; empty: none).
    void SetUserFontFile(std::string path) { m_userFontFile = std::move(path); }
    // The faces the window draws cells with (not owned; none: every character
    // counts as drawn): the status and the go-to's message name only characters they draw.
    void SetGlyphCoverage(const GlyphCoverage* faces) { m_faces = faces; }
    // Every finding of the table (see CheckTable).
    CheckOutcome Check() const;
    // The findings of `kinds` at the edited host codes that the file as loaded
    // or last saved did not have (NoGlyph as Check finds it).
    CheckOutcome NewFindings(std::initializer_list<FindingKind> kinds) const;
    // The findings as --check writes them, a line each (FindingLine).
    std::string FindingLines(const std::vector<Finding>& findings) const;
    // The fields of a finding (FieldsOf), for a list that shows them.
    FindingFields Fields(const Finding& finding) const { return FieldsOf(m_table, finding); }

    // --- The check as a gate ---------------------------------------------
    // The findings of `kinds` only (every kind when empty); the user font is
    // read only when NoGlyph is asked for.
    CheckOutcome Check(const std::vector<FindingKind>& kinds) const;
    // The accepted findings' file of the table at `tablePath` when none is
    // named: NAME.TBL.accept beside it, when there is one.
    static std::optional<std::string> AcceptFileBeside(const std::string& tablePath);
    // The accepted lines of the file `path` (ReadAcceptFile).
    static std::variant<std::vector<AcceptedLine>, Message> ReadAcceptFile(const std::string& path) {
        return velmora::ReadAcceptFile(path);
    }
    // The findings as --check writes them, those `match` accepts left out,
    // or with `all` written too, their lines ending in a field "accepted".
    std::string GateLines(const std::vector<Finding>& findings, const AcceptMatch& match, bool all) const;
    // The host codes of the host's user-defined area that are undefined and
    // the PC codes of the PC's that no host code maps to (FindFreeCodes), as
    // --free-codes writes them.
    // The accepted findings' file of the table, NAME.TBL.accept beside it
    // (there or not); none for a table without a file.
    std::optional<std::string> AcceptFile() const;
    // Per finding, whether the accept file holds its host code and kind; all
    // false without the file, or when it does not read.
    std::vector<bool> AcceptedFindings(const std::vector<Finding>& findings) const;
    // The accept file with the lines of `findings` it does not hold yet
    // (WithAcceptedFindings), written whole through the safe writer; the
    // message when there is no file to write to, it does not read, or the
    // write failed (the file then as it was).
    std::optional<Message> AcceptFindings(const std::vector<Finding>& findings) const;
    FreeCodes FreeCodesOfTable() const { return FindFreeCodes(m_table); }
    std::string FreeCodeLines() const { return velmora::FreeCodeLines(FreeCodesOfTable()); }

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
    // FindAll with the cells found, or the "not found" message.
    FindAllOutcome FindAllCells(const SearchQuery& query);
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
    // The same for the cell of host code `code` (none beyond the grid).
    std::optional<Message> ReadingOfHostCode(int code) const;

    // --- The current cell ------------------------------------------------
    // What the status bar says of grid cell `cell` (CellStatusText, with the
    // reference's cell while comparing); empty for no cell.
    std::string CellStatus(int cell) const;
    // What a copy of grid cell `cell` in `form` puts on the clipboard (CellCopyText).
    std::string CopyText(int cell, CopyForm form) const;

    // The table as --dump writes it: the grid's cells, or every host code of the file.
    std::string Dump(bool everyHostCode = false) const;

    // --- Export and conversion -------------------------------------------
    // Where a report of the table comes from: the table's file as loaded or
    // last saved, the code page, the reference while comparing (the other
    // file as it was read, or the standard mapping's code page), the version.
    velmora::ReportFacts ReportFacts() const;
    // While comparing, the differences' report made at `reportTime`, with the
    // last change of each host code when the table's file has a history.
    DiffReport MakeDiffReport(std::time_t reportTime) const;
    // Writes that report to `path` ("-": standard output) as a spreadsheet
    // (SaveDiffReport), or as printed pages through `writePdf` (the window's
    // painter, given this session, the report and the path; the message when
    // nothing was written). A path naming either table file is refused; the
    // message when nothing was written.
    using ReportPdfWriter =
        std::function<std::optional<Message>(const TableSession&, const DiffReport&, const std::string&)>;
    std::optional<Message> SaveDiffReport(const std::string& path, ReportFormat format, std::time_t reportTime,
                                          const ReportPdfWriter& writePdf = {}) const;
    // The history of the table file `table` as --log prints it (only `host`'s
    // lines, when given), proved against the file.
    static HistoryLog Log(const std::string& table, std::optional<int> host) { return ReadHistoryLog(table, host); }

    // Writes the table to `path` ("-": standard output) in `format`, with
    // the readings column when asked and, while comparing, the reference's
    // columns: the file is whole and new, or it stays as it was and the
    // message says why. `rows`: which host codes of the file get a row.
    std::optional<Message> Export(const std::string& path, ExportFormat format, bool readings,
                                  ExportRows rows = ExportRows::All);

    // Converts host data read from `inFd` (named `inputName` in messages) to
    // `outFd` through the table.
    ConvertOutcome Convert(int inFd, const std::string& inputName, int outFd, OutputEncoding encoding) const;
    // The same with records, threads and a part of the file (see FileConversion;
    // threads and parts need a regular file).
    ConvertOutcome Convert(int inFd, const std::string& inputName, int outFd, OutputEncoding encoding,
                           const FileConversion& how) const;

    // The host data of the file `input` ("-": standard input) converted to
    // standard output as `how` says: a regular file read from its start on
    // `jobs` threads (none: one a core), anything else as it comes, on one.
    // A file that does not open is the outcome's message.
    ConvertOutcome ConvertToStandardOutput(const std::string& input, OutputEncoding encoding, FileConversion how,
                                           std::optional<unsigned> jobs) const;
    // The same to the file `output`, through the one safe writer (whole and new,
    // or as it was): an existing `output` is refused unless `replace`, and so
    // is one that is the input itself.
    ConvertOutcome ConvertToFile(const std::string& input, const std::string& output, bool replace,
                                 OutputEncoding encoding, FileConversion how, std::optional<unsigned> jobs) const;
    // Why a conversion may not run: the settings ask for its host code page
    // (RequireCodePage=1) and neither `codePageGiven` (--code-page) nor the
    // setting HostCodePage names one. Nothing when it may.
    std::optional<Message> CodePageRefusal(bool codePageGiven) const;

    // --- Text for a terminal ----------------------------------------------
    // Four hex digits of a host code; none for anything else.
    static std::optional<int> ParseHostCode(std::string_view text);
    // `text` with no control left for a terminal (EscapeField).
    static std::string Escaped(std::string_view text);
    // `message` as a terminal shows it, ending in a line break; the texts it
    // quotes Escaped, its line breaks as the terminal's.
    static std::string TerminalText(const Message& message);
    // Writes `text` to standard output through the safe writer; the message when that failed.
    static std::optional<Message> WriteStandardOutput(const std::string& text);
    // The refusal for a job that writes the file `output` when that is one of
    // its `inputs` (the same device and node, or the same path): writing it
    // would replace what the job reads. None when it is none of them.
    static std::optional<Message> OutputIsInput(const std::string& output, const std::vector<std::string>& inputs);

private:
    // LoadImported of a table file given as its host codes' bytes and the rest.
    bool TakeImported(const std::string& head, std::string rest);
    // After a load that got past opening the file: the table is as its file,
    // the reading index dropped, the comparison made anew.
    LoadResult TakeLoaded(LoadResult result);
    // A load (`readOnly`: without temp.tbl) with the bytes past the host codes
    // read from the same file as the table.
    LoadResult LoadWhole(const std::string& path, bool readOnly, MessageSink& sink);
    // Why `pc` may not go into file host code `code`; none when it may.
    std::optional<Message> EditProblem(int code, int pc) const;
    // The table's indexes and comparison after cells changed.
    void CellsChanged();
    void Recompare();
    // The file a save over which keeps a copy: the table's file, or an import's base.
    std::string BackedUpSource() const;
    // Whether a save over the loaded file keeps copies (KeepBackup, KeepBackups).
    bool KeepsBackups() const;
    // The user font's characters, none without one, or why it cannot be read.
    std::variant<std::optional<FontGlyphs>, Message> UserFontGlyphs() const;

    Settings m_settings;
    HostCodePage m_codePage = m_settings.GetHostCodePage();
    UserPlaces m_places;
    HostCodeTable m_table;
    std::vector<std::uint8_t> m_savedHostCodes;  // the file's host code bytes as loaded or last saved
    std::string m_backedUp;                      // the file kept as NAME~ in this run
    // The bytes of the table's file past its host codes, as loaded, imported or
    // last saved; none when a load could not read them as the table was read.
    std::optional<std::string> m_tail;
    std::string m_importBase;  // the file an import was made over, until it is saved
    std::string m_historyCommand = "save";
    std::string m_historyReason;
    mutable std::optional<TableHistory> m_history;  // History(), until the next load or save
    std::vector<HistoryResolution> m_historyResolved;
    bool m_mergeInPlace = false;
    std::string m_userFontFile;
    const GlyphCoverage* m_faces = nullptr;
    std::unique_ptr<ReverseConverter> m_converter;

    // ConvertToStandardOutput and ConvertToFile: `output` "-" is standard output.
    ConvertOutcome ConvertInto(const std::string& input, const std::string& output, OutputEncoding encoding,
                               FileConversion how, std::optional<unsigned> jobs) const;

    const HostCodeTable* m_reference = nullptr;  // the standard mapping or m_otherTable
    std::unique_ptr<HostCodeTable> m_otherTable;
    std::string m_referenceName;
    TableComparison m_comparison;

    std::optional<ReadingIndex> m_readingIndex;
    std::optional<SearchQuery> m_lastSearch;
};

}  // namespace velmora
