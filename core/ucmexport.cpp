/*
 * Writes the source text of an ICU converter from the table. CollectMappings gathers the single
 * bytes and then the table's defined cells, decides which mapping of each Unicode text works in
 * both directions, and sorts the result. UcmSource puts the header before these mappings and
 * prints one CHARMAP line for each. ConverterNameFor derives a plain name from a file path.
 */
#include "core/ucmexport.h"

#include "core/cellcontent.h"
#include "core/cp932.h"
#include "core/hostdataconverter.h"
#include "core/hostsinglebyte.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace velmora {
namespace {

struct Mapping {
    std::u32string unicode;
    std::string bytes;  // the host bytes, without shifts
    bool roundTrip = false;
};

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
    // Whether char is signed or not, bytes of 0x80 and above fail one of the two tests. A line
    // break is replaced as well, so a file name cannot end the comment line early.
    for (char& c : text)
        if (c < 0x20 || c > 0x7E) c = '?';
    return text;
}

std::vector<Mapping> CollectMappings(const HostCodeTable& table) {
    std::vector<Mapping> mappings;
    const auto& singles = HostSingleBytes();
    // The single bytes go in first, so where a byte and a table cell have the same Unicode, the
    // byte gets the round trip and the cell converts to Unicode only.
    for (int b = 0; b < 256; ++b)
        if (!singles[b].empty()) mappings.push_back({CodePoints(singles[b]), std::string(1, static_cast<char>(b))});
    const int cells = table.HasTable() ? table.DispTableSize() / 2 : 0;
    for (int i = 0; i < cells; ++i) {
        const CellContent cell = DescribeCell(table, i);
        const int code = HostDataCode(cell.hostCode);
        // Skips cells without a host data code and those with no character to map.
        if (code == 0 || !cell.IsDefined() || cell.text.empty()) continue;
        mappings.push_back({CodePoints(cell.text), {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}});
    }
    // In host code order now: the first of each Unicode is its round trip. A
    // cell of two characters converts to Unicode only: as a round trip it
    // would turn those two characters in every text into its code.
    std::set<std::u32string> taken;
    for (Mapping& m : mappings) m.roundTrip = m.unicode.size() == 1 && taken.insert(m.unicode).second;
    // Sorting must come after the round trips are chosen, since that choice depends on host code
    // order. Lines are then ordered by Unicode, shorter byte sequences first, then by bytes.
    std::stable_sort(mappings.begin(), mappings.end(), [](const Mapping& a, const Mapping& b) {
        return a.unicode != b.unicode             ? a.unicode < b.unicode
               : a.bytes.size() != b.bytes.size() ? a.bytes.size() < b.bytes.size()
                                                  : a.bytes < b.bytes;
    });
    return mappings;
}

}  // namespace

std::string ConverterNameFor(const std::string& path) {
    std::string name = BaseName(path);
    // Only the last extension is cut, and a leading dot does not count as one: a.b.tbl becomes
    // a_b, and .tbl becomes _tbl.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    // Works on bytes, so a character of three UTF-8 bytes turns into three underscores.
    for (char& c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) c = '_';
    }
    // A path ending in a slash leaves no name, so a single underscore stands in.
    return name.empty() ? "_" : name;
}

std::string UcmSource(const HostCodeTable& table, const std::string& codeSetName) {
    const std::vector<Mapping> mappings = CollectMappings(table);
    std::string out;
    out.reserve(mappings.size() * 24 + 1024);
    out += "# ICU converter source of the host code table " + AsciiOnly(BaseName(table.TblFilePath())) + ",\n";
    out += "# written by Velmora. Single-byte characters: the system's IBM-939 conversion;\n";
    out += "# double-byte characters: the table (user-defined ones in the private use area).\n";
    out += "# Compile with: makeconv " + codeSetName + ".ucm\n";
    out += "<code_set_name>               \"" + codeSetName + "\"\n";
    out += "<mb_cur_max>                  2\n";
    out += "<mb_cur_min>                  1\n";
    out += "<uconv_class>                 \"EBCDIC_STATEFUL\"\n";
    out += "<subchar>                     \\xFE\\xFE\n";
    out += "<icu:charsetFamily>           \"EBCDIC\"\n";
    out += "\nCHARMAP\n";
    for (const Mapping& m : mappings) {
        char piece[16];
        for (char32_t c : m.unicode) {
            std::snprintf(piece, sizeof piece, "<U%04X>", static_cast<unsigned>(c));
            out += piece;
        }
        out += ' ';
        for (char b : m.bytes) {
            std::snprintf(piece, sizeof piece, "\\x%02X", static_cast<unsigned char>(b));
            out += piece;
        }
        // In ICU's format |0 marks a mapping used in both directions and |3 one used only from
        // bytes to Unicode.
        out += m.roundTrip ? " |0\n" : " |3\n";
    }
    out += "END CHARMAP\n";
    return out;
}

}  // namespace velmora
