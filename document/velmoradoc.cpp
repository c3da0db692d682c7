/*
 * Carries out the commands on a host code table: load, save, import, export, compare, merge,
 * search and edit. A command asks its questions through the Platform, leaves the work to the
 * TableSession and reports back by messages and signals. Cell changes go through PushChanges onto
 * one undo stack, whose clean state drives the modified mark. Loading, importing and re-reading
 * the file replace the table and therefore clear that stack. Applying and merging plan first, let
 * the user settle conflicts, then plan again with the choices before anything is pushed.
 */
#include "document/velmoradoc.h"

#include "res/strings.h"

#include <QUndoCommand>

#include <algorithm>
#include <functional>

namespace velmora {
namespace {

// Without a slash the whole string is the name; a path that ends in a slash gives an empty one.
std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extension of file name `name` begins (its dot); npos for none.
std::size_t ExtensionDot(const std::string& name) {
    // A dot at the very front belongs to the name, so ".tbl" has no extension, while in "a.b.tbl"
    // the extension begins at index 3.
    const auto dot = name.rfind('.');
    return dot == 0 ? std::string::npos : dot;
}

std::string WithoutExtension(const std::string& name) { return name.substr(0, ExtensionDot(name)); }

// An open-file dialog that starts where `previous` was, its name filled in.
OpenFileRequest RequestFrom(int title, std::vector<FileFilter> filters, const std::string& previous) {
    return {LoadString(title), std::move(filters), previous, FileNameOf(previous)};
}

// The filters of a Windows filter string `filter`.
std::vector<FileFilter> FiltersOf(int filter) { return ParseFileFilter(LoadString(filter)); }

// The same at the file `last` chosen with this dialog, else in the folder of `table`, no name filled in.
OpenFileRequest RequestFromLast(int title, std::vector<FileFilter> filters, const std::string& last,
                                const std::string& table) {
    OpenFileRequest request = RequestFrom(title, std::move(filters), last.empty() ? table : last);
    // RequestFrom has filled in the table's own name, which must go again when only its folder is
    // wanted.
    if (last.empty()) request.initialName.clear();
    return request;
}

}  // namespace

namespace {

// One change of the table (an edit, an applied difference): its cells put
// in through the session and back out, then `changed` tells the views.
class ChangeCommand : public QUndoCommand {
public:
    // The undo text is copied from changes.name in the base initializer, which runs before the
    // list is moved into m_changes.
    ChangeCommand(TableSession& session, ChangeList changes, std::function<void()> changed)
        : QUndoCommand(QString::fromStdString(changes.name)),
          m_session(session),
          m_changes(std::move(changes)),
          m_changed(std::move(changed)) {}

