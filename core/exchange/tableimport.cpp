#include "core/exchange/tableimport.h"

#include "core/codes/cp932.h"
#include "core/codes/hexdigits.h"
#include "core/codes/hostcode.h"
#include "core/codes/pccode.h"
#include "core/codes/textescape.h"
#include "core/review/standardmapping.h"
#include "core/system/optionalformats.h"
#include "res/strings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>

namespace velmora {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

Message LineError(int line, int id, std::vector<MsgArg> args = {}) {
    Message m(IDS_IMPORT_LINE_BAD, {static_cast<long long>(line)});
    m.detail = FormatText(LoadString(id), args);
    return m;
}

// A text of the input as a message quotes it: escaped, so that nothing in it
// reaches a terminal as a control or breaks the message's line. A TSV field is
// written escaped already: shown as it is unless it holds what must be escaped.
std::string Quoted(std::string_view text, bool escaped = false) {
    return escaped && IsPlainField(text) ? std::string(text) : EscapeField(text);
}

Message OutOfMemory(int reason) {
    Message m(IDS_NO_INPUT_BUFFER);
    m.detail = FormatText(LoadString(reason), {static_cast<long long>(kMaxImportBytes >> 20)});
    return m;
}

// The lines of a text, each ending at LF, CR LF or a lone CR.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    // The next line without its end (`withEnd`: with it); false after the last.
    bool Next(std::string_view& line, std::string_view* withEnd = nullptr) {
        if (m_at >= m_text.size()) return false;
        std::size_t end = m_text.find_first_of("\r\n", m_at);
        if (end == std::string_view::npos) end = m_text.size();
        std::size_t next = end;
        if (end < m_text.size()) next = m_text[end] == '\r' && m_text.substr(end + 1, 1) == "\n" ? end + 2 : end + 1;
        line = m_text.substr(m_at, end - m_at);
        if (withEnd) *withEnd = m_text.substr(m_at, next - m_at);
        m_at = next;
        ++m_number;
        return true;
    }
    // The number of the line Next gave last, from 1.
    int Number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    int m_number = 0;
};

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
    if (!host || !IsFileHostCode(*host)) return LineError(line, IDS_IMPORT_HOST_BAD, {Quoted(row.host, escaped)});
    const auto pc = FourHex(row.pc);
    if (!pc) return LineError(line, IDS_IMPORT_PC_BAD, {Quoted(row.pc, escaped)});
    if (row.character) {
        const std::string expected = CharacterOf(*pc);
        if (*row.character != (escaped ? EscapeField(expected) : expected))
            return LineError(line, IDS_IMPORT_CHAR_MISMATCH, {Quoted(*row.character, escaped), row.pc});
    }
    return ImportedCell{*host, *pc, line, 0, row.character.has_value()};
}

// A field past kMaxImportFieldBytes, or a row past kMaxImportFields: the message.
std::optional<Message> WidthProblem(std::size_t fields, std::size_t fieldBytes, int line) {
    if (fields > static_cast<std::size_t>(kMaxImportFields))
        return LineError(line, IDS_IMPORT_TOO_MANY_FIELDS, {static_cast<long long>(kMaxImportFields)});
    if (fieldBytes > static_cast<std::size_t>(kMaxImportFieldBytes))
        return LineError(line, IDS_IMPORT_FIELD_TOO_LONG, {static_cast<long long>(kMaxImportFieldBytes)});
    return std::nullopt;
}

// The column positions of a header row.
struct Columns {
    int host = -1, pc = -1, character = -1;
};

