#pragma once

// The jobs of the command line that need no window and no display.

#include "app/commandline.h"
#include "core/session/tablesession.h"

#include <optional>
#include <string>

namespace velmora {

// Exit statuses of the command-line jobs.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs a job of `cl` other than Mode::Window and Mode::Pdf; returns the exit status.
int RunCommandLineJob(const CommandLine& cl);

// --report: the differences of FILE against OTHER or the standard mapping as a
// spreadsheet, or as printed pages through `writePdf` (the window module's
// painter); the statuses of diff(1): 0 none, 1 differences, 2 trouble (nothing written).
int RunReportJob(const CommandLine& cl, const TableSession::ReportPdfWriter& writePdf);

// Messages of a job go to stderr, with the line breaks a terminal wants.
class StderrSink : public MessageSink {
public:
    void ShowMessage(const Message& message) override;
};

// A message's text as a job prints it, ending in a line break; the texts it
// quotes are escaped as EscapeField does, so no control reaches the terminal
// (TableSession::TerminalText).
std::string TextOf(const Message& message);

}  // namespace velmora