    // QUndoStack::push calls redo at once, so pushing the command is also what applies the changes
    // the first time.
    void redo() override {
        m_session.ApplyChanges(m_changes);
        m_changed();
    }
    void undo() override {
        m_session.UndoChanges(m_changes);
        m_changed();
    }

private:
    // Held by reference, so the session must outlive the command, which the undo stack owns and
    // deletes.
    TableSession& m_session;
    ChangeList m_changes;
    std::function<void()> m_changed;
};

}  // namespace

// An empty list is not pushed, so it adds no undo step and does not make the table count as
// modified.
void VelmoraDoc::PushChanges(ChangeList changes) {
    if (!changes.Empty())
        m_undoStack.push(new ChangeCommand(m_session, std::move(changes), [this] { EmitCellsChanged(); }));
}

void VelmoraDoc::EmitCellsChanged() {
    emit CellsChanged();
    // Compared cells may have changed along with the table, so a running comparison is announced
    // again.
    if (IsComparing()) emit ComparisonChanged(true);
}

VelmoraDoc::VelmoraDoc(const Settings& settings, UserPlaces places, Platform& platform, QObject* parent)
    : QObject(parent),
      m_session(settings, std::move(places)),
      m_platform(platform),
      m_eudcFontFile(settings.GetEudcFontFile()) {
    // Clean means that the stack stands at the saved state, so undoing back to that point takes
    // the modified mark away without a save.
    connect(&m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { m_platform.SetModified(!clean); });
}

void VelmoraDoc::OnTblFileLoad() {
    // Unsaved edits first, before a file is picked.
    if (!SaveModified()) return;
    // The next dialog starts where the last chosen file was.
    const OpenFileRequest request =
        RequestFrom(IDS_LOAD_DIALOG_TITLE, FiltersOf(IDS_LOAD_DIALOG_FILTER), Table().TblFilePath());
    if (const auto chosen = m_platform.RunOpenFileDialog(request)) LoadAsked(*chosen);
}

void VelmoraDoc::LoadFile(const std::string& path) {
    if (SaveModified()) LoadAsked(path);
}

// Loads without asking about unsaved edits; both callers have been through SaveModified by then.
void VelmoraDoc::LoadAsked(const std::string& path) {
    m_platform.BeginWaitCursor();
    const LoadResult result = m_session.Load(path, m_platform);
    m_platform.EndWaitCursor();
    // After OpenFailed the undo stack, views and caption stay as they were. After IoError the
    // stack is still cleared and the table state announced, but the views are not refreshed and
    // the caption is not set.
    if (result == LoadResult::OpenFailed) return;
    m_undoStack.clear();  // the edits were of the table that went
    // Leaving the clean state and entering it again emits cleanChanged even if the stack was clean
    // before, so the platform is told that the table is unmodified after each load that gets this
    // far.
    m_undoStack.resetClean();
    m_undoStack.setClean();
    if (IsComparing()) emit ComparisonChanged(true);
    emit TableStateChanged(HasTable());
    if (result == LoadResult::IoError) return;
    emit UpdateAllViews();
    m_platform.SetCaption(Table().TblFilePath());
}

namespace {

// A file dialog's filter for the files with `extensions` ("tsv;txt"): the
// translated `label`, then the patterns.
FileFilter FilterOf(int label, const std::string& extensions) {
    std::string patterns;
    // Runs once more than there are semicolons: when none is left, `end` is the string's size and
    // the next start lies beyond it. "tsv;txt" gives "*.tsv;*.txt", and "*" gives "*.*".
    for (std::size_t start = 0; start <= extensions.size();) {
        const std::size_t end = std::min(extensions.find(';', start), extensions.size());
        patterns += (patterns.empty() ? "*." : ";*.") + extensions.substr(start, end - start);
        start = end + 1;
    }
    return {std::string(LoadString(label)) + " (" + patterns + ")", patterns};
}

// The export dialog's filters: every format, in the order of ExchangeFormats().
std::vector<FileFilter> ExportFilters() {
    std::vector<FileFilter> filters;
    // The order matters because OnTableExport uses the filter's number as an index into
    // ExchangeFormats().
    for (const ExchangeFormat& format : ExchangeFormats()) filters.push_back(FilterOf(format.label, format.name));
    return filters;
}

// The formats an import reads, in the order of the import dialog's filters; all files follow them.
std::vector<ExchangeFormat> ImportedFormats() {
    std::vector<ExchangeFormat> formats;
    // ImportFormatOf indexes this list by filter number, so the import dialog's filters must be
    // built from the same list.
    for (const ExchangeFormat& format : ExchangeFormats())
        if (format.imported) formats.push_back(format);
    return formats;
}

std::vector<FileFilter> ImportFilters() {
    std::vector<FileFilter> filters;
    for (const ExchangeFormat& format : ImportedFormats())
        filters.push_back(FilterOf(format.label, format.importExtensions));
    // Being last, its number equals the count of imported formats and so lies outside their range,
    // which makes ImportFormatOf go by the file's extension.
    filters.push_back(FilterOf(IDS_FORMAT_ALL_FILES, "*"));
    return filters;
}

// The export dialog's name of a choice of rows.
int ExportRowsText(ExportRows rows) {
    switch (rows) {
        case ExportRows::All: break;
        case ExportRows::Differences: return IDS_EXPORT_ROWS_DIFFERENCES;
        case ExportRows::UserDefined: return IDS_EXPORT_ROWS_USER_DEFINED;
        case ExportRows::Defined: return IDS_EXPORT_ROWS_DEFINED;
    }
    return IDS_EXPORT_ROWS_ALL;
}

}  // namespace

void VelmoraDoc::OnTableExport() {
    if (!HasTable()) return;
    // The dialog starts where the last export went, else beside the table. It
    // proposes the last export's name for the same table, else the table's.
    const std::string& table = Table().TblFilePath();
    const std::string& start = m_lastExportPath.empty() ? table : m_lastExportPath;
    // Folder and name are chosen separately: after an export of another table the dialog still
    // opens in that folder, but proposes the current table's name.
    const std::string& named = m_lastExportTable == table ? m_lastExportPath : table;
    const auto formats = ExchangeFormats();
    const ExportFormat lastFormat = formats[static_cast<std::size_t>(m_lastExportFilter)].format;
    SaveFileRequest request{LoadString(IDS_EXPORT_DIALOG_TITLE),
                            ExportFilters(),
                            m_lastExportFilter,
                            start,
                            WithoutExtension(FileNameOf(named)) + "." + ExportExtension(lastFormat),
                            LoadString(IDS_EXPORT_READINGS),
                            m_lastExportReadings,
                            {}};
    // A converter source has no readings column, and every host code.
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i].format == ExportFormat::Ucm) request.filtersWithoutOption.push_back(static_cast<int>(i));
    // Which rows: the differences only while comparing.
    std::vector<ExportRows> rowChoices{ExportRows::All, ExportRows::UserDefined, ExportRows::Defined};
    // The entry goes in second place, so user-defined rows are choice 2 while comparing and choice
    // 1 otherwise. The last choice is therefore remembered as a value and looked up in the list,
    // not as a position.
    if (IsComparing()) rowChoices.insert(rowChoices.begin() + 1, ExportRows::Differences);
    request.choiceLabel = LoadString(IDS_EXPORT_ROWS_LABEL);
    for (const ExportRows rows : rowChoices) request.choices.push_back(LoadString(ExportRowsText(rows)));
    const auto last = std::find(rowChoices.begin(), rowChoices.end(), m_lastExportRows);
    // If differences were chosen last time and no comparison is running now, the lookup fails and
    // the first entry, all rows, is preselected.
    request.choice = last == rowChoices.end() ? 0 : static_cast<int>(last - rowChoices.begin());
    const auto choice = m_platform.RunSaveFileDialog(request);
    if (!choice) return;
    // A filter number outside the list counts as the first format.
    int filter = choice->filter >= 0 && choice->filter < static_cast<int>(formats.size()) ? choice->filter : 0;
    // A copy, because an extension may be added: with a chosen format whose extension is "tsv",
    // both "out" and "out." become "out.tsv".
    std::string path = choice->path;
    // A typed extension that names a format chooses it; any other name gets the chosen format's.
    if (const ExchangeFormat* typed = ExchangeFormatOfFileName(path))
        filter = static_cast<int>(typed - formats.data());
    else
        path += (path.back() == '.' ? "" : ".") +
                std::string(ExportExtension(formats[static_cast<std::size_t>(filter)].format));
    const ExportFormat format = formats[static_cast<std::size_t>(filter)].format;
    // Remembered before the export runs, so the next dialog starts from these values even when the
    // writing fails.
    m_lastExportPath = path;
    m_lastExportTable = table;
    m_lastExportFilter = filter;
    m_lastExportReadings = choice->option;
    // Ucm takes all rows whatever the dialog returned, and m_lastExportRows is then left alone, so
    // the next export still offers the earlier choice. For other formats a choice outside the list
    // is moved to its nearest end.
    const ExportRows rows = format == ExportFormat::Ucm
                                ? ExportRows::All
                                : rowChoices[static_cast<std::size_t>(
                                      std::clamp(choice->choice, 0, static_cast<int>(rowChoices.size()) - 1))];
    if (format != ExportFormat::Ucm) m_lastExportRows = rows;
    ExportTo(path, format, choice->option, rows);
}

