#pragma once

// The program's command line, parsed without any window system.

#include <string>
#include <vector>

namespace velmora {

struct CommandLine {
    enum class Mode { Window, Help, Version, Dump, Find, Reading, Pdf, FindAll, GoTo, Invalid };
    Mode mode = Mode::Window;
    std::string file;   // the table file: loaded at start-up, or the one a job reads
    std::string value;  // the text of --find and --find-all, the host code of --reading and --goto, the output of --pdf
    std::string error;  // what was wrong, for Invalid
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace velmora
