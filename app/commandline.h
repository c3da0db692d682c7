#pragma once

// The program's command line, parsed without any window system.

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct CommandLine {
    enum class Mode { Window, Help, Version, Dump, Find, Reading, Pdf, Diff, Invalid };
    Mode mode = Mode::Window;
    std::string file;   // the table file: loaded at start-up, or the one a job reads
    std::string value;  // the text of --find, the host code of --reading, the output of --pdf
    std::optional<std::string> other;  // the table --diff compares FILE with; none: the standard mapping
    std::string error;  // what was wrong, for Invalid
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace velmora
