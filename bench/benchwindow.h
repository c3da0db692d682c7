#pragma once

// Shared by the window benchmarks: a platform that shows nothing (a message
// would mean the run went wrong, so it aborts).

#include "bench/scratchdir.h"
#include "document/platform.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace velmora::bench {

class SilentPlatform : public Platform {
public:
    void ShowMessage(const Message&) override { std::abort(); }
    std::optional<std::string> RunOpenFileDialog(const OpenFileRequest&) override { return std::nullopt; }
    std::optional<SaveFileChoice> RunSaveFileDialog(const SaveFileRequest&) override { return std::nullopt; }
    std::optional<FindAnswer> RunFindDialog(const std::string&) override { return std::nullopt; }
    std::optional<GoToTarget> RunGoToDialog(const std::string&) override { return std::nullopt; }
    std::optional<ListChoice> RunResultListDialog(const std::string&, const std::vector<CellContent>&,
                                                  const std::string&) override {
        return std::nullopt;
    }
    void SetCaption(const std::string&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

}  // namespace velmora::bench