std::optional<Message> FindColumns(const std::vector<std::string>& header, Columns& columns, int line) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        for (auto [name, column] :
             {std::pair{"host", &columns.host}, {"pc", &columns.pc}, {"char", &columns.character}}) {
            if (header[i] != name) continue;
            if (*column >= 0) return LineError(line, IDS_IMPORT_KEY_TWICE, {std::string(name)});
            *column = static_cast<int>(i);
        }
    }
    if (columns.host < 0 || columns.pc < 0) return LineError(line, IDS_IMPORT_NO_COLUMNS);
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
            if (auto bad = FindColumns(fields, m_columns, line)) m_error = bad;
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

    // Ends the reading with `problem` (unless an error came first).
    void Fail(Message problem) {
        if (!m_error) m_error = std::move(problem);
    }
    bool Failed() const { return m_error.has_value(); }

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
        int line = 1;                // the line the record starts on
        int nextLine = 1;            // the line after the bytes read so far
        std::size_t fieldsRead = 0;  // every field so far
        std::size_t unended = 0;     // the bytes read since the last field ended
        void Field(std::string_view field) override {
            ++fieldsRead;
            unended = 0;
            if (reader.Failed()) return;
            if (auto wide = WidthProblem(fields.size() + 1, field.size(), line))
                reader.Fail(*wide);
            else
                fields.emplace_back(field);
        }
        void RecordEnd() override {
            if (!reader.Failed()) reader.Take(fields, line);
            fields.clear();
            line = nextLine;
        }
    } state;
    const auto& formats = Formats();
    if (const auto* missing = std::get_if<Message>(&formats)) return *missing;
    const auto csv = std::get<const OptionalFormats*>(formats)->NewCsvReader(state);
    if (!csv) return OutOfMemory(IDS_IMPORT_NO_MEMORY);
    // Line by line, so each record knows the line it started on, and in
    // pieces, so that no field grows far past the limit before it is seen.
    constexpr std::size_t kPiece = 4096;
    Lines lines(text);
    std::string_view row, chunk;
    bool quoted = false;  // the last line ended inside a quoted field
    int quoteLine = 0;    // the line that field's quote is on
    while (!state.reader.Failed() && lines.Next(row, &chunk)) {
        ++state.nextLine;
        const std::size_t fieldsBefore = state.fieldsRead;
        for (std::size_t at = 0; at < chunk.size() && !state.reader.Failed(); at += kPiece) {
            const std::string_view piece = chunk.substr(at, kPiece);
            if (!csv->Read(piece)) return OutOfMemory(IDS_IMPORT_NO_MEMORY);
            state.unended += piece.size();
            if (state.unended > kMaxImportFieldBytes + kPiece)
                state.reader.Fail(*WidthProblem(0, state.unended, state.line));
        }
        // A quote opened on this line: none was open before, or a field ended since.
        const bool open = csv->InQuotedField();
        if (open && (!quoted || state.fieldsRead != fieldsBefore)) quoteLine = lines.Number();
        quoted = open;
        if (!open && state.fields.empty() && row.empty()) state.line = state.nextLine;  // a blank line
    }
    if (state.reader.Failed()) return state.reader.Result();
    // An unclosed quote would take in every line after it.
    if (quoted) return LineError(quoteLine, IDS_IMPORT_QUOTE_OPEN);
    csv->Finish();
    return state.reader.Result();
}

// TSV as the export writes it: a header row, fields escaped as --dump escapes.
Cells ReadTsv(std::string_view text) {
    RowReader reader(true);
    Lines lines(text);
    std::string_view row;
    while (lines.Next(row)) {
        std::vector<std::string> fields;
        for (std::size_t from = 0;;) {
            const std::size_t tab = row.find('\t', from);
            const std::string_view field = row.substr(from, tab == std::string_view::npos ? row.npos : tab - from);
            if (auto wide = WidthProblem(fields.size() + 1, field.size(), lines.Number())) {
                reader.Fail(*wide);
                return reader.Result();
            }
            fields.emplace_back(field);
            if (tab == std::string_view::npos) break;
            from = tab + 1;
        }
        if (!reader.Take(fields, lines.Number())) break;
    }
    return reader.Result();
}

