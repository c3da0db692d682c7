#include "core/system/optionalformats.h"

#include "core/system/dynamiclibrary.h"
#include "res/strings.h"

#include <dlfcn.h>
#include <optional>
#include <string>
#include <type_traits>

namespace velmora {
namespace {

// The folder of the core's own library, with its slash: the modules lie
// beside it. None when the loader cannot say: the module is then not opened
// at all, never looked for in the current folder.
std::optional<std::string> CoreFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&CoreFolder), &info) == 0 || !info.dli_fname) return std::nullopt;
    const std::string file = info.dli_fname;
    const auto slash = file.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return file.substr(0, slash + 1);
}

std::variant<const OptionalFormats*, Message> OpenFormats() {
    const auto folder = CoreFolder();
    if (!folder) {
        Message failed(IDS_LIBRARY_LOAD_FAILED, {std::string(kFormatsModuleName)});
        failed.detail = "the folder of libvelmora-core.so is unknown";
        return failed;
    }
    const std::string path = *folder + kFormatsModuleName;
    DynamicLibrary module(path.c_str());  // never closed
    const auto entry = module.Function<std::remove_pointer_t<FormatsModuleEntry>>(kFormatsModuleEntry);
    if (!entry) return *module.Failure();
    return entry();
}

}  // namespace

const std::variant<const OptionalFormats*, Message>& Formats() {
    static const std::variant<const OptionalFormats*, Message> formats = OpenFormats();
    return formats;
}

}  // namespace velmora
