#pragma once

// The window program and --pdf live in a module of their own, loaded only
// when one of them is asked for: every other form of the command line runs
// without loading Qt.

#include "app/commandline.h"
#include "core/settings/userplaces.h"
#include "core/system/message.h"

#include <optional>
#include <string>

namespace velmora {

// The module's file name, and the entry point it exports.
inline constexpr const char* kWindowModuleName = "velmora-window.so";
inline constexpr const char* kWindowModuleEntry = "velmora_window_main";

// The signature of that entry point: the program's own argc and argv, and the
// command line it has parsed (the language of the texts is set already: the
// module shares the program's core).
using WindowModuleEntry = int (*)(int argc, char** argv, const CommandLine& cl);

// Loads the module (beside the program, else where the package installs it)
// and runs its entry point; the exit status, or a message on stderr and
// status 1 when the module is in neither place (the package velmora-cli
// installed without velmora: WindowModuleMissing) or cannot be loaded
// (status 2 when the program's folder is unknown: see ProgramDirRefusal).
int RunWindowModule(int argc, char** argv, const CommandLine& cl);

// The window module's file: beside the program in `programDir` (a copy of
// the program, "/" at its end), else in `installDir`, the package's folder;
// nullopt when neither has it.
std::optional<std::string> FindWindowModule(const std::string& programDir, const std::string& installDir);

// What the program says when FindWindowModule finds no module: the package's
// module `installDir`/velmora-window.so is not installed, the window and --pdf
// come with the package velmora, the other forms work without it.
Message WindowModuleMissing(const std::string& installDir);

// Every form but the usage and a wrong command line needs the program's
// folder: the window module lies beside the program, and so does the settings
// file of a portable copy. The message for `cl` when it needs the folder and
// the link `link` (the kernel's link to the executable) cannot name it;
// nothing otherwise. The program then stops with status 2.
std::optional<Message> ProgramDirRefusal(const CommandLine& cl, const std::string& link = kProgramLink);

}  // namespace velmora
