// The difference lines of --apply on random bytes, applied to a table: every
// line read is a host code of the file, named once, every line is applied, in
// place or a conflict, and a conflict prints as one line with nothing a
// terminal would take as a control. Reading never holds much more memory than
// its input, nor more than a whole table's difference, whatever the input.

#include "core/review/diffapply.h"
#include "core/table/hostcodetable.h"
#include "fuzz/fuzzutil.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <vector>

#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define VELMORA_WATCH_HEAP 1
#endif

using namespace velmora;

namespace {

// The heap the reading holds at most: a few times its input over what any
// reading takes (the codec's state, a host code's line numbers), and never
// more than the lines of every host code at their longest, with the growth
// of their vector.
constexpr std::size_t kHeapPerInputByte = 16;
constexpr std::size_t kHeapBase = 256 << 10;
constexpr std::size_t kHeapCeiling = 8u << 20;

#ifdef VELMORA_WATCH_HEAP
// The bytes allocated since Watch() and not freed, and the most there were.
std::atomic<bool> g_watching{false};
std::atomic<long long> g_live{0}, g_peak{0};

void OnMalloc(const volatile void*, std::size_t size) {
    if (!g_watching.load(std::memory_order_relaxed)) return;
    const long long live = g_live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {}
}

void OnFree(const volatile void* p) {
    if (p && g_watching.load(std::memory_order_relaxed))
        g_live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
}

void Watch() {
    g_live = 0;
    g_peak = 0;
    g_watching = true;
}

std::size_t StopWatching() {
    g_watching = false;
    return static_cast<std::size_t>(std::max(0LL, g_peak.load()));
}
#else
void Watch() {}
std::size_t StopWatching() { return 0; }
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef VELMORA_WATCH_HEAP
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Watch();
    auto read = ReadDiffLines(text);
    const std::size_t peak = StopWatching();
    if (peak > std::min(kHeapBase + kHeapPerInputByte * size, kHeapCeiling)) __builtin_trap();
    if (const auto* bad = std::get_if<Message>(&read)) {
        fuzz::NullSink().ShowMessage(*bad);
        return 0;
    }
    const auto& lines = std::get<std::vector<DiffLine>>(read);
    std::bitset<0x10000> named;
    for (const DiffLine& line : lines) {
        if (!IsFileHostCode(line.hostCode) || line.line < 1 || line.text.size() > kMaxDiffLineLength) __builtin_trap();
        if (named.test(static_cast<std::size_t>(line.hostCode))) __builtin_trap();  // a host code given twice
        named.set(static_cast<std::size_t>(line.hostCode));
    }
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
