#include "document/velmoradoc.h"

#include "core/cellcontent.h"
#include "core/cp932.h"
#include "core/gotohostcode.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "res/strings.h"

#include <cstdio>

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
    m_readingIndex.reset();
    emit TableStateChanged(m_table.HasTable());
    if (result == LoadResult::IoError) return;
    emit UpdateAllViews();
    m_platform.SetCaption(path);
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

}  // namespace velmora
