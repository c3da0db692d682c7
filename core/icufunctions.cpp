/*
 * Hands out one shared IcuFunctions, constructed on the first call.
 */
#include "core/icufunctions.h"

namespace velmora {

const IcuFunctions& Icu() {
    static const IcuFunctions icu;
    return icu;
}

}  // namespace velmora
