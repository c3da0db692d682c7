#pragma once

#include "app/commandline.h"

namespace velmora {

// `velmora --pdf OUT FILE`: loads FILE and writes every page to OUT (A4), with
// no window and no display. Returns the exit status.
int RunPdfJob(int& argc, char** argv, const CommandLine& cl);

}  // namespace velmora
