#include "core/exchange/tableimport.h"

#include "core/codes/cp932.h"
#include "core/codes/hexdigits.h"
#include "core/codes/hostcode.h"
#include "core/codes/pccode.h"
#include "core/codes/textescape.h"
#include "core/system/optionalformats.h"
#include "res/strings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace velmora {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

Message LineError(int line, int id, std::vector<MsgArg> args = {}) {
    Message m(IDS_IMPORT_LINE_BAD, {static_cast<long long>(line)});
    m.detail = FormatText(LoadString(id), args);
    return m;
}

std::optional<int> FourHex(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    const long value = ParseHexDigits(text);
    return value < 0 ? std::nullopt : std::optional<int>(static_cast<int>(value));
}

// The character a PC code's cell shows, as the export writes it: empty for an
// undefined code or one that does not decode.
std::string CharacterOf(int pc) {
    const auto lead = static_cast<std::uint8_t>(pc >> 8), trail = static_cast<std::uint8_t>(pc);
    if (!IsPcCodeDefined(lead, trail)) return {};
    return Cp932ToUtf8(PcCodeString(lead, trail)).value_or("");
}

std::string Utf8Of(char32_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c < 0x800) return {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    if (c < 0x10000)
        return {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    return {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
            static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// One row of a table export: the host, pc and (when present) char fields.
struct RowFields {
    std::string host, pc;
    std::optional<std::string> character;
};

// A row checked and made a cell; `escaped`: the char field is escaped as --dump escapes.
std::variant<ImportedCell, Message> CellOfRow(const RowFields& row, int line, bool escaped) {
    const auto host = FourHex(row.host);
    if (!host || !IsFileHostCode(*host)) return LineError(line, IDS_IMPORT_HOST_BAD, {row.host});
    const auto pc = FourHex(row.pc);
    if (!pc) return LineError(line, IDS_IMPORT_PC_BAD, {row.pc});
    if (row.character) {
        const std::string expected = CharacterOf(*pc);
        if (*row.character != (escaped ? EscapeField(expected) : expected))
            return LineError(line, IDS_IMPORT_CHAR_MISMATCH, {*row.character, row.pc});
    }
    return ImportedCell{*host, *pc, line, 0};
}

// The column positions of a header row.
struct Columns {
    int host = -1, pc = -1, character = -1;
};

std::optional<Message> FindColumns(const std::vector<std::string>& header, Columns& columns) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "host") columns.host = static_cast<int>(i);
        if (header[i] == "pc") columns.pc = static_cast<int>(i);
        if (header[i] == "char") columns.character = static_cast<int>(i);
    }
    if (columns.host < 0 || columns.pc < 0) return LineError(1, IDS_IMPORT_NO_COLUMNS);
    return std::nullopt;
}

using Cells = std::variant<std::vector<ImportedCell>, Message>;

// Rows (the first the header) to cells.
class RowReader {
public:
    explicit RowReader(bool escaped) : m_escaped(escaped) {}

    // Takes the next record; false once an error is found.
    bool Take(std::vector<std::string>& fields, int line) {
        if (m_error) return false;
        if (!m_header) {
            m_header = true;
            if (auto bad = FindColumns(fields, m_columns)) m_error = bad;
            return !m_error;
        }
        if (fields.size() == 1 && fields[0].empty()) return true;  // a blank line
        const auto field = [&fields](int i) { return i < static_cast<int>(fields.size()) ? fields[i] : std::string(); };
        RowFields row{field(m_columns.host), field(m_columns.pc), std::nullopt};
        if (m_columns.character >= 0) row.character = field(m_columns.character);
        auto cell = CellOfRow(row, line, m_escaped);
        if (auto* bad = std::get_if<Message>(&cell)) {
            m_error = *bad;
            return false;
        }
        m_cells.push_back(std::get<ImportedCell>(cell));
        return true;
    }

    Cells Result() {
        if (m_error) return *m_error;
        if (!m_header) return LineError(1, IDS_IMPORT_NO_COLUMNS);
        return std::move(m_cells);
    }

private:
    bool m_escaped;
    bool m_header = false;
    Columns m_columns;
    std::vector<ImportedCell> m_cells;
    std::optional<Message> m_error;
};

