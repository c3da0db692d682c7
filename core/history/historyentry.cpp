/*
 * Turns a history entry into one line of JSON and back, and starts new entries from the running
 * process. HistoryLine and ParseHistoryLine have to agree on the key names, on four upper-case hex
 * digits for a code and on lower-case digests, because a line the parser turns down counts as a
 * break in the chain. Parsing is all or nothing: one missing or ill-typed field gives no entry.
 * NewHistoryEntry fills in who, where and when, and leaves the command, reason, sizes and digests
 * to its caller.
 */
#include "core/history/historyentry.h"

#include "core/system/sha256.h"
#include "res/version.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace velmora {
namespace {

using Json = nlohmann::json;

std::string CodeText(int code) {
    char text[8];
    // The mask keeps the text at exactly four digits, the one length ParseCode takes: 0x41 becomes
    // "0041".
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code) & 0xFFFF);
    return text;
}

// Exactly four hex digits.
std::optional<int> ParseCode(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() != 4) return std::nullopt;
    int code = 0;
    for (const char c : text) {
        // Lower-case a to f are refused, as CodeText writes upper case.
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1A2B" goes 0x1, 0x1A, 0x1A2, 0x1A2B.
        code = code << 4 | digit;
    }
    return code;
}

bool IsDigest(const std::string& text) {
    // Upper-case digits fail here because digests are later compared as plain strings, where case
    // would make equal digests differ.
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// How a conflict was resolved: ours, theirs, base, a PC code, or left unresolved (ours kept).
bool IsTook(const std::string& took) {
    return took == "ours" || took == "theirs" || took == "base" || took == "unresolved" ||
           ParseCode(Json(took)).has_value();
}

}  // namespace

// Computed at run time, so static initialisers in other source files must not count on it being
// set.
const std::string kNoPreviousLine = Sha256Hex("");

std::string HistoryLine(const HistoryEntry& entry) {
    Json changes = Json::array();
    for (const HistoryChange& change : entry.changes)
        changes.push_back(
            {{"host", CodeText(change.hostCode)}, {"old", CodeText(change.before)}, {"new", CodeText(change.after)}});
    // A list of pairs that each begin with a string becomes a JSON object. Its keys are written in
    // sorted order, not in the order given here.
    Json line = {{"time", entry.time},
                 {"user", entry.user},
                 {"uid", entry.uid},
                 {"machine", entry.machine},
                 {"program", entry.program},
                 {"version", entry.version},
                 {"command", entry.command},
                 {"size_before", entry.sizeBefore},
                 {"sha256_before", entry.sha256Before},
                 {"size_after", entry.sizeAfter},
                 {"sha256_after", entry.sha256After},
                 {"reason", entry.reason},
                 {"changes", std::move(changes)},
                 {"previous", entry.previousLine}};
    if (entry.previousNotCompleted) line["previous_not_completed"] = true;
    // The key is left out when there is nothing to list, and the parser reads its absence as an
    // empty list.
    if (!entry.resolved.empty()) {
        Json resolved = Json::array();
        for (const HistoryResolution& r : entry.resolved)
            resolved.push_back({{"host", CodeText(r.hostCode)}, {"took", r.took}});
        line["resolved"] = std::move(resolved);
    }
    // Texts that are not UTF-8 are written with U+FFFD, never refused: the record is kept.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<HistoryEntry> ParseHistoryLine(std::string_view line) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    HistoryEntry entry;
    const auto text = [&json](const char* key, std::string& to) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return false;
        to = it->get<std::string>();
        return true;
    };
    const auto number = [&json](const char* key, unsigned long long& to) {
        const auto it = json.find(key);
        // Negative numbers and fractions are refused too, so the value read always fits the
        // unsigned field.
        if (it == json.end() || !it->is_number_unsigned()) return false;
        to = it->get<unsigned long long>();
        return true;
    };
    if (!text("time", entry.time) || !text("user", entry.user) || !number("uid", entry.uid) ||
        !text("machine", entry.machine) || !text("program", entry.program) || !text("version", entry.version) ||
        !text("command", entry.command) || !number("size_before", entry.sizeBefore) ||
        !text("sha256_before", entry.sha256Before) || !number("size_after", entry.sizeAfter) ||
        !text("sha256_after", entry.sha256After) || !text("reason", entry.reason) ||
        !text("previous", entry.previousLine))
        return std::nullopt;
    if (!IsDigest(entry.sha256Before) || !IsDigest(entry.sha256After) || !IsDigest(entry.previousLine))
        return std::nullopt;
    // An absent key leaves the flag false, which is how HistoryLine writes false.
    if (const auto it = json.find("previous_not_completed"); it != json.end()) {
        if (!it->is_boolean()) return std::nullopt;
        entry.previousNotCompleted = it->get<bool>();
    }
    const auto changes = json.find("changes");
    if (changes == json.end() || !changes->is_array()) return std::nullopt;
    for (const Json& change : *changes) {
        // The keys must be known to exist before the lookups below, since operator[] on a const
        // object has no defined result for a missing key.
        if (!change.is_object() || !change.contains("host") || !change.contains("old") || !change.contains("new"))
            return std::nullopt;
        const auto host = ParseCode(change["host"]), before = ParseCode(change["old"]),
                   after = ParseCode(change["new"]);
        if (!host || !before || !after) return std::nullopt;
        entry.changes.push_back({*host, *before, *after});
    }
    if (const auto resolved = json.find("resolved"); resolved != json.end()) {
        if (!resolved->is_array()) return std::nullopt;
        for (const Json& r : *resolved) {
            if (!r.is_object() || !r.contains("host") || !r.contains("took")) return std::nullopt;
            const auto host = ParseCode(r["host"]);
            const Json& took = r["took"];
            // The type test has to come before get_ref, which throws when the value is not a
            // string.
            if (!host || !took.is_string() || !IsTook(took.get_ref<const std::string&>())) return std::nullopt;
            entry.resolved.push_back({*host, took.get<std::string>()});
        }
    }
    return entry;
}

std::string LineDigest(std::string_view line) { return Sha256Hex(line); }

std::string HistoryTime(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    char text[32] = "";
    // A time that gmtime_r cannot convert gives an empty text. Second 0 gives
    // 1970-01-01T00:00:00Z, whose 20 characters fit the buffer.
    if (::gmtime_r(&t, &utc)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

HistoryEntry NewHistoryEntry() {
    HistoryEntry entry;
    entry.time = HistoryTime(std::time(nullptr));
    entry.uid = ::geteuid();
    // The strings that `pw` points to live in this buffer, so it has to last until the name is
    // copied.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The call also returns 0 for a uid without an account and then leaves `found` null, so both
    // are tested; the number then stands in for the name.
    if (::getpwuid_r(static_cast<uid_t>(entry.uid), &pw, buffer.data(), buffer.size(), &found) == 0 && found)
        entry.user = found->pw_name;
    else
        entry.user = std::to_string(entry.uid);
    char host[256] = "";
    // The last byte is kept out of the call and stays zero, so a name cut to fit is still
    // terminated.
    if (::gethostname(host, sizeof host - 1) == 0) entry.machine = host;
    entry.program = "velmora";
    entry.version = kVersion;
    // Append replaces this with the digest of the last line; Copy leaves it when the source has no
    // history.
    entry.previousLine = kNoPreviousLine;
    return entry;
}

}  // namespace velmora