// A place in the text the JSON parser reads through that notes the furthest
// character read, so the reader knows the line of the token just read.
class TrackedChar {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackedChar(const char* at, const char** seen) : m_at(at), m_seen(seen) {}
    reference operator*() const {
        *m_seen = m_at;
        return *m_at;
    }
    TrackedChar& operator++() {
        ++m_at;
        return *this;
    }
    TrackedChar operator++(int) {
        TrackedChar before = *this;
        ++m_at;
        return before;
    }
    bool operator==(const TrackedChar& other) const { return m_at == other.m_at; }
    bool operator!=(const TrackedChar& other) const { return m_at != other.m_at; }

private:
    const char* m_at;
    const char** m_seen;
};

// The cells of a JSON export, read as the parser goes (no document is built):
// the objects of the top object's array "cells", each with the line its "{" is on.
class JsonCells final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit JsonCells(std::string_view text) : m_text(text), m_seen(text.data()), m_counted(text.data()) {}

    Cells Read() {
        const bool read = nlohmann::json::sax_parse(TrackedChar(m_text.data(), &m_seen),
                                                    TrackedChar(m_text.data() + m_text.size(), &m_seen), this);
        if (m_stop) return *m_stop;  // a syntax error or a limit: nothing after it was read
        if (!read) return LineError(1, IDS_IMPORT_JSON_BAD);
        if (m_error) return *m_error;
        if (!m_cellsFound) return LineError(1, IDS_IMPORT_NO_COLUMNS);
        return std::move(m_cells);
    }

    bool null() override { return Scalar(nullptr); }
    bool boolean(bool) override { return Scalar(nullptr); }
    bool number_integer(number_integer_t) override { return Scalar(nullptr); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(nullptr); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(nullptr); }
    bool string(string_t& value) override {
        if (value.size() > static_cast<std::size_t>(kMaxImportFieldBytes))
            return Stop(*WidthProblem(0, value.size(), Line()));
        return Scalar(&value);
    }
    bool binary(binary_t&) override { return Scalar(nullptr); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& key) override {
        Level& object = m_levels.back();
        if (auto wide = WidthProblem(object.keys.size() + 1, key.size(), Line())) return Stop(*wide);
        if (std::find(object.keys.begin(), object.keys.end(), key) != object.keys.end())
            Fail(LineError(Line(), IDS_IMPORT_KEY_TWICE, {Quoted(key)}));
        object.keys.push_back(key);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        // A number too large for any type, and the like: the parser does not say where.
        if (!dynamic_cast<const nlohmann::json::parse_error*>(&e)) return Stop(LineError(1, IDS_IMPORT_JSON_BAD));
        const std::string_view read = m_text.substr(0, std::min(position, m_text.size()));
        return Stop(LineError(1 + static_cast<int>(std::count(read.begin(), read.end(), '\n')), IDS_IMPORT_JSON_BAD));
    }