// The session returns a message only on failure; it is shown after the wait cursor has ended, and
// its absence is the success reported to the caller.
bool VelmoraDoc::ExportTo(const std::string& path, ExportFormat format, bool readings, ExportRows rows) {
    m_platform.BeginWaitCursor();
    const auto failed = m_session.Export(path, format, readings, rows);
    m_platform.EndWaitCursor();
    if (failed) m_platform.ShowMessage(*failed);
    return !failed;
}

void VelmoraDoc::OnDiffReport(const TableSession::ReportPdfWriter& writePdf) {
    if (!HasTable() || !IsComparing()) return;
    const std::string& table = Table().TblFilePath();
    const std::string start = m_lastReportPath.empty() ? table : m_lastReportPath;
    const std::vector<FileFilter> filters{FilterOf(IDS_REPORT_FILTER_PDF, "pdf"), FilterOf(IDS_FORMAT_XLSX, "xlsx")};
    const auto choice = m_platform.RunSaveFileDialog(
        {LoadString(IDS_REPORT_DIALOG_TITLE), filters, 0, start, WithoutExtension(FileNameOf(table)) + ".pdf"});
    if (!choice) return;
    std::string path = choice->path;
    // A typed extension chooses the form; any other name gets the chosen filter's.
    const std::optional<ReportFormat> typed = ReportFormatOfFileName(path);
    // A format recognised from the typed name comes first. Otherwise filter 1, the second entry of
    // `filters`, means xlsx, and any other number, -1 included, means PDF.
    const ReportFormat format = typed ? *typed : choice->filter == 1 ? ReportFormat::Xlsx : ReportFormat::Pdf;
    if (!typed) path += (path.back() == '.' ? "" : ".") + std::string(format == ReportFormat::Pdf ? "pdf" : "xlsx");
    m_lastReportPath = path;
    m_platform.BeginWaitCursor();
    const auto failed = m_session.SaveDiffReport(path, format, std::time(nullptr), writePdf);
    m_platform.EndWaitCursor();
    if (failed) m_platform.ShowMessage(*failed);
}

