#pragma once

#include "app/commandline.h"

namespace velmora {

// `velmora --pdf OUT FILE [--compare [OTHER]]`: loads FILE and writes every
// page to OUT (A4), with no window and no display; compared with OTHER (else
// the standard mapping), the pages mark the cells that differ as the window's
// print does. Returns the exit status.
int RunPdfJob(int& argc, char** argv, const CommandLine& cl);

// `velmora --report OUT.pdf FILE [OTHER]`: the differences' report as printed
// pages, with no window and no display; the statuses of RunReportJob.
int RunReportPdfJob(int& argc, char** argv, const CommandLine& cl);

}  // namespace velmora