// CSV (RFC 4180, as spreadsheets save it) through libcsv.
Cells ReadCsv(std::string_view text) {
    struct State final : CsvRecords {
        RowReader reader{false};
        std::vector<std::string> fields;
        int line = 1;      // the line the record starts on
        int nextLine = 1;  // the line after the bytes read so far
        void Field(std::string_view field) override { fields.emplace_back(field); }
        void RecordEnd() override {
            reader.Take(fields, line);
            fields.clear();
            line = nextLine;
        }
    } state;
    const auto& formats = Formats();
    if (const auto* missing = std::get_if<Message>(&formats)) return *missing;
    const auto csv = std::get<const OptionalFormats*>(formats)->NewCsvReader(state);
    if (!csv) return Message(IDS_NO_INPUT_BUFFER);
    // Line by line, so each record knows the line it started on.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        ++state.nextLine;
        const std::string_view chunk = text.substr(at, end - at);
        if (!csv->Read(chunk)) break;
        if (state.fields.empty() && (chunk == "\n" || chunk == "\r\n")) state.line = state.nextLine;  // a blank line
        at = end;
    }
    csv->Finish();
    return state.reader.Result();
}

// TSV as the export writes it: a header row, fields escaped as --dump escapes.
Cells ReadTsv(std::string_view text) {
    RowReader reader(true);
    int line = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        ++line;
        std::vector<std::string> fields;
        for (std::size_t from = 0;;) {
            const std::size_t tab = row.find('\t', from);
            fields.emplace_back(row.substr(from, tab == std::string_view::npos ? row.npos : tab - from));
            if (tab == std::string_view::npos) break;
            from = tab + 1;
        }
        if (!reader.Take(fields, line)) break;
        at = end + 1;
    }
    return reader.Result();
}

// The line each object of the array "cells" (the objects at depth 2) begins on, in order.
std::vector<int> LinesOfJsonCells(std::string_view text) {
    std::vector<int> lines;
    int depth = 0, line = 1;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            if (c == '{' && depth == 2) lines.push_back(line);
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return lines;
}

Cells ReadJson(std::string_view text) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        const std::string_view read = text.substr(0, std::min<std::size_t>(e.byte, text.size()));
        return LineError(1 + static_cast<int>(std::count(read.begin(), read.end(), '\n')), IDS_IMPORT_JSON_BAD);
    } catch (const nlohmann::json::exception&) {
        // A number too large for any type, and the like: the parser does not say where.
        return LineError(1, IDS_IMPORT_JSON_BAD);
    }
    const auto cells = json.is_object() ? json.find("cells") : json.end();
    if (cells == json.end() || !cells->is_array()) return LineError(1, IDS_IMPORT_NO_COLUMNS);
    const std::vector<int> cellLines = LinesOfJsonCells(text);
    std::vector<ImportedCell> out;
    out.reserve(cells->size());
    for (std::size_t i = 0; i < cells->size(); ++i) {
        const auto& cell = (*cells)[i];
        const auto text_of = [&cell](const char* key) -> std::optional<std::string> {
            const auto it = cell.is_object() ? cell.find(key) : cell.end();
            if (it == cell.end() || !it->is_string()) return std::nullopt;
            return it->get<std::string>();
        };
        const auto host = text_of("host"), pc = text_of("pc");
        const int line = i < cellLines.size() ? cellLines[i] : 1;
        if (!host || !pc) return LineError(line, IDS_IMPORT_NO_COLUMNS);
        auto made = CellOfRow({*host, *pc, cell.is_object() && cell.contains("char") ? text_of("char") : std::nullopt},
                              line, false);
        if (cell.is_object() && cell.contains("char") && !text_of("char"))
            return LineError(line, IDS_IMPORT_CHAR_MISMATCH, {std::string(), *pc});
        if (auto* bad = std::get_if<Message>(&made)) return *bad;
        out.push_back(std::get<ImportedCell>(made));
    }
    return out;
}

