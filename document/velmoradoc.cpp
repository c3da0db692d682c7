#include "document/velmoradoc.h"

#include "core/codes/pccode.h"
#include "core/table/cellcontent.h"
#include "core/table/tablesave.h"
#include "res/strings.h"

#include <QUndoCommand>

#include <cctype>

namespace velmora {
namespace {

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extension of file name `name` begins (its dot); npos for none.
std::size_t ExtensionDot(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == 0 ? std::string::npos : dot;
}

std::string WithoutExtension(const std::string& name) { return name.substr(0, ExtensionDot(name)); }

// An open-file dialog that starts where `previous` was, its name filled in.
OpenFileRequest RequestFrom(int title, int filter, const std::string& previous) {
    return {LoadString(title), ParseFileFilter(LoadString(filter)), previous, FileNameOf(previous)};
}

// The same at the file `last` chosen with this dialog, else in the folder of `table`, no name filled in.
OpenFileRequest RequestFromLast(int title, int filter, const std::string& last, const std::string& table) {
    OpenFileRequest request = RequestFrom(title, filter, last.empty() ? table : last);
    if (last.empty()) request.initialName.clear();
    return request;
}

}  // namespace

// One edit: file host code `code` from PC code `before` to `after`.
class SetCellCommand : public QUndoCommand {
public:
    SetCellCommand(CVelmoraDoc& doc, int code, int before, int after)
        : QUndoCommand(QString::fromStdString(
              FormatText(LoadString(IDS_UNDO_SET_CELL), {HostCodeText(code), HostCodeText(after)}))),
          m_doc(doc),
          m_code(code),
          m_before(before),
          m_after(after) {}

    void redo() override { m_doc.ApplyPcCode(m_code, m_after); }
    void undo() override { m_doc.ApplyPcCode(m_code, m_before, true); }

private:
    CVelmoraDoc& m_doc;
    int m_code, m_before, m_after;
};

// An applied difference: every cell it changed, undone and redone together.
class ApplyDiffCommand : public QUndoCommand {
public:
    ApplyDiffCommand(CVelmoraDoc& doc, std::vector<CVelmoraDoc::CellChange> changes)
        : QUndoCommand(QString::fromStdString(
              FormatText(LoadString(IDS_UNDO_APPLY_DIFF), {static_cast<long long>(changes.size())}))),
          m_doc(doc),
          m_changes(std::move(changes)) {}

