/*
 * Reads the list of accepted findings, compares it with the findings of a check and extends it
 * with new ones. ReadAcceptFile passes the file's text to ReadAcceptLines, which hands each
 * significant row to ReadLine and stops at the first bad one. MatchAccepted and
 * WithAcceptedFindings turn lines and findings into the same KeyOf number and compare them through
 * bit sets. That number needs a host code of the file: ReadLine checks it for lines, and the loops
 * over findings check it for themselves.
 */
#include "core/review/acceptlist.h"

#include "core/codes/hexdigits.h"
#include "core/codes/hostcode.h"
#include "core/codes/textescape.h"
#include "core/system/textfile.h"
#include "res/strings.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <new>
#include <optional>

namespace velmora {
namespace {

// The line number goes into the message itself, the reason into its detail.
Message LineBad(int line, int id, std::vector<MsgArg> args = {}) {
    Message m(IDS_IMPORT_LINE_BAD, {static_cast<long long>(line)});
    m.detail = FormatText(LoadString(id), args);
    return m;
}

// A host code and a kind as one number, for the lines and the findings alike.
constexpr std::size_t KeyOf(int hostCode, FindingKind kind) {
    // Each ordinal owns a block of kFindingKindCount numbers, so no two pairs collide: with 5
    // kinds, ordinal 2 and kind 3 would give 13. A code outside the file must not get here, as the
    // result indexes a KeySet.
    return static_cast<std::size_t>(FileOrdinalOfHostCode(hostCode)) * kFindingKindCount +
           static_cast<std::size_t>(kind);
}

using KeySet = std::bitset<static_cast<std::size_t>(kFileHostCodeCount) * kFindingKindCount>;

// One line that is neither blank nor a comment: HOST<TAB>KIND[<TAB>...].
std::variant<AcceptedLine, Message> ReadLine(std::string_view row, int number) {
    const std::size_t tab = row.find('\t');
    if (tab == row.npos) return LineBad(number, IDS_ACCEPT_LINE_BAD);
    const std::size_t end = row.find('\t', tab + 1);
    const std::string_view host = row.substr(0, tab);
    // For "8140<TAB>KIND<TAB>rest" the tabs are at 4 and 9, so the name is 9 - 4 - 1 = 4 bytes
    // long. Without a second tab it runs to the end of the row.
    const std::string_view kindName = row.substr(tab + 1, end == row.npos ? row.npos : end - tab - 1);
    // A wrong length becomes -1 and so shares the error path of bad digits.
    const long code = host.size() == 4 ? ParseHexDigits(host) : -1;
    if (code < 0) return LineBad(number, IDS_ACCEPT_LINE_BAD);
    if (!IsFileHostCode(static_cast<int>(code))) return LineBad(number, IDS_IMPORT_HOST_BAD, {std::string(host)});
    const auto kind = FindingKindNamed(kindName);
    // The name is arbitrary text from the file, so it is escaped before it is quoted; the host
    // code above has already parsed as four hex digits.
    if (!kind) return LineBad(number, IDS_ACCEPT_KIND_BAD, {EscapeField(std::string(kindName))});
    return AcceptedLine{number, static_cast<int>(code), *kind};
}

bool IsCommentOrBlank(std::string_view row) {
    const std::size_t first = row.find_first_not_of(" \t");
    return first == row.npos || row[first] == '#';
}

}  // namespace

std::variant<std::vector<AcceptedLine>, Message> ReadAcceptLines(std::string_view text) {
    if (text.size() > kMaxAcceptSize) return Message(IDS_ACCEPT_TOO_LARGE, {static_cast<long long>(kMaxAcceptSize)});
    // A byte order mark some editors write is no part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<AcceptedLine> lines;
    int number = 0;
    // The position moves past the line break, so a break at the very end of the text starts no
    // further line.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        at = end + 1;
        // Skipped lines count too, so that the number is the one an editor shows.
        ++number;
        // Measured before the CR is removed and before comments are skipped, so an overlong
        // comment is refused as well.
        if (row.size() > kMaxAcceptLineLength)
            return LineBad(number, IDS_APPLY_LINE_TOO_LONG, {static_cast<long long>(kMaxAcceptLineLength)});
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (IsCommentOrBlank(row)) continue;
        auto read = ReadLine(row, number);
        if (auto* bad = std::get_if<Message>(&read)) return std::move(*bad);
        lines.push_back(std::get<AcceptedLine>(read));
    }
    return lines;
}

