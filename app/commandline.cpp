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
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        } else if (arg == "--dump" || arg == "--find" || arg == "--reading" || arg == "--pdf" || arg == "--find-all" ||
                   arg == "--goto") {
            if (cl.mode != CommandLine::Mode::Window) return invalid(arg);
            cl.mode = arg == "--dump"       ? CommandLine::Mode::Dump
                      : arg == "--find"     ? CommandLine::Mode::Find
                      : arg == "--pdf"      ? CommandLine::Mode::Pdf
                      : arg == "--find-all" ? CommandLine::Mode::FindAll
                      : arg == "--goto"     ? CommandLine::Mode::GoTo
                                            : CommandLine::Mode::Reading;
            if (cl.mode != CommandLine::Mode::Dump) {
                if (i + 1 == args.size()) return invalid(arg);
                cl.value = args[++i];
            }
        } else {
            return invalid(arg);
        }
    }
    if (files.size() > 1) return invalid(files[1]);
    if (cl.mode != CommandLine::Mode::Window && files.empty()) return invalid("FILE");
    if (!files.empty()) cl.file = files.front();
    return cl;
}

}  // namespace velmora