private:
    enum class Role { Other, Top, Cells, Cell };
    struct Level {
        Role role = Role::Other;
        std::vector<std::string> keys;  // an object's, in order; the last is the member being read
    };
    // The cell being read: its keys host, pc and char, each text, or there but no text.
    struct Cell {
        int line = 0;
        std::optional<std::string> host, pc, character;
        bool hasChar = false;
    };

    // What a value beginning now is: the top, the value of the top's "cells",
    // an element of that array, a member of a cell (`key`), or anything else.
    enum class Place { Top, CellsValue, CellElement, CellMember, Other };
    Place PlaceOfValue(const std::string** key) const {
        if (m_levels.empty()) return Place::Top;
        const Level& parent = m_levels.back();
        if (parent.role == Role::Top && parent.keys.back() == "cells") return Place::CellsValue;
        if (parent.role == Role::Cells) return Place::CellElement;
        if (parent.role == Role::Cell) {
            *key = &parent.keys.back();
            return Place::CellMember;
        }
        return Place::Other;
    }

    // The line of the last character read (a token's first or last).
    int Line() {
        if (m_seen > m_counted) {
            m_line += static_cast<int>(std::count(m_counted, m_seen, '\n'));
            m_counted = m_seen;
        }
        return m_line;
    }

    bool Open(bool object) {
        const std::string* key = nullptr;
        const Place place = PlaceOfValue(&key);
        const int line = Line();
        if (m_levels.size() >= static_cast<std::size_t>(kMaxImportDepth))
            return Stop(LineError(line, IDS_IMPORT_TOO_DEEP, {static_cast<long long>(kMaxImportDepth)}));
        Role role = Role::Other;
        if (place == Place::Top && object) role = Role::Top;
        if (place == Place::CellsValue && !object) {
            role = Role::Cells;
            m_cellsFound = true;
        }
        if (place == Place::CellElement) {
            if (!object) Fail(LineError(line, IDS_IMPORT_NO_COLUMNS));
            role = object ? Role::Cell : Role::Other;
            m_cell = Cell{line, {}, {}, {}, false};
        }
        if (place == Place::CellMember) Member(*key, nullptr);
        m_levels.push_back({role, {}});
        return true;
    }

    bool Close() {
        const Role role = m_levels.back().role;
        m_levels.pop_back();
        if (role == Role::Cell) EndCell();
        return true;
    }

    bool Scalar(const std::string* text) {
        const std::string* key = nullptr;
        switch (PlaceOfValue(&key)) {
            case Place::CellElement: Fail(LineError(Line(), IDS_IMPORT_NO_COLUMNS)); break;
            case Place::CellMember: Member(*key, text); break;
            default: break;
        }
        return true;
    }

    void Member(const std::string& key, const std::string* text) {
        const auto value = text ? std::optional<std::string>(*text) : std::nullopt;
        if (key == "host") m_cell.host = value;
        if (key == "pc") m_cell.pc = value;
        if (key == "char") {
            m_cell.character = value;
            m_cell.hasChar = true;
        }
    }

    // In the order the checks have always had: the keys, a char that is no text, the fields.
    void EndCell() {
        if (m_error) return;
        if (!m_cell.host || !m_cell.pc) return Fail(LineError(m_cell.line, IDS_IMPORT_NO_COLUMNS));
        if (m_cell.hasChar && !m_cell.character)
            return Fail(LineError(m_cell.line, IDS_IMPORT_CHAR_MISMATCH, {std::string(), Quoted(*m_cell.pc)}));
        auto made = CellOfRow({*m_cell.host, *m_cell.pc, m_cell.character}, m_cell.line, false);
        if (auto* bad = std::get_if<Message>(&made)) return Fail(*bad);
        m_cells.push_back(std::get<ImportedCell>(made));
    }

    // The first fault of the contents: reading goes on, as a syntax error after it still counts first.
    void Fail(Message problem) {
        if (m_error) return;
        m_error = std::move(problem);
        m_cells = {};
    }
    // A fault that ends the reading.
    bool Stop(Message problem) {
        m_stop = std::move(problem);
        return false;
    }

    std::string_view m_text;
    const char* m_seen;
    const char* m_counted;
    int m_line = 1;
    std::vector<Level> m_levels;
    Cell m_cell;
    bool m_cellsFound = false;
    std::vector<ImportedCell> m_cells;
    std::optional<Message> m_error, m_stop;
};

Cells ReadJson(std::string_view text) { return JsonCells(text).Read(); }

