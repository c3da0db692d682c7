#include "document/velmoradoc.h"

#include "core/cp932.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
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

CVelmoraDoc::CVelmoraDoc(const Settings& settings, std::string programDir, Platform& platform,
                         QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_programDir(std::move(programDir)),
      m_platform(platform),
      m_converter(std::make_unique<KanjidicConverter>()),
      m_strEudcFontFile(settings.GetEudcFontFile()) {}

void CVelmoraDoc::OnTblFileLoad() {
    // The next dialog starts where the last chosen file was.
    const OpenFileRequest request = RequestFrom(IDS_LOAD_DIALOG_TITLE, IDS_LOAD_DIALOG_FILTER, m_table.TblFilePath());
    if (const auto chosen = m_platform.RunOpenFileDialog(request)) LoadFile(*chosen);
}

void CVelmoraDoc::LoadFile(const std::string& path) {
    m_platform.BeginWaitCursor();
    const LoadResult result = m_table.LoadTblFile(path, m_settings.GetHostCodeTblFileSize(),
                                                  m_programDir + kTempTblName, m_platform);
    m_platform.EndWaitCursor();
    if (result == LoadResult::OpenFailed) return;
    emit TableStateChanged(m_table.HasTable());
    if (result == LoadResult::IoError) return;
    emit UpdateAllViews();
    m_platform.SetCaption(path);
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

void CVelmoraDoc::OnEudcFontSelect() {
    const auto chosen = m_platform.RunOpenFileDialog(
        RequestFrom(IDS_EUDC_DIALOG_TITLE, IDS_EUDC_DIALOG_FILTER, m_strEudcFontFile));
    if (!chosen || !m_pFirstView || !m_pFirstView->UseEudcFontFile(*chosen)) return;
    m_strEudcFontFile = *chosen;
    const std::string ini = m_programDir + kSettingsFileName;
    if (!SaveEudcFontFile(ini, *chosen)) m_platform.ShowMessage(Message(IDS_EUDC_SAVE_FAILED, {ini}));
}

}  // namespace velmora
