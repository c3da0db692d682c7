// The print module's entry point (view/printing.h).

#include "view/qtprinting.h"

extern "C" __attribute__((visibility("default"))) velmora::Printing* velmora_print_create() {
    return new velmora::QtPrinting();
}
