/*
 * Finds the folder of the binary that holds this code, and loads the print module from a folder
 * the caller gives to create its Printing object.
 */
#include "view/printing.h"

#include "core/system/dynamiclibrary.h"

#include <dlfcn.h>
#include <type_traits>

namespace velmora {

std::string WindowModuleFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&WindowModuleFolder), &info) == 0 || !info.dli_fname) return "./";
    const std::string file = info.dli_fname;
    const auto slash = file.rfind('/');
    // The slash stays: "/opt/app/a.so" gives "/opt/app/", because LoadPrinting appends the
    // module's name with no separator of its own.
    return slash == std::string::npos ? "./" : file.substr(0, slash + 1);
}

std::unique_ptr<Printing> LoadPrinting(const std::string& folder, std::string* path, std::string* error) {
    *path = folder + kPrintModuleName;
    // Never closed: the printer's and the dialogs' code stays for Qt's clean-up at exit.
    DynamicLibrary module(path->c_str());
    const auto entry = module.Function<std::remove_pointer_t<PrintModuleEntry>>(kPrintModuleEntry);
    if (!entry) {
        *error = module.Error();
        return nullptr;
    }
    return std::unique_ptr<Printing>(entry());
}

}  // namespace velmora
