// A table's history on random bytes: every line that reads as an entry
// writes back to a line that reads as the same entry, the chain breaks at a
// line of the text or nowhere, the proof names a fault whenever it breaks,
// and --log's lines hold no control but their tabs and line breaks.

#include "core/history/historyfile.h"
#include "core/history/historylog.h"
#include "fuzz/fuzzutil.h"

#include <algorithm>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HistoryRead read = ParseHistory(text);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                       (text.empty() || text.back() == '\n' ? 0 : 1);
    if (read.entries.size() > lines || static_cast<std::size_t>(read.brokenLine) > lines) __builtin_trap();
    for (const HistoryEntry& entry : read.entries) {
        const std::string line = HistoryLine(entry);
        if (line.find('\n') != std::string::npos) __builtin_trap();
        const auto again = ParseHistoryLine(line);
        if (!again || !(*again == entry)) __builtin_trap();
    }
    const HistoryProof proof = ProveHistory(read, FileDigest{0, kNoPreviousLine});
    if (read.brokenLine != 0 && proof.fault != HistoryFault::LineChanged) __builtin_trap();
    fuzz::Keep(proof.FaultMessage("T.TBL"));
    for (const std::optional<int> host : {std::optional<int>(), std::optional<int>(0x4F58)}) {
        const std::string log = HistoryLogLines(read.entries, host);
        for (const char c : log)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') __builtin_trap();
    }
    return 0;
}