namespace {

// The format of the import dialog's `filter`, or else the one that reads the
// extension of `path`; none when neither says.
std::optional<ImportFormat> ImportFormatOf(const std::string& path, int filter) {
    const std::vector<ExchangeFormat> formats = ImportedFormats();
    // A filter of -1, from a dialog that cannot tell, and the all-files filter both fail this test
    // and leave the decision to the extension.
    if (filter >= 0 && filter < static_cast<int>(formats.size()))
        return formats[static_cast<std::size_t>(filter)].imported;
    const ExchangeFormat* typed = ExchangeFormatOfFileName(path);
    // Empty both for an unknown extension and for a known format that can only be exported.
    return typed ? typed->imported : std::nullopt;
}

}  // namespace

void VelmoraDoc::OnTableImport() {
    if (!SaveModified()) return;
    // The dialog starts at the last import, else beside the table's file.
    const auto chosen = m_platform.RunOpenFileDialogWithFilter(
        RequestFromLast(IDS_IMPORT_DIALOG_TITLE, ImportFilters(), m_importedFrom, Table().TblFilePath()));
    if (!chosen) return;
    const auto format = ImportFormatOf(chosen->path, chosen->filter);
    if (!format) {
        m_platform.ShowMessage(Message(IDS_IMPORT_FORMAT_UNKNOWN, {chosen->path}));
        return;
    }
    // Stays unset when the user answers no or when the current table has no file; the import then
    // runs without a base. Cancel gives up the import altogether.
    std::optional<std::string> base;
    if (HasTable() && !Table().TblFilePath().empty()) {
        switch (m_platform.AskYesNoCancel(Message(IDS_IMPORT_BASE_QUESTION, {Table().TblFilePath()}))) {
            case YesNoAnswer::Yes: base = Table().TblFilePath(); break;
            case YesNoAnswer::No: break;
            case YesNoAnswer::Cancel: return;
        }
    }
    ImportFile(chosen->path, *format, base);
}

bool VelmoraDoc::ImportFile(const std::string& path, ImportFormat format, const std::optional<std::string>& base) {
    m_platform.BeginWaitCursor();
    const bool imported = m_session.Import(path, format, base, m_platform);
    m_platform.EndWaitCursor();
    // A failed import returns before the undo stack, the views or the caption are touched.
    if (!imported) return false;
    // Serves as the start of the next import dialog and as the name that OnFileSaveAs proposes for
    // a table without a file.
    m_importedFrom = path;
    m_undoStack.clear();       // the edits were of the table that went
    m_undoStack.resetClean();  // no state of the stack is the table as saved: it has no file yet
    if (IsComparing()) emit ComparisonChanged(true);
    emit TableStateChanged(true);
    emit UpdateAllViews();
    m_platform.SetCaption(TableName());
    return true;
}

void VelmoraDoc::OnApplyDiff() {
    if (!HasTable()) return;
    // The dialog starts at the last difference file, else beside the table's file.
    const auto chosen = m_platform.RunOpenFileDialog(RequestFromLast(
        IDS_APPLY_DIALOG_TITLE, FiltersOf(IDS_APPLY_DIALOG_FILTER), m_lastDiffPath, Table().TblFilePath()));
    if (!chosen) return;
    // Kept before the file is read, so the next dialog starts here even if this file turns out to
    // be unusable.
    m_lastDiffPath = *chosen;
    ApplyDiffFile(*chosen);
}

// Pushes the whole difference as one undo step. The result is true only when the plan counts at
// least one applied change; the summary is shown in either case.
bool VelmoraDoc::ApplyDiffFile(const std::string& path) {
    if (!HasTable()) return false;
    const auto diffLines = m_session.ReadDiffFile(path, m_platform);
    if (!diffLines) return false;
    // This first plan finds the conflicts; when there are none, it is also the one that is pushed.
    auto plan = WithWaitCursor([&] { return m_session.PlanApply(*diffLines, false); });
    if (plan.HasConflicts()) {
        // Nothing has changed yet: each conflict's choice in the merge dialog,
        // ours the table's code, theirs the difference's, base its REFPC.
        std::vector<MergedCell> cells;
        // The leading values are host code, base, ours and theirs. For a difference from 0x41 to
        // 0x42 on a cell that now holds 0x43, the dialog shows base 0041, ours 0043 and theirs
        // 0042; the field named basePc is thus the table's present code.
        for (const ApplyConflict& conflict : plan.outcome.conflicts)
            cells.push_back({conflict.diff.hostCode, conflict.diff.refPc, conflict.basePc, conflict.diff.pc,
                             MergeSide::Conflict, conflict.basePc, std::nullopt});
        auto choices = m_platform.RunMergeDialog(
            Message(IDS_APPLY_CHOOSE_TEXT, {static_cast<long long>(cells.size())}, MsgIcon::Information), cells);
        if (!choices) return false;
        choices->all = MergeChoice{MergeChoice::Take::Ours};  // a conflict not chosen keeps the table's code
        plan = WithWaitCursor([&] { return m_session.PlanApply(*diffLines, *choices); });
    }
    // The plan is still needed for the summary and the applied count, so its change list is
    // copied, not moved.
    PushChanges(plan.changes);
    m_platform.ShowMessage(plan.Summary());
    return plan.outcome.applied > 0;
}

