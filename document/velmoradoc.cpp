#include "document/velmoradoc.h"

#include "core/cellcontent.h"
#include "core/cp932.h"
#include "core/gotohostcode.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "core/standardmapping.h"
#include "core/ucmexport.h"
#include "res/strings.h"
#include "res/version.h"

#include <ctime>

#include <cstdio>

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
      m_settings(settings),
      m_places(std::move(places)),
      m_platform(platform),
      m_converter(std::make_unique<KanjidicConverter>(settings.GetKanjidicFile())),
      m_strEudcFontFile(settings.GetEudcFontFile()) {}

void CVelmoraDoc::OnTblFileLoad() {
    // The next dialog starts where the last chosen file was.
    const OpenFileRequest request = RequestFrom(IDS_LOAD_DIALOG_TITLE, IDS_LOAD_DIALOG_FILTER, m_table.TblFilePath());
    if (const auto chosen = m_platform.RunOpenFileDialog(request)) LoadFile(*chosen);
}

void CVelmoraDoc::LoadFile(const std::string& path) {
    if (const auto refused = MakeScratchFolder(m_places)) {
        m_platform.ShowMessage(*refused);
        return;
    }
    m_platform.BeginWaitCursor();
    const LoadResult result =
        m_table.LoadTblFile(path, m_settings.GetHostCodeTblFileSize(), m_places.TempTblPath(), m_platform);
    m_platform.EndWaitCursor();
    if (result == LoadResult::OpenFailed) return;
    m_readingIndex.reset();
    if (IsComparing()) Recompare();
    emit TableStateChanged(m_table.HasTable());
    if (result == LoadResult::IoError) return;
    emit UpdateAllViews();
    m_platform.SetCaption(m_table.TblFilePath());
}

namespace {

// The formats in the order of the export dialog's filters.
constexpr ExportFormat kExportFilterFormats[] = {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Json,
                                                 ExportFormat::Ucm};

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
    if (!m_table.HasTable()) return;
    // The dialog starts where the last export went, else beside the table, named after the table.
    const std::string& start = m_lastExportPath.empty() ? m_table.TblFilePath() : m_lastExportPath;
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
    ExportOptions options;
    if (readings) options.readings = m_converter.get();
    options.codeSetName = ConverterNameFor(path);  // makeconv names a converter after its source file
    options.programVersion = kVersion;
    options.exportTime = std::time(nullptr);
    m_platform.BeginWaitCursor();
    const auto failed = SaveExport(m_table, path, ExportTable(m_table, format, options));
    m_platform.EndWaitCursor();
    if (failed) m_platform.ShowMessage(*failed);
    return !failed;
}

void CVelmoraDoc::OnCompareStandard() {
    m_platform.BeginWaitCursor();
    const HostCodeTable& standard = StandardMapping();
    m_platform.EndWaitCursor();
    if (!standard.HasTable()) {
        m_platform.ShowMessage(Message(IDS_STANDARD_MAPPING_FAILED));
        return;
    }
    m_reference = &standard;
    m_otherTable.reset();
    m_referenceName = LoadString(IDS_STANDARD_MAPPING);
    Recompare();
}

void CVelmoraDoc::OnCompareOther() {
    // The dialog starts at the file compared last, else at the table's own.
    const std::string& previous = m_otherTable ? m_otherTable->TblFilePath() : m_table.TblFilePath();
    const auto slash = previous.rfind('/');
    OpenFileRequest request{LoadString(IDS_COMPARE_DIALOG_TITLE), ParseFileFilter(LoadString(IDS_LOAD_DIALOG_FILTER)),
                            previous, slash == std::string::npos ? previous : previous.substr(slash + 1)};
    if (const auto chosen = m_platform.RunOpenFileDialog(request)) CompareWithFile(*chosen);
}

bool CVelmoraDoc::CompareWithFile(const std::string& path) {
    auto other = std::make_unique<HostCodeTable>();
    m_platform.BeginWaitCursor();
    const LoadResult result = other->LoadTblFileReadOnly(path, m_settings.GetHostCodeTblFileSize(), m_platform);
    m_platform.EndWaitCursor();
    if (result != LoadResult::Loaded) return false;
    m_otherTable = std::move(other);
    m_reference = m_otherTable.get();
    m_referenceName = m_otherTable->TblFilePath();
    Recompare();
    return true;
}

void CVelmoraDoc::OnCompareEnd() {
    m_reference = nullptr;
    m_otherTable.reset();
    m_referenceName.clear();
    Recompare();
}

