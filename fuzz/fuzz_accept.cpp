// The accepted findings' lines of --check on random bytes: every line read is
// a host code of the file and a kind, in the order of the text; a bad line's
// message has nothing a terminal would take as a control; matching them
// against findings accepts only what a line names, and a stale line is one of
// the lines read.

#include "core/review/acceptlist.h"
#include "fuzz/fuzzutil.h"

#include <string_view>
#include <vector>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = ReadAcceptLines(text);
    if (const auto* bad = std::get_if<Message>(&read)) {
        const std::string said = FormatMessageText(*bad);
        for (const char c : said) {
            const auto b = static_cast<unsigned char>(c);
            if ((b < 0x20 && b != '\r' && b != '\n') || b == 0x7F) __builtin_trap();
        }
        return 0;
    }
    const auto& lines = std::get<std::vector<AcceptedLine>>(read);
    int last = 0;
    for (const AcceptedLine& line : lines) {
        if (!IsFileHostCode(line.hostCode) || line.line <= last) __builtin_trap();
        if (static_cast<std::size_t>(line.kind) >= kFindingKindCount) __builtin_trap();
        last = line.line;
    }
    // Findings at some of the lines' host codes, of another kind at others.
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto kind = i % 3 == 2 ? FindingKind::Undecodable : lines[i].kind;
        findings.push_back({lines[i].hostCode, kind, 0x889F});
    }
    const AcceptMatch match = MatchAccepted(findings, lines);
    if (match.accepted.size() != findings.size() || match.stale.size() > lines.size()) __builtin_trap();
    std::size_t open = 0;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (i % 3 != 2 && !match.accepted[i]) __builtin_trap();  // its own line accepts it
        open += match.accepted[i] ? 0 : 1;
    }
    if (open != match.open) __builtin_trap();
    return 0;
}
