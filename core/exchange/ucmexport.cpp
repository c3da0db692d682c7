/*
 * Turns the cells of a host code table into the text of an ICU converter source, and checks or
 * derives the converter name that goes with it. The table overload of UcmSource lists the file's
 * cells and hands them to the cell overload, where CollectMappings filters them, gives them
 * directions and sorts them before the text is printed. The order inside CollectMappings matters:
 * the first mapping seen for a character becomes its round trip, and the lines added afterwards
 * depend on which round trips exist. ICU's fallback pairs are looked up once per code page and
 * kept for the life of the process.
 */
#include "core/exchange/ucmexport.h"

#include "core/codes/cp932.h"
#include "core/codes/hostcode.h"
#include "core/codes/hostsinglebyte.h"
#include "core/hostdata/hostdataconverter.h"
#include "core/system/optionalformats.h"
#include "res/strings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <variant>

namespace velmora {
namespace {

// What a mapping line does, as its |n says.
enum class Direction { RoundTrip = 0, FromUnicode = 1, ToSubchar1 = 2, ToUnicode = 3 };

struct Mapping {
    std::u32string unicode;
    std::string bytes;  // the host bytes, without shifts
    // The default stands for a mapping that doesn't win the round trip, so CollectMappings only
    // has to promote the winners.
    Direction direction = Direction::ToUnicode;
};

inline constexpr char kSubchar1 = '\x3F';                   // the single-byte substitute of ICU's IBM-939
inline constexpr std::size_t kMaxConverterNameLength = 60;  // ICU's UCNV_MAX_CONVERTER_NAME_LENGTH

// Decoding ends at the first sequence DecodeUtf8Char gives nothing for; what was decoded before it
// is kept.
std::u32string CodePoints(std::string_view utf8) {
    std::u32string out;
    while (const auto c = DecodeUtf8Char(utf8)) {
        out += c->codePoint;
        utf8.remove_prefix(c->length);
    }
    return out;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only printable ASCII reaches the comment lines.
std::string AsciiOnly(std::string text) {
    for (char& c : text)
        if (c < 0x20 || c > 0x7E) c = '?';
    return text;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// 0x41E3 passes (0x41, 0xE3), while 0x4240 fails on its second byte: 0x40 is allowed only in the
// space code.
bool IsTableFileHostCode(int code) {
    const int first = code >> 8, second = code & 0xFF;
    return code == kSpaceHostCode || (first >= 0x41 && first <= 0x7F && second >= 0x41 && second <= 0xFE);
}

// The pairs {round trip, fallback} of ICU's own IBM-939 converter: each
// fallback converts to the host code of its round trip (U+FF5E to that of
// U+301C, U+2015 to that of U+2014, a kanji's variant to that of the kanji).
// Empty when the system's ICU lacks the converter.
std::vector<std::pair<char32_t, char32_t>> FindIcuFallbackPairs(HostCodePage page) {
    // Without the optional libraries the list is empty, and CollectMappings then adds no |1 lines.
    const auto& formats = Formats();
    if (!std::holds_alternative<const OptionalFormats*>(formats)) return {};
    return std::get<const OptionalFormats*>(formats)->FallbackPairs(IcuName(page));
}

// The arrays have four slots, so CodePageIndex must stay within 0 to 3. An empty result is kept
// like any other and not looked up again. The returned reference stays valid because a slot is
// never written after its call_once has completed.
const std::vector<std::pair<char32_t, char32_t>>& IcuFallbackPairs(HostCodePage page) {
    static std::array<std::once_flag, 4> found;
    static std::array<std::vector<std::pair<char32_t, char32_t>>, 4> pairs;
    const auto i = static_cast<std::size_t>(CodePageIndex(page));
    std::call_once(found[i], [&] { pairs[i] = FindIcuFallbackPairs(page); });
    return pairs[i];
}

std::vector<Mapping> CollectMappings(std::vector<UcmCell> cells, HostCodePage page) {
    std::vector<Mapping> mappings;
    const auto& singles = HostSingleBytes(page);
    // Single bytes go in before the double-byte cells, so they win the round trip when both give
    // the same character.
    for (int b = 0; b < 256; ++b)
        if (!singles[b].empty()) mappings.push_back({CodePoints(singles[b]), std::string(1, static_cast<char>(b))});
    // A stable sort keeps cells of equal host code in the caller's order, which is what makes the
    // first one given count. The vector is a copy, so the caller's order is untouched.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const UcmCell& a, const UcmCell& b) { return a.hostCode < b.hostCode; });
    int previous = -1;
    for (const UcmCell& cell : cells) {
        if (cell.hostCode == previous || !IsTableFileHostCode(cell.hostCode)) continue;
        // Set before the PC code is examined: if the first cell of a host code is undefined, a
        // later duplicate doesn't take its place.
        previous = cell.hostCode;
        if (!IsPcCodeDefined(cell.pcLead, cell.pcTrail)) continue;
        const std::string sjis = PcCodeString(cell.pcLead, cell.pcTrail);
        const std::optional<std::string> text = sjis.empty() ? std::nullopt : Cp932ToUtf8(sjis);
        if (!text || text->empty()) continue;
        mappings.push_back(
            {CodePoints(*text), {static_cast<char>(cell.hostCode >> 8), static_cast<char>(cell.hostCode & 0xFF)}});
    }
    // In host code order now: the first of each Unicode is its round trip. A
    // cell of two characters converts to Unicode only: as a round trip it
    // would turn those two characters in every text into its code.
    std::map<char32_t, std::string> roundTrips;
    // emplace succeeds only for a character not yet in the map, so later host codes of the same
    // character stay |3.
    for (Mapping& m : mappings)
        if (m.unicode.size() == 1 && roundTrips.emplace(m.unicode[0], m.bytes).second)
            m.direction = Direction::RoundTrip;
    // Of a pair ICU's IBM-939 takes to one host code, the one the table
    // lacks goes to the host code of the other.
    for (const auto& [roundTrip, fallback] : IcuFallbackPairs(page)) {
        // With U+FF5E in the table and U+301C not, U+301C gets a |1 line to the host code of
        // U+FF5E. When both or neither have a round trip, nothing is added. The new lines don't
        // enter roundTrips, so they can't serve as the target of a later pair.
        const auto r = roundTrips.find(roundTrip), f = roundTrips.find(fallback);
        if (r != roundTrips.end() && f == roundTrips.end())
            mappings.push_back({{fallback}, r->second, Direction::FromUnicode});
        else if (f != roundTrips.end() && r == roundTrips.end())
            mappings.push_back({{roundTrip}, f->second, Direction::FromUnicode});
    }
    // In a stateful EBCDIC stream the bytes 0x0E and 0x0F switch between single-byte and
    // double-byte mode, so these characters can't simply pass through as text.
    for (const char32_t shift : {U'\x0E', U'\x0F'})
        if (!roundTrips.count(shift)) mappings.push_back({{shift}, std::string(1, kSubchar1), Direction::ToSubchar1});
    // For one character the shorter bytes come first, then the lower ones, so a round trip
    // precedes its |3 lines. std::string compares bytes as unsigned, which keeps 0xE3 after 0x41.
    std::stable_sort(mappings.begin(), mappings.end(), [](const Mapping& a, const Mapping& b) {
        return a.unicode != b.unicode             ? a.unicode < b.unicode
               : a.bytes.size() != b.bytes.size() ? a.bytes.size() < b.bytes.size()
                                                  : a.bytes < b.bytes;
    });
    return mappings;
}

}  // namespace

std::string ConverterNameOfFile(const std::string& path) {
    std::string name = BaseName(path);
    // Only the last extension goes: "a.b.ucm" gives "a.b". A leading dot is no extension, so
    // ".ucm" stays whole.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::optional<Message> CheckConverterName(const std::string& name) {
    const auto& formats = Formats();
    if (const auto* missing = std::get_if<Message>(&formats)) return *missing;
    // The size limit counts the terminating null, so 59 characters pass and 60 don't. ICU is asked
    // only about names that are well formed.
    if (name.empty() || name.size() >= kMaxConverterNameLength || !std::all_of(name.begin(), name.end(), IsNameChar))
        return Message(IDS_UCM_NAME_BAD, {name});
    if (const auto known = std::get<const OptionalFormats*>(formats)->KnownConverter(name))
        return Message(IDS_UCM_NAME_KNOWN, {name, *known});
    return std::nullopt;
}

// Replaces byte by byte: "my.table v2.tbl" gives "my_table_v2". Neither the length nor ICU's known
// names are checked here; that is CheckConverterName's part.
std::string ConverterNameFor(const std::string& path) {
    std::string name = ConverterNameOfFile(path);
    for (char& c : name)
        if (!IsNameChar(c)) c = '_';
    return name.empty() ? "_" : name;
}

std::vector<UcmCell> UcmCellsOf(const HostCodeTable& table) {
    // Every host code of the file, past the grid too; never the display fillers.
    std::vector<UcmCell> cells;
    const int count = table.FileHostCodeCount();
    cells.reserve(static_cast<std::size_t>(count));
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        const int code = FileHostCodeAt(ordinal);
        cells.push_back({code, table.FileLeadByte(code), table.FileTrailByte(code)});
    }
    return cells;
}

std::string UcmSource(const HostCodeTable& table, const std::string& codeSetName, HostCodePage page) {
    return UcmSource(UcmCellsOf(table), codeSetName, table.TblFilePath(), page);
}

// `codeSetName` is written as it stands, inside quotes and in the makeconv line, so it must
// already consist of name characters.
std::string UcmSource(const std::vector<UcmCell>& cells, const std::string& codeSetName, const std::string& tablePath,
                      HostCodePage page) {
    const std::vector<Mapping> mappings = CollectMappings(cells, page);
    const std::string number = std::to_string(CodePageNumber(page));
    std::string out;
    // A usual line such as "<U4E00> \x41\xE3 |0" takes 20 bytes with its newline, so 24 per
    // mapping leaves some room; 1024 is for the header.
    out.reserve(mappings.size() * 24 + 1024);
    out += "# ICU converter source of the host code table " + AsciiOnly(BaseName(tablePath)) + ",\n";
    out += "# written by Velmora. Single-byte characters: the system's IBM-" + number + " conversion;\n";
    out += "# double-byte characters: the table (user-defined ones in the private use area);\n";
    out += "# |1: the other platform's form of a character, as ICU's own ibm-" + number + " has it.\n";
    out += "# Compile with: makeconv " + codeSetName + ".ucm\n";
    out += "<code_set_name>               \"" + codeSetName + "\"\n";
    out += "<mb_cur_max>                  2\n";
    out += "<mb_cur_min>                  1\n";
    out += "<uconv_class>                 \"EBCDIC_STATEFUL\"\n";
    out += "<subchar>                     \\xFE\\xFE\n";
    // Must name the same byte as kSubchar1, which the |2 lines use.
    out += "<subchar1>                    \\x3F\n";
    out += "<icu:charsetFamily>           \"EBCDIC\"\n";
    out += "\nCHARMAP\n";
    for (const Mapping& m : mappings) {
        char piece[16];
        for (char32_t c : m.unicode) {
            // Padded to four digits, as <U0041>; a text of two characters prints as two such
            // groups side by side.
            std::snprintf(piece, sizeof piece, "<U%04X>", static_cast<unsigned>(c));
            out += piece;
        }
        out += ' ';
        for (char b : m.bytes) {
            // Without the cast, a signed char such as 0xE3 would widen to a negative int and print
            // as FFFFFFE3.
            std::snprintf(piece, sizeof piece, "\\x%02X", static_cast<unsigned char>(b));
            out += piece;
        }
        // The enumerator's value is the digit printed, so the values of Direction can't be
        // renumbered.
        std::snprintf(piece, sizeof piece, " |%d\n", static_cast<int>(m.direction));
        out += piece;
    }
    out += "END CHARMAP\n";
    return out;
}

}  // namespace velmora
