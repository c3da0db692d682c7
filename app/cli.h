#pragma once

// The jobs of the command line that need no window and no display.

#include "app/commandline.h"

namespace velmora {

// Exit statuses of the command-line jobs.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs a job of `cl` other than Mode::Window; returns the exit status.
int RunCommandLineJob(const CommandLine& cl);

}  // namespace velmora
