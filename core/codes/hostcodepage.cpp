/*
 * Ties each host code page to its iconv name, its ICU name and its index, and finds a page from
 * its number as text.
 */
#include "core/codes/hostcodepage.h"

namespace velmora {

std::optional<HostCodePage> ParseHostCodePage(std::string_view text) {
    for (const HostCodePage page : kHostCodePages) {
        // Every name IconvName returns must keep its three-letter prefix: "IBM1390" is compared
        // here as "1390".
        const char* name = IconvName(page) + 3;  // the number after "IBM"
        if (text == name) return page;
    }
    return std::nullopt;
}

const char* IconvName(HostCodePage page) {
    switch (page) {
        case HostCodePage::Ibm930: return "IBM930";
        case HostCodePage::Ibm939: return "IBM939";
        case HostCodePage::Ibm1390: return "IBM1390";
        case HostCodePage::Ibm1399: return "IBM1399";
    }
    // Reached only by a value that is no enumerator.
    return "IBM939";
}

const char* IcuName(HostCodePage page) {
    switch (page) {
        case HostCodePage::Ibm930: return "ibm-930";
        case HostCodePage::Ibm939: return "ibm-939";
        case HostCodePage::Ibm1390: return "ibm-1390";
        case HostCodePage::Ibm1399: return "ibm-1399";
    }
    return "ibm-939";
}

int CodePageIndex(HostCodePage page) {
    // HostSingleBytes uses this index in arrays of four, so a fifth page changes this bound and
    // those arrays together.
    for (int i = 0; i < 4; ++i)
        if (kHostCodePages[i] == page) return i;
    return 1;
}

}  // namespace velmora
