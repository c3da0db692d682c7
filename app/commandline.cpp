#include "app/commandline.h"

namespace velmora {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    auto invalid = [&cl](std::string why) {
        cl.mode = CommandLine::Mode::Invalid;
        cl.error = std::move(why);
        return cl;
    };
    std::vector<std::string> files;
    bool optionsEnded = false;
    bool dump = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.mode = CommandLine::Mode::Help;
            return cl;
        } else if (arg == "--version") {
            cl.mode = CommandLine::Mode::Version;
            return cl;
        } else if (arg == "--dump") {
            if (dump) return invalid(arg);
            dump = true;
        } else {
            return invalid(arg);
        }
    }
    if (files.size() > 1) return invalid(files[1]);
    if (dump) {
        if (files.empty()) return invalid("--dump");
        cl.mode = CommandLine::Mode::Dump;
    }
    if (!files.empty()) cl.file = files.front();
    return cl;
}

}  // namespace velmora
