/*
 * Opens a shared library and looks up its functions, keeping the first failure's text for the
 * message shown to the user.
 */
#include "core/system/dynamiclibrary.h"

#include "res/strings.h"

#include <dlfcn.h>

namespace velmora {

DynamicLibrary::DynamicLibrary(const char* soname)
    : m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)), m_soname(soname) {
    if (!m_handle) {
        const char* why = ::dlerror();
        m_error = why ? why : soname;
    }
}

std::optional<Message> DynamicLibrary::Failure() const {
    if (m_error.empty()) return std::nullopt;
    Message m(IDS_LIBRARY_LOAD_FAILED, {m_soname});
    m.detail = m_error;
    return m;
}

void* DynamicLibrary::Symbol(const char* name) {
    if (!m_handle) return nullptr;
    ::dlerror();
    // The loader's error state was cleared just above, so a text read after this lookup belongs to
    // it and not to an earlier call.
    void* found = ::dlsym(m_handle, name);
    if (!found && m_error.empty()) {
        const char* why = ::dlerror();
        m_error = why ? why : m_soname + ": " + name;
    }
    return found;
}

}  // namespace velmora
