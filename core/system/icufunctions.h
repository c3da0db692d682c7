#pragma once

// The functions of ICU's C API the standard mapping and the converter source
// use, from ICU opened when one of them is first asked for (see
// core/system/dynamiclibrary.h).

#include "core/system/dynamiclibrary.h"

#include <unicode/ucnv.h>
#include <unicode/uset.h>

namespace velmora {

struct IcuFunctions {
    DynamicLibrary library{VELMORA_ICUUC_SONAME};
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_open);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_close);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_reset);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_resetToUnicode);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_resetFromUnicode);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_setToUCallBack);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_setFromUCallBack);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_setFallback);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_toUChars);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_fromUChars);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_getUnicodeSet);
    VELMORA_DYNAMIC_FUNCTION(library, ucnv_getAlias);
    VELMORA_DYNAMIC_FUNCTION(library, UCNV_TO_U_CALLBACK_STOP);
    VELMORA_DYNAMIC_FUNCTION(library, UCNV_FROM_U_CALLBACK_STOP);
    VELMORA_DYNAMIC_FUNCTION(library, uset_openEmpty);
    VELMORA_DYNAMIC_FUNCTION(library, uset_close);
    VELMORA_DYNAMIC_FUNCTION(library, uset_removeAll);
    VELMORA_DYNAMIC_FUNCTION(library, uset_size);
    VELMORA_DYNAMIC_FUNCTION(library, uset_charAt);
};

// ICU's functions, opened on the first call (once per process); check
// `library.Failure()` before calling any.
inline const IcuFunctions& Icu() { return Opened<IcuFunctions>(); }

}  // namespace velmora