    void redo() override { m_doc.RestoreCells(m_changes, true); }
    void undo() override { m_doc.RestoreCells(m_changes, false); }

private:
    CVelmoraDoc& m_doc;
    std::vector<CVelmoraDoc::CellChange> m_changes;
};

CVelmoraDoc::CVelmoraDoc(const Settings& settings, UserPlaces places, Platform& platform, QObject* parent)
    : QObject(parent),
      m_session(settings, std::move(places)),
      m_platform(platform),
      m_strEudcFontFile(settings.GetEudcFontFile()) {
    connect(&m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { m_platform.SetModified(!clean); });
}

void CVelmoraDoc::OnTblFileLoad() {
    // The next dialog starts where the last chosen file was.
    const OpenFileRequest request = RequestFrom(IDS_LOAD_DIALOG_TITLE, IDS_LOAD_DIALOG_FILTER, Table().TblFilePath());
    if (const auto chosen = m_platform.RunOpenFileDialog(request)) LoadFile(*chosen);
}

void CVelmoraDoc::LoadFile(const std::string& path) {
    if (!SaveModified()) return;
    m_platform.BeginWaitCursor();
    const LoadResult result = m_session.Load(path, m_platform);
    m_platform.EndWaitCursor();
    if (result == LoadResult::OpenFailed) return;
    m_undoStack.clear();  // the edits were of the table that went
    m_undoStack.resetClean();
    m_undoStack.setClean();
    if (IsComparing()) emit ComparisonChanged(true);
    emit TableStateChanged(HasTable());
    if (result == LoadResult::IoError) return;
    emit UpdateAllViews();
    m_platform.SetCaption(Table().TblFilePath());
}

namespace {

// The formats in the order of the export dialog's filters.
constexpr ExportFormat kExportFilterFormats[] = {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Json,
                                                 ExportFormat::Ucm, ExportFormat::Xlsx};

}  // namespace

void CVelmoraDoc::OnTableExport() {
    if (!HasTable()) return;
    // The dialog starts where the last export went, else beside the table. It
    // proposes the last export's name for the same table, else the table's.
    const std::string& table = Table().TblFilePath();
    const std::string& start = m_lastExportPath.empty() ? table : m_lastExportPath;
    const std::string& named = m_lastExportTable == table ? m_lastExportPath : table;
    const ExportFormat lastFormat = kExportFilterFormats[m_lastExportFilter];
    SaveFileRequest request{LoadString(IDS_EXPORT_DIALOG_TITLE),
                            ParseFileFilter(LoadString(IDS_EXPORT_DIALOG_FILTER)),
                            m_lastExportFilter,
                            start,
                            WithoutExtension(FileNameOf(named)) + "." + ExportExtension(lastFormat),
                            LoadString(IDS_EXPORT_READINGS),
                            m_lastExportReadings,
                            {}};
    // A converter source has no readings column.
    for (int i = 0; i < static_cast<int>(std::size(kExportFilterFormats)); ++i)
        if (kExportFilterFormats[i] == ExportFormat::Ucm) request.filtersWithoutOption.push_back(i);
    const auto choice = m_platform.RunSaveFileDialog(request);
    if (!choice) return;
    const int filter =
        choice->filter >= 0 && choice->filter < static_cast<int>(std::size(kExportFilterFormats)) ? choice->filter : 0;
    const ExportFormat format = kExportFilterFormats[filter];
    std::string path = choice->path;
    if (FileNameOf(path).find('.') == std::string::npos) path += std::string(".") + ExportExtension(format);
    m_lastExportPath = path;
    m_lastExportTable = table;
    m_lastExportFilter = filter;
    m_lastExportReadings = choice->option;
    ExportTo(path, format, choice->option);
}

bool CVelmoraDoc::ExportTo(const std::string& path, ExportFormat format, bool readings) {
    m_platform.BeginWaitCursor();
    const auto failed = m_session.Export(path, format, readings);
    m_platform.EndWaitCursor();
    if (failed) m_platform.ShowMessage(*failed);
    return !failed;
}

namespace {

// The formats in the order of the import dialog's filters; the last filter, all files, has none.
constexpr ImportFormat kImportFilterFormats[] = {ImportFormat::Csv, ImportFormat::Tsv, ImportFormat::Json,
                                                 ImportFormat::Ucm};

std::string Lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The format of the import dialog's `filter`, or else the one whose filter
// names the extension of `path`; none when neither says.
std::optional<ImportFormat> ImportFormatOf(const std::string& path, int filter) {
    if (filter >= 0 && filter < static_cast<int>(std::size(kImportFilterFormats))) return kImportFilterFormats[filter];
    const std::string name = Lowercase(FileNameOf(path));
    const auto dot = ExtensionDot(name);
    if (dot == std::string::npos) return std::nullopt;
    const std::string pattern = "*" + name.substr(dot);
    const std::vector<FileFilter> filters = ParseFileFilter(LoadString(IDS_IMPORT_DIALOG_FILTER));
    for (std::size_t i = 0; i < std::size(kImportFilterFormats) && i < filters.size(); ++i) {
        const std::string patterns = ";" + Lowercase(filters[i].pattern) + ";";
        if (patterns.find(";" + pattern + ";") != std::string::npos) return kImportFilterFormats[i];
    }
    return std::nullopt;
}

}  // namespace

void CVelmoraDoc::OnTableImport() {
    if (!SaveModified()) return;
    // The dialog starts at the last import, else beside the table's file.
    const auto chosen = m_platform.RunOpenFileDialogWithFilter(
        RequestFromLast(IDS_IMPORT_DIALOG_TITLE, IDS_IMPORT_DIALOG_FILTER, m_importedFrom, Table().TblFilePath()));
    if (!chosen) return;
    const auto format = ImportFormatOf(chosen->path, chosen->filter);
    if (!format) {
        m_platform.ShowMessage(Message(IDS_IMPORT_FORMAT_UNKNOWN, {chosen->path}));
        return;
    }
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

bool CVelmoraDoc::ImportFile(const std::string& path, ImportFormat format, const std::optional<std::string>& base) {
    m_platform.BeginWaitCursor();
    const bool imported = m_session.Import(path, format, base, m_platform);
    m_platform.EndWaitCursor();
    if (!imported) return false;
    m_importedFrom = path;
    m_undoStack.clear();       // the edits were of the table that went
    m_undoStack.resetClean();  // no state of the stack is the table as saved: it has no file yet
    if (IsComparing()) emit ComparisonChanged(true);
    emit TableStateChanged(true);
    emit UpdateAllViews();
    m_platform.SetCaption(TableName());
    return true;
}

void CVelmoraDoc::OnApplyDiff() {
    if (!HasTable()) return;
    // The dialog starts at the last difference file, else beside the table's file.
    const auto chosen = m_platform.RunOpenFileDialog(
        RequestFromLast(IDS_APPLY_DIALOG_TITLE, IDS_APPLY_DIALOG_FILTER, m_lastDiffPath, Table().TblFilePath()));
    if (!chosen) return;
    m_lastDiffPath = *chosen;
    ApplyDiffFile(*chosen);
}

bool CVelmoraDoc::ApplyDiffFile(const std::string& path) {
    if (!HasTable()) return false;
    const std::vector<std::uint8_t> before = Table().FileHostCodeBytes();
    const auto diffLines = m_session.ReadDiffFile(path, m_platform);
    if (!diffLines) return false;
    auto outcome = WithWaitCursor([&] { return m_session.Apply(*diffLines, false); });
    if (!outcome.conflicts.empty()) {
        // Nothing has changed yet: the conflicts as --apply prints them, then apply anyway or cancel.
        std::vector<std::string> lines;
        for (const ApplyConflict& conflict : outcome.conflicts) {
            std::string line = ConflictLine(conflict);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(std::move(line));
        }
        const Message question(IDS_APPLY_CONFLICTS_QUESTION, {static_cast<long long>(lines.size())});
        if (!m_platform.AskApplyConflicts(question, lines)) return false;
        outcome = WithWaitCursor([&] { return m_session.Apply(*diffLines, true); });
    }
    // The cells that changed, each with what it held before, whatever that was.
    const std::vector<std::uint8_t>& after = Table().FileHostCodeBytes();
    std::vector<CellChange> changes;
    for (std::size_t i = 0; i + 1 < before.size() && i + 1 < after.size(); i += 2) {
        if (before[i] != after[i] || before[i + 1] != after[i + 1])
            changes.push_back({FileHostCodeAt(static_cast<int>(i / 2)), before[i] << 8 | before[i + 1],
                               after[i] << 8 | after[i + 1]});
    }
    if (!changes.empty()) m_undoStack.push(new ApplyDiffCommand(*this, std::move(changes)));
    m_platform.ShowMessage(Message(IDS_APPLY_SUMMARY,
                                   {static_cast<long long>(outcome.applied), static_cast<long long>(outcome.inPlace),
                                    static_cast<long long>(outcome.conflicts.size())},
                                   MsgIcon::Information));
    return outcome.applied > 0;
}

void CVelmoraDoc::RestoreCells(const std::vector<CellChange>& changes, bool after) {
    for (const CellChange& change : changes) m_session.RestorePcCode(change.code, after ? change.after : change.before);
    emit CellsChanged();
    if (IsComparing()) emit ComparisonChanged(true);
}

void CVelmoraDoc::OnCompareStandard() {
    m_platform.BeginWaitCursor();
    const bool compared = m_session.CompareWithStandard(m_platform);
    m_platform.EndWaitCursor();
    if (compared) emit ComparisonChanged(true);
}

void CVelmoraDoc::OnCompareOther() {
    // The dialog starts at the file compared last, else at the table's own.
    const HostCodeTable* other = m_session.OtherTable();
    const std::string& previous = other ? other->TblFilePath() : Table().TblFilePath();
    if (const auto chosen =
            m_platform.RunOpenFileDialog(RequestFrom(IDS_COMPARE_DIALOG_TITLE, IDS_LOAD_DIALOG_FILTER, previous)))
        CompareWithFile(*chosen);
}

bool CVelmoraDoc::CompareWithFile(const std::string& path) {
    m_platform.BeginWaitCursor();
    const bool compared = m_session.CompareWithFile(path, m_platform);
    m_platform.EndWaitCursor();
    if (compared) emit ComparisonChanged(true);
    return compared;
}

void CVelmoraDoc::OnCompareEnd() {
    m_session.EndComparison();
    emit ComparisonChanged(false);
}

void CVelmoraDoc::OnKanjiSearch() {
    const auto answer = m_platform.RunFindDialog(GetSettings().GetShowFontName());
    if (!answer) return;
    const SearchQuery& query = answer->query;
    if (answer->listAll || query.form == SearchForm::Reading) {
        ShowAllOccurrences(query);
        return;
    }
    ShowFound(WithWaitCursor([&] { return m_session.Find(query); }));
}

std::vector<int> CVelmoraDoc::FindAll(const SearchQuery& query) {
    return WithWaitCursor([&] { return m_session.FindAll(query); });
}

void CVelmoraDoc::ShowFound(const FindOutcome& outcome) {
    if (outcome.message) m_platform.ShowMessage(*outcome.message);
    if (outcome.cell >= 0 && m_pFirstView) m_pFirstView->SelectCell(outcome.cell);
}

void CVelmoraDoc::ShowAllOccurrences(const SearchQuery& query) {
    const std::vector<int> found = FindAll(query);
    if (found.empty()) {
        m_platform.ShowMessage(NotFoundMessage(query));
        return;
    }
    std::vector<CellContent> cells;
    cells.reserve(found.size());
    for (const int code : found) cells.push_back(DescribeHostCode(Table(), code));
    const std::string title =
        FormatText(LoadString(IDS_RESULT_TITLE), {query.text, static_cast<long long>(found.size())});
    const auto chosen = m_platform.RunResultListDialog(title, cells, GetSettings().GetShowFontName());
    if (!chosen) return;
    if (chosen->edit) {
        EditHostCode(chosen->hostCode);
        return;
    }
    // A row beyond the grid has no cell to select.
    if (const int cell = GridCellOfFileHostCode(chosen->hostCode); cell >= 0 && m_pFirstView)
        m_pFirstView->SelectCell(cell);
}

void CVelmoraDoc::OnFindNext() { FindAgain(FindDirection::Next); }

void CVelmoraDoc::OnFindPrevious() { FindAgain(FindDirection::Previous); }

void CVelmoraDoc::FindAgain(FindDirection direction) {
    if (!m_session.LastSearch()) {
        OnKanjiSearch();
        return;
    }
    const int from = m_pFirstView ? m_pFirstView->CurrentCell() : -1;
    ShowFound(WithWaitCursor([&] { return m_session.FindAgain(from, direction); }));
}

void CVelmoraDoc::OnGoToHostCode() {
    const int current = m_pFirstView ? m_pFirstView->CurrentCell() : -1;
    std::string initial;
    if (const int host = IndexToHostCode(current); host != 0) initial = HostCodeText(ShownHostCode(host));
    const auto target = m_platform.RunGoToDialog(initial);
    if (!target) return;
    const FindOutcome outcome = m_session.GoTo(*target);
    // A host code beyond the grid has no cell to go to: it may be edited from here.
    if (outcome.cell < 0 && outcome.message && m_session.PcCodeOf(outcome.hostCode) >= 0) {
        Message question = *outcome.message;
        question.detail = LoadString(IDS_GOTO_BEYOND_GRID_EDIT);
        if (m_platform.AskYesNo(question)) EditHostCode(outcome.hostCode);
        return;
    }
    ShowFound(outcome);
}

void CVelmoraDoc::OnEnlargedDisplay() {
    if (m_pFirstView) m_pFirstView->ShowBalloon();
}

void CVelmoraDoc::OnReadingDisplay() {
    if (m_pFirstView) m_pFirstView->ShowReading();
}

void CVelmoraDoc::OnEudcFontSelect() {
    const auto chosen =
        m_platform.RunOpenFileDialog(RequestFrom(IDS_EUDC_DIALOG_TITLE, IDS_EUDC_DIALOG_FILTER, m_strEudcFontFile));
    if (!chosen || !m_pFirstView || !m_pFirstView->UseEudcFontFile(*chosen)) return;
    m_strEudcFontFile = *chosen;
    m_session.SetUserFontFile(*chosen);
    const std::string& ini = m_session.Places().settingsFile;
    if (!SaveEudcFontFile(ini, *chosen)) m_platform.ShowMessage(Message(IDS_EUDC_SAVE_FAILED, {ini}));
}

void CVelmoraDoc::OnEditCell() {
    const int current = m_pFirstView ? m_pFirstView->CurrentCell() : -1;
    if (const int host = IndexToHostCode(current); host != 0) EditHostCode(ShownHostCode(host));
}

void CVelmoraDoc::EditHostCode(int code) {
    if (!HasTable() || m_session.PcCodeOf(code) < 0) return;
    if (const auto pc = m_platform.RunCellEditDialog(DescribeHostCode(Table(), code))) SetPcCode(code, *pc);
}

void CVelmoraDoc::OnClearCell() {
    const int current = m_pFirstView ? m_pFirstView->CurrentCell() : -1;
    if (const int host = IndexToHostCode(current); host != 0 && HasTable())
        SetPcCode(ShownHostCode(host), kUndefinedPcCode);
}

bool CVelmoraDoc::SetPcCode(int code, int pc) {
    const int before = m_session.PcCodeOf(code);
    std::optional<Message> refused;
    if (before < 0)
        refused = Message(IDS_GOTO_NOT_IN_FILE, {HostCodeText(code)});
    else
        refused = PcCodeProblem(pc);
    if (refused) {
        m_platform.ShowMessage(*refused);
        return false;
    }
    // An undefined cell made undefined again is no change, whichever filler it held.
    const bool same =
        before == pc || (pc == kUndefinedPcCode &&
                         !IsPcCodeDefined(static_cast<std::uint8_t>(before >> 8), static_cast<std::uint8_t>(before)));
    if (!same) m_undoStack.push(new SetCellCommand(*this, code, before, pc));
    return true;
}

void CVelmoraDoc::ApplyPcCode(int code, int pc, bool restore) {
    if (restore) {
        m_session.RestorePcCode(code, pc);
    } else if (const auto refused = m_session.SetPcCode(code, pc)) {
        m_platform.ShowMessage(*refused);
    }
    emit CellsChanged();
    if (IsComparing()) emit ComparisonChanged(true);
}

bool CVelmoraDoc::OnFileSave() {
    if (!HasTable()) return false;
    // A table with no file yet (an import) is saved under a name chosen first.
    if (Table().TblFilePath().empty()) return OnFileSaveAs();
    return SaveTo(Table().TblFilePath());
}

bool CVelmoraDoc::OnFileSaveAs() {
    if (!HasTable()) return false;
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

namespace {

constexpr std::size_t kFindingLinesShown = 5;

// The findings as the save question lists them: a line each, the first few,
// the fields of FindingLine with the kind as the window names it.
std::string FindingLines(const HostCodeTable& table, const std::vector<Finding>& findings) {
    std::string lines;
    for (std::size_t i = 0; i < findings.size() && i < kFindingLinesShown; ++i) {
        std::string line = FindingLine(table, findings[i]);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::vector<std::string> fields;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() > 1) fields[1] = FindingKindText(findings[i].kind);
        if (!lines.empty()) lines += "\r\n";
        for (std::size_t f = 0; f < fields.size(); ++f) lines += (f ? "  " : "") + fields[f];
    }
    if (findings.size() > kFindingLinesShown)
        lines += "\r\n" + FormatText(LoadString(IDS_SAVE_FINDINGS_MORE),
                                     {static_cast<long long>(findings.size() - kFindingLinesShown)});
    return lines;
}

}  // namespace

bool CVelmoraDoc::SaveTo(const std::string& path) {
    if (!HasTable()) return false;
    const CheckOutcome fresh = WithWaitCursor([&] {
        return m_session.NewFindings({FindingKind::Duplicate, FindingKind::UserArea});
    });
    if (!fresh.findings.empty() &&
        !m_platform.AskYesNo(Message(IDS_SAVE_NEW_FINDINGS, {FindingLines(Table(), fresh.findings)})))
        return false;
    if (SameFile(path, Table().TblFilePath()) && m_session.FileChangedOnDisk() &&
        !m_platform.AskYesNo(Message(IDS_TBL_CHANGED_ON_DISK, {Table().TblFilePath()})))
        return false;
    const auto failed = WithWaitCursor([&] { return m_session.Save(path); });
    if (failed) {
        m_platform.ShowMessage(*failed);
        return false;
    }
    m_undoStack.setClean();
    m_platform.SetCaption(Table().TblFilePath());
    return true;
}

bool CVelmoraDoc::SaveModified() {
    if (!HasTable() || !IsModified()) return true;
    switch (m_platform.AskSaveChanges(Message(IDS_SAVE_CHANGES, {TableName()}))) {
        case SaveAnswer::Save: return OnFileSave();
        case SaveAnswer::Discard: return true;
        case SaveAnswer::Cancel: break;
    }
    return false;
}

std::string CVelmoraDoc::TableName() const {
    const std::string& path = Table().TblFilePath();
    return path.empty() ? LoadString(IDS_UNTITLED) : path;
}

void CVelmoraDoc::OnTableCheck() {
    if (!HasTable()) return;
    const CheckOutcome outcome = WithWaitCursor([&] { return m_session.Check(); });
    if (outcome.problem) {
        m_platform.ShowMessage(*outcome.problem);
        return;
    }
    if (outcome.findings.empty()) {
        if (m_pFirstView) m_pFirstView->ShowFindings({});
        m_platform.ShowMessage(Message(IDS_CHECK_NOTHING_FOUND, {}, MsgIcon::Information));
        return;
    }
    if (m_pFirstView) m_pFirstView->ShowFindings(outcome.findings);
}

}  // namespace velmora
