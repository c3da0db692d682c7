#include "app/pdfjob.h"

#include "app/cli.h"
#include "qtsupport/qtresources.h"
#include "qtsupport/userfont.h"
#include "res/strings.h"
#include "view/pagepainter.h"
#include "view/reportpainter.h"

#include <QGuiApplication>

#include <cstdlib>
#include <ctime>

namespace velmora {

int RunReportPdfJob(int& argc, char** argv, const CommandLine& cl) {
    // Fonts and painting only: no display is needed, whatever the environment says.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();
    return RunReportJob(cl, [](const TableSession& session, const DiffReport& report, const std::string& path) {
        // A user font that does not load is reported; the pages are written without it.
        const Settings& settings = session.GetSettings();
        StderrSink sink;
        std::unique_ptr<UserFont> userFont;
        if (!settings.GetEudcFontFile().empty()) userFont = UserFont::Load(settings.GetEudcFontFile(), sink);
        return SaveReportPdf(report, path, session.Table().TblFilePath(), settings.GetShowFontName(), userFont.get());
    });
}

int RunPdfJob(int& argc, char** argv, const CommandLine& cl) {
    // Fonts and painting only: no display is needed, whatever the environment says.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();

    StderrSink sink;
    auto session = TableSession::LoadForJob(cl.file, sink);
    if (!session) return kExitFailed;
    // --compare: the pages mark the cells that differ and name the reference and the counts.
    if (cl.codePage) session->SetCodePage(static_cast<HostCodePage>(*cl.codePage));
    if (cl.compare && !(cl.other ? session->CompareWithFile(*cl.other, sink) : session->CompareWithStandard(sink)))
        return kExitFailed;
    const Settings& settings = session->GetSettings();
    const HostCodeTable& table = session->Table();

    // A user font that does not load is reported; the pages are written without it.
    std::unique_ptr<UserFont> userFont;
    if (!settings.GetEudcFontFile().empty()) userFont = UserFont::Load(settings.GetEudcFontFile(), sink);

    // OUT keeps its bytes: a name that is not UTF-8 never passes through a QString.
    std::string error;
    PagePainter pages(table, settings.GetShowFontName(), cl.compare ? &session->Comparison() : nullptr, userFont.get());
    pages.SetReport(session->ReportFacts(), std::time(nullptr));
    if (!ExportPdf(pages, cl.value, QString::fromStdString(session->DocumentName()), &error)) {
        sink.ShowMessage(Message(IDS_PDF_WRITE_FAILED, {cl.value, error}));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace velmora
