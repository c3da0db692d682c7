#pragma once

// A shared library opened when it is first needed (dlopen) rather than at every
// start: the window module, the print module and the module of the optional
// formats (core/system/optionalformats.h). The libraries only some commands use
// are linked into that module as any program links them, so the package's
// dependencies name them with their versions.

#include "core/system/message.h"

#include <optional>
#include <string>

namespace velmora {

class DynamicLibrary {
public:
    // Opens `soname` for this process (never closed again).
    explicit DynamicLibrary(const char* soname);
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The function `name`, or nullptr (then Error() says why).
    template <class F>
    F* Function(const char* name) {
        return reinterpret_cast<F*>(Symbol(name));
    }

    // Empty while the library and every function asked of it were found; else
    // the loader's first complaint.
    const std::string& Error() const { return m_error; }
    const std::string& Soname() const { return m_soname; }
    // The message saying that the library cannot be used, and why; none while it can.
    std::optional<Message> Failure() const;

private:
    void* Symbol(const char* name);

    void* m_handle = nullptr;
    std::string m_soname;
    std::string m_error;
};

}  // namespace velmora
