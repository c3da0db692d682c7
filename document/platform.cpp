/*
 * Walks a filter string one label and pattern at a time, accepting a last pattern that has no
 * closing bar.
 */
#include "document/platform.h"

namespace velmora {

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<FileFilter> entries;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        const auto bar = filter.find('|', pos);
        // A label with no bar after it ends the walk too, and adds no entry.
        if (bar == std::string::npos || bar == pos) break;  // "||" ends the list
        const auto end = filter.find('|', bar + 1);
        entries.push_back({filter.substr(pos, bar - pos),
                           filter.substr(bar + 1, (end == std::string::npos ? filter.size() : end) - bar - 1)});
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return entries;
}

}  // namespace velmora
