#pragma once

// The program's command line, parsed without any window system.

#include <string>
#include <vector>

namespace velmora {

struct CommandLine {
    enum class Mode { Window, Help, Version, Dump, Invalid };
    Mode mode = Mode::Window;
    std::string file;   // the table file: loaded at start-up, or the one to dump
    std::string error;  // what was wrong, for Invalid
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace velmora