void VelmoraDoc::OnMerge() {
    if (!HasTable()) return;
    // The dialogs start at the files of the last merge, else beside the table's file.
    const auto base = m_platform.RunOpenFileDialog(RequestFromLast(
        IDS_MERGE_BASE_DIALOG_TITLE, FiltersOf(IDS_LOAD_DIALOG_FILTER), m_lastMergeBase, Table().TblFilePath()));
    if (!base) return;
    // Kept even when the second dialog is cancelled, so a new attempt starts at the same base
    // file.
    m_lastMergeBase = *base;
    const auto theirs = m_platform.RunOpenFileDialog(RequestFromLast(
        IDS_MERGE_THEIRS_DIALOG_TITLE, FiltersOf(IDS_LOAD_DIALOG_FILTER), m_lastMergeTheirs, Table().TblFilePath()));
    if (!theirs) return;
    m_lastMergeTheirs = *theirs;
    MergeFiles(*base, *theirs);
}

// Plans twice from the same two files: first without choices to find the changed cells, then with
// the user's choices to get the final changes. Either pass can fail and return false. True means
// the merge was carried through, even if conflicts stay unresolved.
bool VelmoraDoc::MergeFiles(const std::string& base, const std::string& theirs) {
    if (!HasTable()) return false;
    auto plan = WithWaitCursor([&] { return m_session.PlanMerge(base, theirs, {}, m_platform); });
    if (!plan) return false;
    // Neither side changed a cell, so there is nothing to choose: the summary is shown and the
    // result is false.
    if (plan->merge.cells.empty()) {
        m_platform.ShowMessage(plan->Summary());
        return false;
    }
    // Conflicts first, each part in file order.
    std::vector<MergedCell> cells = plan->merge.cells;
    std::stable_partition(cells.begin(), cells.end(),
                          [](const MergedCell& cell) { return cell.side == MergeSide::Conflict; });
    const auto choices = m_platform.RunMergeDialog(
        Message(IDS_MERGE_DIALOG_TEXT,
                {static_cast<long long>(cells.size()), static_cast<long long>(plan->merge.conflicts)},
                MsgIcon::Information),
        cells);
    // Cancelling leaves the table as it is, since no change has been pushed yet.
    if (!choices) return false;
    plan = WithWaitCursor([&] { return m_session.PlanMerge(base, theirs, *choices, m_platform); });
    if (!plan) return false;
    // Every conflict gets an entry, including those left open, which are recorded as "unresolved".
    // Cells changed without a conflict are not listed.
    std::vector<HistoryResolution> resolved;
    for (const MergedCell& cell : plan->merge.cells)
        if (cell.side == MergeSide::Conflict)
            resolved.push_back({cell.hostCode, cell.resolvedBy ? MergeChoiceName(*cell.resolvedBy) : "unresolved"});
    m_session.SetHistoryResolutions(std::move(resolved));
    PushChanges(plan->changes);
    Message summary = plan->Summary();
    // Open conflicts do not fail the merge; they turn the summary into a warning that tells how
    // many are left.
    if (const int left = plan->merge.Unresolved(); left > 0) {
        summary.detail = FormatMessageText(Message(IDS_MERGE_WINDOW_LEFT, {static_cast<long long>(left)}));
        summary.icon = MsgIcon::Warning;
    }
    m_platform.ShowMessage(summary);
    return true;
}

void VelmoraDoc::OnCompareStandard() {
    m_platform.BeginWaitCursor();
    const bool compared = m_session.CompareWithStandard(m_platform);
    m_platform.EndWaitCursor();
    // Only a successful comparison is announced; after a failure the views receive no signal.
    if (compared) emit ComparisonChanged(true);
}

