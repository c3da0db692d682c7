#pragma once

// A shared library opened when it is first needed (dlopen) rather than at every
// start: the window module, the print module, and the system libraries only
// some commands use (`velmora --dump` never pays for loading the spreadsheet
// writer, ICU, FreeType or libcsv). A file that uses one of the latter
// declares the functions it calls in a struct, each member taking its type
// from the library's own header:
//
//     struct FreeType {
//         DynamicLibrary library{VELMORA_FREETYPE_SONAME};
//         VELMORA_DYNAMIC_FUNCTION(library, FT_Init_FreeType);
//     };
//
// and calls them through the process's one instance, `Opened<FreeType>()`,
// once its `library.Failure()` is empty. The members keep the names the header gives, so
// ICU's versioned names (ucnv_open → ucnv_open_72) are looked up as they are.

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

// The process's one `Api` (a struct of a library's functions, as above),
// opened on the first call.
template <class Api>
const Api& Opened() {
    static const Api api;
    return api;
}

}  // namespace velmora

#define VELMORA_DYNAMIC_NAME_TEXT(f) #f
#define VELMORA_DYNAMIC_NAME(f) VELMORA_DYNAMIC_NAME_TEXT(f)
// A member `f` pointing at the library's function `f` (its name after the
// header's own macros).
#define VELMORA_DYNAMIC_FUNCTION(library, f) \
    decltype(&::f) f = (library).Function<decltype(::f)>(VELMORA_DYNAMIC_NAME(f))
