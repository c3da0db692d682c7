#include "document/velmoradoc.h"

#include "core/cellcontent.h"
#include "res/strings.h"

namespace velmora {
namespace {

// An open-file dialog that starts where `previous` was, its name filled in.
OpenFileRequest RequestFrom(int title, int filter, const std::string& previous) {
    const auto slash = previous.rfind('/');
    return {LoadString(title), ParseFileFilter(LoadString(filter)), previous,
            slash == std::string::npos ? previous : previous.substr(slash + 1)};
}

}  // namespace

CVelmoraDoc::CVelmoraDoc(const Settings& settings, UserPlaces places, Platform& platform, QObject* parent)
    : QObject(parent),
      m_session(settings, std::move(places)),
      m_platform(platform),
      m_strEudcFontFile(settings.GetEudcFontFile()) {}

void CVelmoraDoc::OnTblFileLoad() {
    // The next dialog starts where the last chosen file was.
    const OpenFileRequest request = RequestFrom(IDS_LOAD_DIALOG_TITLE, IDS_LOAD_DIALOG_FILTER, Table().TblFilePath());
    if (const auto chosen = m_platform.RunOpenFileDialog(request)) LoadFile(*chosen);
}

void CVelmoraDoc::LoadFile(const std::string& path) {
    m_platform.BeginWaitCursor();
    const LoadResult result = m_session.Load(path, m_platform);
    m_platform.EndWaitCursor();
    if (result == LoadResult::OpenFailed) return;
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

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void CVelmoraDoc::OnTableExport() {
    if (!HasTable()) return;
    // The dialog starts where the last export went, else beside the table, named after the table.
    const std::string& start = m_lastExportPath.empty() ? Table().TblFilePath() : m_lastExportPath;
    const ExportFormat lastFormat = kExportFilterFormats[m_lastExportFilter];
    SaveFileRequest request{LoadString(IDS_EXPORT_DIALOG_TITLE),
                            ParseFileFilter(LoadString(IDS_EXPORT_DIALOG_FILTER)),
                            m_lastExportFilter,
                            start,
                            WithoutExtension(FileNameOf(start)) + "." + ExportExtension(lastFormat),
                            LoadString(IDS_EXPORT_READINGS),
                            m_lastExportReadings};
    const auto choice = m_platform.RunSaveFileDialog(request);
    if (!choice) return;
    const int filter =
        choice->filter >= 0 && choice->filter < static_cast<int>(std::size(kExportFilterFormats)) ? choice->filter : 0;
    const ExportFormat format = kExportFilterFormats[filter];
    std::string path = choice->path;
    if (FileNameOf(path).find('.') == std::string::npos) path += std::string(".") + ExportExtension(format);
    m_lastExportPath = path;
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
    // A row beyond the grid has no cell to select.
    if (chosen && *chosen >= 0 && m_pFirstView) m_pFirstView->SelectCell(*chosen);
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
    if (const auto target = m_platform.RunGoToDialog(initial)) ShowFound(m_session.GoTo(*target));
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
    const std::string& ini = m_session.Places().settingsFile;
    if (!SaveEudcFontFile(ini, *chosen)) m_platform.ShowMessage(Message(IDS_EUDC_SAVE_FAILED, {ini}));
}

}  // namespace velmora