// A converter source as our export and ICU's own sources are written: the
// header (what makeconv needs: <code_set_name>, <uconv_class>), then CHARMAP
// ... END CHARMAP. A mapping line: <UXXXX> \xHH\xHH |n. Single-byte lines and
// |1, |2 give nothing; a cell of several characters gives its PC code where the
// standard mapping's rule makes them one double-byte code.
Cells ReadUcm(std::string_view text) {
    std::vector<ImportedCell> out;
    std::vector<std::string> characters;  // each cell's, for the standard mapping's rule
    bool inMap = false, mapEnded = false, named = false, classed = false;
    Lines lines(text);
    std::string_view row;
    while (lines.Next(row)) {
        const int line = lines.Number();
        if (const auto hash = row.find('#'); hash != row.npos) row = row.substr(0, hash);
        while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.remove_suffix(1);
        if (!inMap && !mapEnded) {
            const std::string_view word = row.substr(0, row.find_first_of(" \t"));
            named = named || word == "<code_set_name>";
            classed = classed || word == "<uconv_class>";
            if (row != "CHARMAP") continue;
            if (!named || !classed)
                return LineError(line, IDS_IMPORT_UCM_NO_HEADER,
                                 {std::string(named ? "<uconv_class>" : "<code_set_name>")});
            inMap = true;
            continue;
        }
        if (row == "END CHARMAP") {
            inMap = false;
            mapEnded = true;
        }
        if (!inMap || row.empty() || row[0] != '<') continue;
        // <UXXXX>, or several: a cell of two single-byte characters, which no PC code of its own gives.
        std::u32string unicodes;
        while (!row.empty() && row[0] == '<') {
            const auto close = row.find('>');
            const long u = close == row.npos || close < 6 || close > 8 || row[1] != 'U'
                               ? -1
                               : ParseHexDigits(row.substr(2, close - 2));
            if (u < 0) return LineError(line, IDS_IMPORT_UCM_BAD);
            if (unicodes.size() == static_cast<std::size_t>(kMaxImportFields))
                return *WidthProblem(unicodes.size() + 1, 0, line);
            unicodes.push_back(static_cast<char32_t>(u));
            row.remove_prefix(close + 1);
        }
        if (unicodes.empty()) return LineError(line, IDS_IMPORT_UCM_BAD);
        std::string_view rest = row;
        std::vector<int> bytes;
        while (true) {
            while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
            if (rest.size() >= 4 && rest[0] == '\\' && rest[1] == 'x') {
                const long b = ParseHexDigits(rest.substr(2, 2));
                if (b < 0) return LineError(line, IDS_IMPORT_UCM_BAD);
                if (bytes.size() == static_cast<std::size_t>(kMaxImportFields))
                    return *WidthProblem(bytes.size() + 1, 0, line);
                bytes.push_back(static_cast<int>(b));
                rest.remove_prefix(4);
                continue;
            }
            break;
        }
        if (rest.size() != 2 || rest[0] != '|' || rest[1] < '0' || rest[1] > '4' || bytes.empty())
            return LineError(line, IDS_IMPORT_UCM_BAD);
        if (bytes.size() != 2 || (rest[1] != '0' && rest[1] != '3')) continue;
        const int host = bytes[0] << 8 | bytes[1];
        if (!IsFileHostCode(host)) return LineError(line, IDS_IMPORT_HOST_BAD, {HostCodeText(host)});
        std::string utf8;
        for (const char32_t c : unicodes) utf8 += Utf8Of(c);
        characters.push_back(std::move(utf8));
        // A cell of several characters is left to its base (as before) unless they make one PC code.
        const bool one = unicodes.size() == 1;
        out.push_back({host, -1, line, one ? unicodes[0] : 0, !one});
    }
    if (!mapEnded)
        return LineError(std::max(lines.Number(), 1), IDS_IMPORT_UCM_NO_HEADER,
                         {std::string(inMap ? "END CHARMAP" : "CHARMAP")});
    // No PC code of its own: only a base holding that character there gives the cell (see BuildTableFile).
    const std::vector<int> pcCodes = StandardPcCodesOf(characters);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].pc = i < pcCodes.size() ? pcCodes[i] : -1;
        // Several characters: only the one PC code that shows just them (as the export wrote it).
        if (out[i].unicode == 0 && out[i].pc >= 0 && CharacterOf(out[i].pc) != characters[i]) out[i].pc = -1;
        if (out[i].unicode != 0 || out[i].pc >= 0) out[kept++] = out[i];
    }
    out.resize(kept);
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
        if (!(base && held == pc) && !cell.stated) {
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
    if (text.size() > kMaxImportBytes) return OutOfMemory(IDS_IMPORT_TOO_LARGE);
    try {
        auto cells = ReadImportCells(text, format);
        if (auto* bad = std::get_if<Message>(&cells)) return *bad;
        return BuildTableFile(std::get<std::vector<ImportedCell>>(cells), base, fileSize);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(IDS_IMPORT_NO_MEMORY);
    }
}

}  // namespace velmora