void CVelmoraDoc::Recompare() {
    m_comparison = m_reference ? TableComparison(m_table, *m_reference, m_referenceName) : TableComparison();
    emit ComparisonChanged(m_comparison.IsActive());
}

void CVelmoraDoc::OnKanjiSearch() {
    const auto answer = m_platform.RunFindDialog(m_settings.GetShowFontName());
    if (!answer) return;
    const std::string& text = answer->text;
    const SearchQuery query = ParseSearchText(text, answer->prefix);
    if (query.IsValid()) m_lastSearch = query;
    if (answer->listAll || query.form == SearchForm::Reading) {
        ShowAllOccurrences(query);
        return;
    }
    if (query.form == SearchForm::Unicode) {
        const std::vector<int> found = FindAll(query);
        if (found.empty()) {
            m_platform.ShowMessage(NotFoundMessage(query));
            return;
        }
        m_platform.ShowMessage(CellFoundMessage(m_table, found.front()));
        if (m_pFirstView) m_pFirstView->SelectCell(found.front());
        return;
    }
    // The kanji search's own forms. The dialog accepts only texts that Shift-JIS can hold.
    const int index = SearchKanji(Utf8ToCp932(text).value_or(""));
    if (index < 0) {
        m_platform.ShowMessage(KanjiNotFoundMessage(text));
        return;
    }
    if (m_pFirstView) m_pFirstView->SelectCell(index);
}

std::vector<int> CVelmoraDoc::FindAll(const SearchQuery& query) {
    static const ReadingIndex kNoReadings;
    return FindAllCells(m_table, query, query.form == SearchForm::Reading ? Readings() : kNoReadings);
}

const ReadingIndex& CVelmoraDoc::Readings() {
    if (!m_readingIndex) {
        m_platform.BeginWaitCursor();  // the dictionary may be read now
        m_readingIndex = ReadingIndex::Build(m_table, *m_converter);
        m_platform.EndWaitCursor();
    }
    return *m_readingIndex;
}

void CVelmoraDoc::ShowAllOccurrences(const SearchQuery& query) {
    const std::vector<int> found = FindAll(query);
    if (found.empty()) {
        m_platform.ShowMessage(NotFoundMessage(query));
        return;
    }
    std::vector<CellContent> cells;
    cells.reserve(found.size());
    for (int index : found) cells.push_back(DescribeCell(m_table, index));
    const std::string title =
        FormatText(LoadString(IDS_RESULT_TITLE), {query.text, static_cast<long long>(found.size())});
    const auto chosen = m_platform.RunResultListDialog(title, cells, m_settings.GetShowFontName());
    if (chosen && m_pFirstView) m_pFirstView->SelectCell(*chosen);
}

void CVelmoraDoc::OnFindNext() { FindAgain(FindDirection::Next); }

void CVelmoraDoc::OnFindPrevious() { FindAgain(FindDirection::Previous); }

void CVelmoraDoc::FindAgain(FindDirection direction) {
    if (!m_lastSearch) {
        OnKanjiSearch();
        return;
    }
    const int from = m_pFirstView ? m_pFirstView->CurrentCell() : -1;
    const int next = FindNextCell(FindAll(*m_lastSearch), from, direction);
    if (next < 0) {
        m_platform.ShowMessage(NotFoundMessage(*m_lastSearch));
    } else if (next == from) {
        m_platform.ShowMessage(NoOtherOccurrenceMessage(*m_lastSearch));
    } else if (m_pFirstView) {
        m_pFirstView->SelectCell(next);
    }
}

void CVelmoraDoc::OnGoToHostCode() {
    const int current = m_pFirstView ? m_pFirstView->CurrentCell() : -1;
    std::string initial;
    if (const int host = IndexToHostCode(current); host != 0) {
        char text[8];
        std::snprintf(text, sizeof text, "%04X", ShownHostCode(host));
        initial = text;
    }
    const auto text = m_platform.RunGoToDialog(initial);
    if (!text) return;
    const GoToTarget target = ParseGoToText(*text);
    if (target.error) {
        m_platform.ShowMessage(*target.error);
        return;
    }
    if (m_pFirstView) m_pFirstView->SelectCell(target.index);
}

int CVelmoraDoc::SearchKanji(const std::string& text) {
    const KanjiSearchResult result = FindKanji(m_table.DispTable(), m_table.DispTableSize(), text);
    if (result.index >= 0) m_platform.ShowMessage(KanjiFoundMessage(result));
    return result.index;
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
    const std::string& ini = m_places.settingsFile;
    if (!SaveEudcFontFile(ini, *chosen)) m_platform.ShowMessage(Message(IDS_EUDC_SAVE_FAILED, {ini}));
}

}  // namespace velmora