void VelmoraDoc::OnCompareOther() {
    // The dialog starts at the file compared last, else at the table's own.
    const HostCodeTable* other = m_session.OtherTable();
    const std::string& previous = other ? other->TblFilePath() : Table().TblFilePath();
    if (const auto chosen = m_platform.RunOpenFileDialog(
            RequestFrom(IDS_COMPARE_DIALOG_TITLE, FiltersOf(IDS_LOAD_DIALOG_FILTER), previous)))
        CompareWithFile(*chosen);
}

bool VelmoraDoc::CompareWithFile(const std::string& path) {
    m_platform.BeginWaitCursor();
    const bool compared = m_session.CompareWithFile(path, m_platform);
    m_platform.EndWaitCursor();
    if (compared) emit ComparisonChanged(true);
    return compared;
}

void VelmoraDoc::OnCompareEnd() {
    m_session.EndComparison();
    emit ComparisonChanged(false);
}

void VelmoraDoc::OnKanjiSearch() {
    const auto answer = m_platform.RunFindDialog(GetSettings().GetShowFontName());
    if (!answer) return;
    const SearchQuery& query = answer->query;
    // A search by reading ends in the list even if the user asked for a single hit.
    if (answer->listAll || query.form == SearchForm::Reading) {
        ShowAllOccurrences(query);
        return;
    }
    ShowFound(WithWaitCursor([&] { return m_session.Find(query); }));
}

std::vector<int> VelmoraDoc::FindAll(const SearchQuery& query) {
    return WithWaitCursor([&] { return m_session.FindAll(query); });
}

// Message and cell are independent: an outcome may carry one, both or neither. A negative cell
// means there is nothing to select.
void VelmoraDoc::ShowFound(const FindOutcome& outcome) {
    if (outcome.message) m_platform.ShowMessage(*outcome.message);
    if (outcome.cell >= 0) emit CellSelected(outcome.cell);
}

void VelmoraDoc::ShowAllOccurrences(const SearchQuery& query) {
    const FindAllOutcome found = WithWaitCursor([&] { return m_session.FindAllCells(query); });
    // A message from the session replaces the list, so the dialog is not opened after it.
    if (found.message) {
        m_platform.ShowMessage(*found.message);
        return;
    }
    const std::string title =
        FormatText(LoadString(IDS_RESULT_TITLE), {query.text, static_cast<long long>(found.cells.size())});
    const auto chosen = m_platform.RunResultListDialog(title, found.cells, GetSettings().GetShowFontName());
    if (!chosen) return;
    if (chosen->edit) {
        EditHostCode(chosen->hostCode);
        return;
    }
    // A row beyond the grid has no cell to select.
    if (const int cell = GridCellOfFileHostCode(chosen->hostCode); cell >= 0) emit CellSelected(cell);
}

void VelmoraDoc::OnFindNext() { FindAgain(FindDirection::Next); }

void VelmoraDoc::OnFindPrevious() { FindAgain(FindDirection::Previous); }

void VelmoraDoc::FindAgain(FindDirection direction) {
    // With no earlier search to repeat, the find dialog opens instead, whichever direction was
    // asked for.
    if (!m_session.LastSearch()) {
        OnKanjiSearch();
        return;
    }
    // The search continues from the view's current cell; -1 is passed when there is no view or the
    // view has no current cell.
    const int from = m_firstView ? m_firstView->CurrentCell() : -1;
    ShowFound(WithWaitCursor([&] { return m_session.FindAgain(from, direction); }));
}

void VelmoraDoc::OnGoToHostCode() {
    const int current = m_firstView ? m_firstView->CurrentCell() : -1;
    std::string initial;
    // A host code of 0 is treated as no current cell, and the dialog then starts with an empty
    // text.
    if (const int host = IndexToHostCode(current); host != 0) initial = HostCodeText(ShownHostCode(host));
    const auto target = m_platform.RunGoToDialog(initial);
    if (!target) return;
    const FindOutcome outcome = m_session.GoTo(*target);
    // A host code beyond the grid has no cell to go to: it may be edited from here.
    if (outcome.cell < 0 && outcome.message && m_session.PcCodeOf(outcome.hostCode) >= 0) {
        // The session's own message becomes the question; only its detail text is replaced by the
        // offer to edit.
        Message question = *outcome.message;
        question.detail = LoadString(IDS_GOTO_BEYOND_GRID_EDIT);
        if (m_platform.AskYesNo(question)) EditHostCode(outcome.hostCode);
        return;
    }
    ShowFound(outcome);
}

void VelmoraDoc::OnEnlargedDisplay() { emit BalloonAsked(); }

void VelmoraDoc::OnReadingDisplay() { emit ReadingAsked(); }

