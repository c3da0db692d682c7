#include "core/system/optionalformats.h"

#include "core/system/dynamiclibrary.h"

#include <dlfcn.h>
#include <type_traits>

namespace velmora {
namespace {

// The folder of the core's own library, with its slash: the modules lie beside it.
std::string CoreFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&CoreFolder), &info) == 0 || !info.dli_fname) return "./";
    const std::string file = info.dli_fname;
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? "./" : file.substr(0, slash + 1);
}

std::variant<const OptionalFormats*, Message> OpenFormats() {
    const std::string path = CoreFolder() + kFormatsModuleName;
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
