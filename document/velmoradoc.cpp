#include "document/velmoradoc.h"

#include "core/cp932.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "core/standardmapping.h"
#include "res/strings.h"

namespace velmora {

CVelmoraDoc::CVelmoraDoc(const Settings& settings, std::string programDir, Platform& platform,
                         QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_programDir(std::move(programDir)),
      m_platform(platform),
      m_converter(std::make_unique<KanjidicConverter>()) {}

void CVelmoraDoc::OnTblFileLoad() {
    // The next dialog starts where the last chosen file was.
    const std::string& previous = m_table.TblFilePath();
    const auto slash = previous.rfind('/');
    OpenFileRequest request{LoadString(IDS_LOAD_DIALOG_TITLE), ParseFileFilter(LoadString(IDS_LOAD_DIALOG_FILTER)),
                            previous, slash == std::string::npos ? previous : previous.substr(slash + 1)};
    if (const auto chosen = m_platform.RunOpenFileDialog(request)) LoadFile(*chosen);
}

void CVelmoraDoc::LoadFile(const std::string& path) {
    m_platform.BeginWaitCursor();
    const LoadResult result = m_table.LoadTblFile(path, m_settings.GetHostCodeTblFileSize(),
                                                  m_programDir + kTempTblName, m_platform);
    m_platform.EndWaitCursor();
    if (result == LoadResult::OpenFailed) return;
    if (IsComparing()) Recompare();
    emit TableStateChanged(m_table.HasTable());
    if (result == LoadResult::IoError) return;
    emit UpdateAllViews();
    m_platform.SetCaption(path);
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
    const auto text = m_platform.RunFindDialog(m_settings.GetShowFontName());
    if (!text) return;
    // The dialog accepts only texts that Shift-JIS can hold.
    const int index = SearchKanji(Utf8ToCp932(*text).value_or(""));
    if (index < 0) {
        m_platform.ShowMessage(KanjiNotFoundMessage(*text));
        return;
    }
    if (m_pFirstView) m_pFirstView->SelectCell(index);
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

}  // namespace velmora