void VelmoraDoc::OnEudcFontSelect() {
    const auto chosen = m_platform.RunOpenFileDialog(
        RequestFrom(IDS_EUDC_DIALOG_TITLE, FiltersOf(IDS_EUDC_DIALOG_FILTER), m_eudcFontFile));
    // The view must take the font before the document, the session or the settings file changes.
    // UseEudcFontFile tells the user itself why it failed, so no message is needed here.
    if (!chosen || !m_firstView || !m_firstView->UseEudcFontFile(*chosen)) return;
    m_eudcFontFile = *chosen;
    m_session.SetUserFontFile(*chosen);
    const std::string& ini = m_session.Places().settingsFile;
    // A failed write to the settings file only brings up a message; the new font stays in use for
    // this run.
    if (!SaveEudcFontFile(ini, *chosen)) m_platform.ShowMessage(Message(IDS_EUDC_SAVE_FAILED, {ini}));
}

void VelmoraDoc::OnEditCell() {
    const int current = m_firstView ? m_firstView->CurrentCell() : -1;
    if (const int host = IndexToHostCode(current); host != 0) EditHostCode(ShownHostCode(host));
}

void VelmoraDoc::EditHostCode(int code) {
    // A host code for which the session gives a negative PC code cannot be edited, and the editor
    // is not opened for it.
    if (!HasTable() || m_session.PcCodeOf(code) < 0) return;
    const auto answer = m_platform.RunCellEditDialogWithReason(m_session.HostCell(code), m_session.HistoryReason());
    if (!answer) return;
    // Set before the code, so the reason is kept even if SetPcCode then refuses the PC code.
    SetReason(answer->reason);
    SetPcCode(code, answer->pc);
}

void VelmoraDoc::OnChangeReason() {
    if (const auto reason = m_platform.AskReason(m_session.HistoryReason())) SetReason(*reason);
}

void VelmoraDoc::SetReason(const std::string& reason) { m_session.SetHistoryNote("save", reason); }

// Clears by the same path as an edit, with kUndefinedPcCode as the new value, so clearing can be
// undone and refused in the same way.
void VelmoraDoc::OnClearCell() {
    const int current = m_firstView ? m_firstView->CurrentCell() : -1;
    if (const int host = IndexToHostCode(current); host != 0 && HasTable())
        SetPcCode(ShownHostCode(host), kUndefinedPcCode);
}

// Returns false only for a refused edit. An edit whose plan holds no changes still returns true,
// although PushChanges then adds no undo step.
bool VelmoraDoc::SetPcCode(int code, int pc) {
    ChangePlan plan = m_session.PlanEdit(code, pc);
    if (plan.refusal) {
        m_platform.ShowMessage(*plan.refusal);
        return false;
    }
    PushChanges(std::move(plan.changes));
    return true;
}

bool VelmoraDoc::OnFileSave() {
    if (!HasTable()) return false;
    // A table with no file yet (an import) is saved under a name chosen first.
    if (Table().TblFilePath().empty()) return OnFileSaveAs();
    // The false says that the path was not just picked by the user, so SaveTo may ask for another
    // place if the file is gone.
    return SaveTo(Table().TblFilePath(), false);
}

bool VelmoraDoc::OnFileSaveAs() {
    if (!HasTable()) return false;
    // An empty path marks a table without a file: after importing "list.tsv" the proposal is
    // "list.TBL" in the same folder.
    const std::string& path = Table().TblFilePath();
    // An imported table is offered the name of its text file, as a table file beside it.
    const SaveFileRequest request{
        LoadString(IDS_SAVE_DIALOG_TITLE),
        ParseFileFilter(LoadString(IDS_LOAD_DIALOG_FILTER)),
        0,
        path.empty() ? m_importedFrom : path,
        path.empty() ? WithoutExtension(FileNameOf(m_importedFrom)) + ".TBL" : FileNameOf(path),
        {},
        false,
        {}};
    const auto choice = m_platform.RunSaveFileDialog(request);
    return choice && SaveTo(choice->path);
}

