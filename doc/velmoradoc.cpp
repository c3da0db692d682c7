/*
 * Loads a table file and passes the outcome to the views and the window. OnTblFileLoad only finds
 * a path through the open dialog; LoadFile does the reading, with the wait cursor around it, and
 * can be called directly with a known path.
 */
#include "doc/velmoradoc.h"

#include "res/strings.h"

namespace velmora {

CVelmoraDoc::CVelmoraDoc(const Settings& settings, std::string programDir, Platform& platform,
                         QObject* parent)
    : QObject(parent), m_settings(settings), m_programDir(std::move(programDir)), m_platform(platform) {}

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
    // OpenFailed sends no signal at all, while IoError still announces whether a table is held but
    // leaves the views and the caption as they were.
    if (result == LoadResult::OpenFailed) return;
    emit TableStateChanged(m_table.HasTable());
    if (result == LoadResult::IoError) return;
    emit UpdateAllViews();
    m_platform.SetCaption(path);
}

}  // namespace velmora