std::variant<std::vector<AcceptedLine>, Message> ReadAcceptFile(const std::string& path) {
    try {
        auto text = ReadTextFile(path, kMaxAcceptSize, IDS_ACCEPT_TOO_LARGE);
        if (auto* bad = std::get_if<Message>(&text)) return std::move(*bad);
        auto lines = ReadAcceptLines(std::get<std::string>(text));
        if (auto* bad = std::get_if<Message>(&lines)) bad->detail = path + ": " + bad->detail;
        return lines;
    } catch (const std::bad_alloc&) {
        return Message(IDS_ACCEPT_NO_MEMORY, {path});
    }
}

AcceptMatch MatchAccepted(const std::vector<Finding>& findings, const std::vector<AcceptedLine>& lines,
                          const std::vector<FindingKind>& checked) {
    // An empty list of kinds means that all were checked.
    const auto isChecked = [&checked](FindingKind kind) {
        return checked.empty() || std::find(checked.begin(), checked.end(), kind) != checked.end();
    };
    AcceptMatch match;
    // A set has one bit for every host code and kind, so it is kept on the heap rather than the
    // stack.
    const auto accepted = std::make_unique<KeySet>();
    const auto found = std::make_unique<KeySet>();
    for (const AcceptedLine& line : lines) accepted->set(KeyOf(line.hostCode, line.kind));
    match.accepted.reserve(findings.size());
    for (const Finding& f : findings) {
        // Such a finding has no key and no line can name it, so it stays open.
        if (!IsFileHostCode(f.hostCode)) {
            match.accepted.push_back(false);
            ++match.open;
            continue;
        }
        const std::size_t key = KeyOf(f.hostCode, f.kind);
        found->set(key);
        match.accepted.push_back(accepted->test(key));
        if (!match.accepted.back()) ++match.open;
    }
    // Lines with the same key share one bit: if no finding has it, each of them is reported stale.
    for (const AcceptedLine& line : lines)
        if (isChecked(line.kind) && !found->test(KeyOf(line.hostCode, line.kind))) match.stale.push_back(line);
    return match;
}

std::variant<std::string, Message> WithAcceptedFindings(std::string_view text, const std::vector<Finding>& findings,
                                                        const std::vector<std::string>& lines) {
    // The text must read in full first, so nothing is appended to a list that would be refused
    // later.
    auto read = ReadAcceptLines(text);
    if (auto* bad = std::get_if<Message>(&read)) return std::move(*bad);
    std::vector<AcceptedLine> held = std::move(std::get<std::vector<AcceptedLine>>(read));
    std::string result(text);
    // A single CR LF anywhere makes all the added breaks CR LF.
    const bool crlf = text.find("\r\n") != text.npos;
    // Otherwise the first added line would run on from the last one held.
    if (!result.empty() && result.back() != '\n') result += crlf ? "\r\n" : "\n";
    const auto added = std::make_unique<KeySet>();
    for (const AcceptedLine& line : held) added->set(KeyOf(line.hostCode, line.kind));
    for (std::size_t i = 0; i < findings.size() && i < lines.size(); ++i) {
        const Finding& f = findings[i];
        if (!IsFileHostCode(f.hostCode) || added->test(KeyOf(f.hostCode, f.kind))) continue;
        // Marked at once, so that a second finding of the same code and kind adds no second line.
        added->set(KeyOf(f.hostCode, f.kind));
        const std::string_view line = lines[i];
        // True for a break of LF alone. The size test comes first because a line of just "\n" has
        // no byte before it to look at.
        const bool bare = !line.empty() && line.back() == '\n' && (line.size() < 2 || line[line.size() - 2] != '\r');
        if (crlf && bare) {
            result.append(line.substr(0, line.size() - 1));
            result += "\r\n";
        } else {
            result.append(line);
        }
    }
    return result;
}

Message StaleLineMessage(const std::string& path, const AcceptedLine& line) {
    // The number counts blank and comment lines too, so it leads to the right place in the file.
    return Message(IDS_ACCEPT_STALE, {path, static_cast<long long>(line.line), HostCodeText(line.hostCode),
                                      std::string(FindingKindName(line.kind))});
}

}  // namespace velmora
