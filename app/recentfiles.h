#pragma once

// The file menu's list of recent tables: the newest first, each once, at most
// kRecentFileCount of them.

#include "res/resource.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velmora {

// `list` with `path` first (moved there when it was in it already), cut to the newest kRecentFileCount.
inline std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    if (list.size() > static_cast<std::size_t>(kRecentFileCount)) list.resize(kRecentFileCount);
    return list;
}

// `list` without `path`.
inline std::vector<std::string> WithoutRecentFile(std::vector<std::string> list, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    return list;
}

// A list as read from the state file: empty entries dropped, each path once, at most kRecentFileCount.
inline std::vector<std::string> CleanRecentFiles(const std::vector<std::string>& read) {
    std::vector<std::string> list;
    for (const std::string& path : read)
        if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end() &&
            list.size() < static_cast<std::size_t>(kRecentFileCount))
            list.push_back(path);
    return list;
}

}  // namespace velmora
