#include "app/windowmodule.h"

#include "app/cli.h"
#include "core/settings/userplaces.h"
#include "core/system/dynamiclibrary.h"
#include "core/system/message.h"
#include "res/strings.h"

#include <unistd.h>
#include <string>
#include <type_traits>

#ifndef VELMORA_INSTALL_MODULEDIR
#error "VELMORA_INSTALL_MODULEDIR: where the package installs the window module, set by the build"
#endif

namespace velmora {

std::optional<Message> ProgramDirRefusal(const CommandLine& cl, const std::string& link) {
    if (cl.mode == CommandLine::Mode::Help || cl.mode == CommandLine::Mode::Invalid) return std::nullopt;
    if (ProgramDirOf(link)) return std::nullopt;
    return ProgramDirUnknown(link);
}

std::optional<std::string> FindWindowModule(const std::string& programDir, const std::string& installDir) {
    // A copy of the program finds its module beside it; the installed program, in its library folder.
    for (std::string path : {programDir + kWindowModuleName, installDir + "/" + kWindowModuleName})
        if (::access(path.c_str(), F_OK) == 0) return path;
    return std::nullopt;
}

Message WindowModuleMissing(const std::string& installDir) {
    return Message(IDS_WINDOW_NOT_INSTALLED, {installDir + "/" + kWindowModuleName});
}

int RunWindowModule(int argc, char** argv, const CommandLine& cl) {
    if (const auto refused = ProgramDirRefusal(cl)) {
        StderrSink().ShowMessage(*refused);
        return kExitUsage;
    }
    // A report's status 1 says "differences": its trouble is 2, as every other fault of it.
    const int failed = cl.mode == CommandLine::Mode::Report ? kExitUsage : kExitFailed;
    const auto path = FindWindowModule(*ProgramDir(), VELMORA_INSTALL_MODULEDIR);
    if (!path) {
        StderrSink().ShowMessage(WindowModuleMissing(VELMORA_INSTALL_MODULEDIR));
        return failed;
    }
    DynamicLibrary module(path->c_str());
    const auto entry = module.Function<std::remove_pointer_t<WindowModuleEntry>>(kWindowModuleEntry);
    if (!entry) {
        StderrSink().ShowMessage(Message(IDS_WINDOW_MODULE_FAILED, {*path, module.Error()}));
        return failed;
    }
    // The module stays loaded to the end: Qt's clean-up runs at exit.
    return entry(argc, argv, cl);
}

}  // namespace velmora