// A ucm CHARMAP line: <UXXXX> \xHH\xHH |n. Single-byte lines and |1, |2 give nothing.
Cells ReadUcm(std::string_view text) {
    std::vector<ImportedCell> out;
    bool inMap = false;
    int line = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (const auto hash = row.find('#'); hash != row.npos) row = row.substr(0, hash);
        while (!row.empty() && (row.back() == '\r' || row.back() == ' ' || row.back() == '\t')) row.remove_suffix(1);
        if (row == "CHARMAP") inMap = true;
        if (row == "END CHARMAP") inMap = false;
        if (!inMap || row.empty() || row[0] != '<') continue;
        // <UXXXX>, or several: a cell of two single-byte characters, which no PC code of its own gives.
        std::vector<long> unicodes;
        while (!row.empty() && row[0] == '<') {
            const auto close = row.find('>');
            const long u = close == row.npos || close < 6 || close > 8 || row[1] != 'U'
                               ? -1
                               : ParseHexDigits(row.substr(2, close - 2));
            if (u < 0) return LineError(line, IDS_IMPORT_UCM_BAD);
            unicodes.push_back(u);
            row.remove_prefix(close + 1);
        }
        const long unicode = unicodes.empty() ? -1 : unicodes.front();
        if (unicode < 0) return LineError(line, IDS_IMPORT_UCM_BAD);
        std::string_view rest = row;
        std::vector<int> bytes;
        while (true) {
            while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
            if (rest.size() >= 4 && rest[0] == '\\' && rest[1] == 'x') {
                const long b = ParseHexDigits(rest.substr(2, 2));
                if (b < 0) return LineError(line, IDS_IMPORT_UCM_BAD);
                bytes.push_back(static_cast<int>(b));
                rest.remove_prefix(4);
                continue;
            }
            break;
        }
        if (rest.size() != 2 || rest[0] != '|' || rest[1] < '0' || rest[1] > '4' || bytes.empty())
            return LineError(line, IDS_IMPORT_UCM_BAD);
        if (bytes.size() != 2 || unicodes.size() != 1 || (rest[1] != '0' && rest[1] != '3')) continue;
        const int host = bytes[0] << 8 | bytes[1];
        if (!IsFileHostCode(host)) return LineError(line, IDS_IMPORT_HOST_BAD, {HostCodeText(host)});
        const auto c = static_cast<char32_t>(unicode);
        const std::string utf8 = Utf8Of(c);
        const auto sjis = Utf8ToCp932(utf8);
        // No CP932 code of its own: only a base holding that character there gives the cell (see BuildTableFile).
        const int pc = sjis && sjis->size() == 2
                           ? static_cast<std::uint8_t>((*sjis)[0]) << 8 | static_cast<std::uint8_t>((*sjis)[1])
                           : -1;
        out.push_back({host, pc, line, c});
    }
    return out;
}

}  // namespace

std::optional<ImportFormat> ParseImportFormat(std::string_view name) {
    if (name == "csv") return ImportFormat::Csv;
    if (name == "tsv") return ImportFormat::Tsv;
    if (name == "json") return ImportFormat::Json;
    if (name == "ucm") return ImportFormat::Ucm;
    return std::nullopt;
}

std::variant<std::vector<ImportedCell>, Message> ReadImportCells(std::string_view text, ImportFormat format) {
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
    switch (format) {
        case ImportFormat::Csv: return ReadCsv(text);
        case ImportFormat::Tsv: return ReadTsv(text);
        case ImportFormat::Json: return ReadJson(text);
        case ImportFormat::Ucm: return ReadUcm(text);
    }
    return std::vector<ImportedCell>{};
}

std::variant<std::string, Message> BuildTableFile(const std::vector<ImportedCell>& cells, const std::string* base,
                                                  int fileSize) {
    std::string file = base ? *base : std::string(static_cast<std::size_t>(std::max(fileSize, 0)), '\xFC');
    std::vector<int> lineOf(kFileHostCodeCount, 0);
    for (const ImportedCell& cell : cells) {
        const int ordinal = FileOrdinalOfHostCode(cell.hostCode);
        const std::size_t at = 2 * static_cast<std::size_t>(ordinal);
        if (ordinal < 0 || at + 1 >= file.size())
            return LineError(cell.line, IDS_IMPORT_HOST_BAD, {HostCodeText(cell.hostCode)});
        if (lineOf[ordinal] != 0)
            return LineError(cell.line, IDS_IMPORT_HOST_TWICE,
                             {HostCodeText(cell.hostCode), static_cast<long long>(lineOf[ordinal])});
        lineOf[ordinal] = cell.line;
        const int held = static_cast<std::uint8_t>(file[at]) << 8 | static_cast<std::uint8_t>(file[at + 1]);
        int pc = cell.pc;
        // The base's own code for the same character stays (CP932 has some characters twice, and
        // a malformed cell's character has no code of its own).
        if (base && cell.unicode != 0 && held != pc && CharacterOf(held) == Utf8Of(cell.unicode)) pc = held;
        if (pc < 0) {
            char name[24];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cell.unicode));
            return LineError(cell.line, IDS_IMPORT_NO_CP932, {std::string(name)});
        }
        if (!(base && held == pc)) {
            if (auto problem = PcCodeProblem(pc)) {
                Message m = LineError(cell.line, IDS_PC_CODE_BAD, {HostCodeText(pc)});
                m.detail += "\r\n" + problem->detail;
                return m;
            }
        }
        file[at] = static_cast<char>(pc >> 8);
        file[at + 1] = static_cast<char>(pc);
    }
    return file;
}

std::variant<std::string, Message> ImportTable(std::string_view text, ImportFormat format, const std::string* base,
                                               int fileSize) {
    auto cells = ReadImportCells(text, format);
    if (auto* bad = std::get_if<Message>(&cells)) return *bad;
    return BuildTableFile(std::get<std::vector<ImportedCell>>(cells), base, fileSize);
}

}  // namespace velmora
