#include "view/printing.h"

#include <dlfcn.h>

namespace velmora {

std::string WindowModuleFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&WindowModuleFolder), &info) == 0 || !info.dli_fname) return "./";
    const std::string file = info.dli_fname;
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? "./" : file.substr(0, slash + 1);
}

std::unique_ptr<Printing> LoadPrinting(const std::string& folder, std::string* path, std::string* error) {
    *path = folder + kPrintModuleName;
    // Never closed: the printer's and the dialogs' code stays for Qt's clean-up at exit.
    void* module = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = module ? reinterpret_cast<PrintModuleEntry>(::dlsym(module, kPrintModuleEntry)) : nullptr;
    if (!entry) {
        const char* reason = ::dlerror();
        *error = reason ? reason : "";
        return nullptr;
    }
    return std::unique_ptr<Printing>(entry());
}

}  // namespace velmora
