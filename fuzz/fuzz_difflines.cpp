// The difference lines of --apply on random bytes, applied to a table: every
// line read is a host code of the file, every line is applied, in place or a
// conflict, and a conflict prints as one line with nothing a terminal would
// take as a control.

#include "core/review/diffapply.h"
#include "core/table/hostcodetable.h"
#include "fuzz/fuzzutil.h"

#include <vector>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = ReadDiffLines(text);
    if (const auto* bad = std::get_if<Message>(&read)) {
        fuzz::NullSink().ShowMessage(*bad);
        return 0;
    }
    const auto& lines = std::get<std::vector<DiffLine>>(read);
    for (const DiffLine& line : lines)
        if (!IsFileHostCode(line.hostCode) || line.line < 1) __builtin_trap();
    // A short table, so that some host codes are not in it.
    static const std::vector<std::uint8_t> bytes(20000, 0x88);
    for (const bool force : {false, true}) {
        HostCodeTable table;
        if (!table.BuildDisplayTable(bytes.data(), bytes.size(), static_cast<int>(bytes.size()))) return 0;
        const ApplyOutcome outcome = ApplyDiff(table, lines, force);
        // A forced conflict is applied too.
        const std::size_t handled = outcome.applied + outcome.inPlace + (force ? 0 : outcome.conflicts.size());
        if (handled > lines.size() || outcome.inPlace + outcome.conflicts.size() > lines.size()) __builtin_trap();
        if (!force && !outcome.conflicts.empty() && outcome.applied != 0) __builtin_trap();
        for (const ApplyConflict& conflict : outcome.conflicts) {
            const std::string printed = ConflictLine(conflict);
            for (std::size_t i = 0; i < printed.size(); ++i) {
                const auto c = static_cast<unsigned char>(printed[i]);
                if ((c < 0x20 && c != '\t' && !(c == '\n' && i + 1 == printed.size())) || c == 0x7F) __builtin_trap();
            }
        }
    }
    return 0;
}