// Asks in a fixed order: about a missing file, about findings in the table, then about a file
// changed on disk. Refusing any of these returns false before anything is written. With `chosen`
// true the question about a missing file is skipped and the save goes on to `path`.
bool VelmoraDoc::SaveTo(const std::string& path, bool chosen) {
    if (!HasTable()) return false;
    const SavePlan plan = WithWaitCursor([&] { return m_session.PlanSave(path); });
    // Its file gone, the table (held whole) goes where the user says.
    if (const auto gone = plan.FileGoneQuestion(); gone && !chosen) return m_platform.AskYesNo(*gone) && OnFileSaveAs();
    if (plan.findingsQuestion && !m_platform.AskYesNo(*plan.findingsQuestion)) return false;
    // Asked only while the file still exists. Reapply hands the whole save over to ReapplyOnFile,
    // whose result is returned as this one's.
    if (const auto question = plan.FileChangedQuestion(); question && !plan.fileGone) {
        switch (m_platform.AskChangedFile(*question)) {
            case ChangedFileAnswer::Overwrite: break;
            case ChangedFileAnswer::Reapply: return ReapplyOnFile(path, chosen);
            case ChangedFileAnswer::Cancel: return false;
        }
    }
    const auto failed = WithWaitCursor([&] { return m_session.Save(path); });
    if (failed) {
        m_platform.ShowMessage(*failed);
        return false;
    }
    // Reached only after a successful save; a failed one leaves the table marked as modified.
    m_undoStack.setClean();
    m_platform.SetCaption(Table().TblFilePath());
    emit HistoryChanged();
    return true;
}

// Puts this run's edits on the file as it now stands and then saves. It ends in SaveTo, which
// makes its checks afresh and can lead back here if the file changes once more.
bool VelmoraDoc::ReapplyOnFile(const std::string& path, bool chosen) {
    // This plan serves to find the conflicts; RebaseOnFile further down does the work. A cancelled
    // dialog in between leaves the undo stack and the views alone.
    auto plan = WithWaitCursor([&] { return m_session.PlanRebase({}, m_platform); });
    if (!plan) return false;
    MergeChoices choices;
    if (plan->merge.conflicts > 0) {
        // Each conflict chosen before anything changes: ours this run's edit, theirs the file's.
        std::vector<MergedCell> cells;
        for (const MergedCell& cell : plan->merge.cells)
            if (cell.side == MergeSide::Conflict) cells.push_back(cell);
        auto chosenOnes = m_platform.RunMergeDialog(
            Message(IDS_REAPPLY_CHOOSE_TEXT, {Table().TblFilePath(), static_cast<long long>(cells.size())},
                    MsgIcon::Information),
            cells);
        if (!chosenOnes) return false;
        choices = std::move(*chosenOnes);
    }
    plan = WithWaitCursor([&] { return m_session.RebaseOnFile(choices, m_platform); });
    if (!plan) return false;
    // The file as now read is the saved state; this run's edits one undo step on it.
    m_undoStack.clear();
    m_undoStack.resetClean();
    // The clean mark is set before PushChanges, so it stands for the file as read. The edits
    // pushed afterwards count as unsaved until SaveTo succeeds, and undoing them returns to the
    // file's content.
    m_undoStack.setClean();
    std::vector<HistoryResolution> resolved;
    for (const MergedCell& cell : plan->merge.cells)
        if (cell.side == MergeSide::Conflict)
            resolved.push_back({cell.hostCode, cell.resolvedBy ? MergeChoiceName(*cell.resolvedBy) : "unresolved"});
    m_session.SetHistoryResolutions(std::move(resolved));
    if (IsComparing()) emit ComparisonChanged(true);
    emit UpdateAllViews();
    PushChanges(plan->changes);
    return SaveTo(path, chosen);
}

// True means that the caller may replace the table. A save that fails or is cancelled gives false,
// so the edits are not dropped. Discard leaves the undo stack untouched, and the edits are still
// there if the caller's own dialog is cancelled next.
bool VelmoraDoc::SaveModified() {
    if (!HasTable() || !IsModified()) return true;
    switch (m_platform.AskSaveChanges(Message(IDS_SAVE_CHANGES, {TableName()}))) {
        case SaveAnswer::Save: return OnFileSave();
        case SaveAnswer::Discard: return true;
        case SaveAnswer::Cancel: break;
    }
    return false;
}

std::string VelmoraDoc::TableName() const {
    const std::string& path = Table().TblFilePath();
    // Used where a name must be shown, since a table without a file has an empty path.
    return path.empty() ? LoadString(IDS_UNTITLED) : path;
}

void VelmoraDoc::OnTableCheck() {
    if (!HasTable()) return;
    const CheckOutcome outcome = WithWaitCursor([&] { return m_session.Check(); });
    // A problem ends the check without a signal, so the findings announced by an earlier check are
    // not replaced.
    if (outcome.problem) {
        m_platform.ShowMessage(*outcome.problem);
        return;
    }
    if (outcome.findings.empty()) {
        // The empty list is sent as well, which tells listeners that the findings of an earlier
        // check no longer hold.
        emit FindingsChecked({});
        m_platform.ShowMessage(Message(IDS_CHECK_NOTHING_FOUND, {}, MsgIcon::Information));
        return;
    }
    emit FindingsChecked(outcome.findings);
}

}  // namespace velmora
