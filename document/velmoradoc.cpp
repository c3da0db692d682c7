#include "document/velmoradoc.h"

#include "core/cp932.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "res/strings.h"

namespace velmora {

CVelmoraDoc::CVelmoraDoc(const Settings& settings, UserPlaces places, Platform& platform, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_places(std::move(places)),
      m_platform(platform),
      m_converter(std::make_unique<KanjidicConverter>(settings.GetKanjidicFile())) {}

void CVelmoraDoc::OnTblFileLoad() {
    // The next dialog starts where the last chosen file was.
    const std::string& previous = m_table.TblFilePath();
    const auto slash = previous.rfind('/');
    OpenFileRequest request{LoadString(IDS_LOAD_DIALOG_TITLE), ParseFileFilter(LoadString(IDS_LOAD_DIALOG_FILTER)),
                            previous, slash == std::string::npos ? previous : previous.substr(slash + 1)};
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
    emit TableStateChanged(m_table.HasTable());
    if (result == LoadResult::IoError) return;
    emit UpdateAllViews();
    m_platform.SetCaption(m_table.TblFilePath());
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
