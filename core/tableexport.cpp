/*
 * Turns the table into CSV, TSV, JSON or UCM text and writes such text to a file or standard
 * output. ExportTable picks the form; the first three build each cell's values through
 * MakeExportRow, so they agree on the contents and differ only in quoting and layout, while UCM
 * text comes from UcmSource. The reference and readings columns appear only when the options
 * supply them. SaveExport is a separate step that takes the finished bytes and first checks that
 * they would not replace the table's own file.
 */
#include "core/tableexport.h"

#include "core/cellcontent.h"
#include "core/cp932.h"
#include "core/safefile.h"
#include "core/sha256.h"
#include "core/textescape.h"
#include "core/ucmexport.h"
#include "res/strings.h"

#include <sys/stat.h>
#include <cstdio>

namespace velmora {
namespace {

constexpr const char* kColumnHost = "host";
constexpr const char* kColumnPc = "pc";
constexpr const char* kColumnUnicode = "unicode";
constexpr const char* kColumnChar = "char";
constexpr const char* kColumnKind = "kind";
constexpr const char* kColumnReferencePc = "reference_pc";
constexpr const char* kColumnDifference = "difference";
constexpr const char* kColumnReadings = "readings";

// The mask keeps the result at four digits whatever the value, so the small buffer is large
// enough; 0x1889F would give 889F.
std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += ' ';
        out += item;
    }
    return out;
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        // The opening bracket is already in the string, so a length above 1 means an item came
        // before and a comma is due.
        if (out.size() > 1) out += ", ";
        out += JsonString(item);
    }
    return out + "]";
}

std::string Key(const char* name) { return JsonString(name) + ": "; }

// Null without a reference list, or when the list is shorter than the grid. Callers then write
// empty texts, so the row keeps its columns.
const CellReference* ReferenceOf(const ExportOptions& options, int index) {
    if (!options.reference || static_cast<std::size_t>(index) >= options.reference->size()) return nullptr;
    return &(*options.reference)[static_cast<std::size_t>(index)];
}

// The field texts of row `index`, in column order; lists joined, for CSV and TSV.
std::vector<std::string> RowFields(const ExportRow& row, const ExportOptions& options, int index) {
    // The order here must match HeaderFields, and the optional columns must hang on the same two
    // conditions there, or values end up under the wrong heading.
    std::vector<std::string> fields{row.host, row.pc, Joined(row.unicode), row.character, row.kind};
    if (options.reference) {
        const CellReference* reference = ReferenceOf(options, index);
        fields.push_back(reference ? reference->pc : "");
        fields.push_back(reference ? reference->difference : "");
    }
    if (options.readings) fields.push_back(Joined(row.readings));
    return fields;
}

std::vector<std::string> HeaderFields(const ExportOptions& options) {
    std::vector<std::string> fields{kColumnHost, kColumnPc, kColumnUnicode, kColumnChar, kColumnKind};
    if (options.reference) {
        fields.push_back(kColumnReferencePc);
        fields.push_back(kColumnDifference);
    }
    if (options.readings) fields.push_back(kColumnReadings);
    return fields;
}

// CSV quotes its fields and ends records with CR LF; TSV uses backslash escapes instead and ends
// them with LF, so there a field never holds a raw tab or line break.
void AppendRecord(std::string& out, const std::vector<std::string>& fields, ExportFormat format) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += format == ExportFormat::Csv ? ',' : '\t';
        out += format == ExportFormat::Csv ? CsvField(fields[i]) : EscapeField(fields[i]);
    }
    out += format == ExportFormat::Csv ? "\r\n" : "\n";
}

std::string DelimitedText(const HostCodeTable& table, ExportFormat format, const ExportOptions& options) {
    std::string out;
    AppendRecord(out, HeaderFields(options), format);
    const int cells = table.DispTableSize() / 2;
    for (int i = 0; i < cells; ++i)
        AppendRecord(out, RowFields(MakeExportRow(table, i, options.readings), options, i), format);
    return out;
}

std::string JsonText(const HostCodeTable& table, const ExportOptions& options) {
    const std::string& source = table.TblFilePath();
    // The digest is taken from the file at the table's path at the time of export, not from the
    // table in memory. When there is none, size and sha256 are written as null and the export goes
    // on.
    const auto digest = DigestFile(source);
    std::string out = "{\n  \"header\": {\"source\": " + JsonString(source);
    out += ", \"size\": " + (digest ? std::to_string(digest->size) : std::string("null"));
    out += ", \"sha256\": " + (digest ? JsonString(digest->sha256) : std::string("null"));
    out += ", \"exported\": " + JsonString(Iso8601Utc(options.exportTime));
    out += ", \"program\": \"velmora\", \"version\": " + JsonString(options.programVersion) + "},\n";
    out += "  \"cells\": [";
    const int cells = table.DispTableSize() / 2;
    for (int i = 0; i < cells; ++i) {
        const ExportRow row = MakeExportRow(table, i, options.readings);
        // The comma goes before each cell but the first, so none is left after the last, which
        // JSON does not allow.
        out += i == 0 ? "\n    {" : ",\n    {";
        out += Key(kColumnHost) + JsonString(row.host) + ", " + Key(kColumnPc) + JsonString(row.pc);
        out +=
            ", " + Key(kColumnUnicode) + JsonArray(row.unicode) + ", " + Key(kColumnChar) + JsonString(row.character);
        out += ", " + Key(kColumnKind) + JsonString(row.kind);
        if (options.reference) {
            const CellReference* reference = ReferenceOf(options, i);
            out += ", " + Key(kColumnReferencePc) + JsonString(reference ? reference->pc : "");
            out += ", " + Key(kColumnDifference) + JsonString(reference ? reference->difference : "");
        }
        if (options.readings) out += ", " + Key(kColumnReadings) + JsonArray(row.readings);
        out += '}';
    }
    out += "\n  ]\n}\n";
    return out;
}

}  // namespace

std::optional<ExportFormat> ParseExportFormat(std::string_view name) {
    // Names are matched against ExportExtension exactly, case included: "csv" is accepted, "CSV"
    // is not.
    for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Json, ExportFormat::Ucm})
        if (name == ExportExtension(f)) return f;
    return std::nullopt;
}

const char* ExportExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::Csv: return "csv";
        case ExportFormat::Tsv: return "tsv";
        case ExportFormat::Json: return "json";
        case ExportFormat::Ucm: return "ucm";
    }
    return "";
}

// With a null `readings` the row's readings stay empty.
ExportRow MakeExportRow(const HostCodeTable& table, int index, ReverseConverter* readings) {
    const CellContent cell = DescribeCell(table, index);
    ExportRow row;
    row.host = Hex4(cell.ShownHostCode());
    // Lead byte first: 0x88 and 0x9F give 889F.
    row.pc = Hex4(cell.lead << 8 | cell.trail);
    row.character = cell.text;
    std::string_view rest = cell.text;
    // One entry for each code point, so a cell of two characters, such as U+304B followed by
    // U+309A, gives two. The loop ends when nothing more can be decoded.
    while (const auto c = DecodeUtf8Char(rest)) {
        char text[16];
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c->codePoint));
        row.unicode.emplace_back(text);
        rest.remove_prefix(c->length);
    }
    // Being undefined is tested first, so a user-defined cell that holds nothing is reported as
    // undefined.
    row.kind = !cell.IsDefined() ? "undefined" : cell.userDefined ? "user-defined" : "defined";
    if (readings && CellHasReadings(cell)) row.readings = readings->ReverseConvert(cell.sjis);
    return row;
}

std::string ExportTable(const HostCodeTable& table, ExportFormat format, const ExportOptions& options) {
    // No header or empty JSON frame is written without a table; the text is simply empty.
    if (!table.HasTable()) return {};
    switch (format) {
        case ExportFormat::Csv:
        case ExportFormat::Tsv: return DelimitedText(table, format, options);
        case ExportFormat::Json: return JsonText(table, options);
        case ExportFormat::Ucm: return UcmSource(table, options.codeSetName);
    }
    return {};
}

std::string JsonString(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        // Compared as unsigned, since where char is signed the bytes of a multibyte UTF-8
        // character would be negative and be taken for control characters.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string CsvField(std::string_view value) {
    // Only a field with a comma, quote or line break needs quoting; the rest stay plain. In a
    // quoted field each quote is doubled, so a"b becomes "a""b".
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string Iso8601Utc(std::time_t time) {
    std::tm utc{};
    char text[32] = "";
    // A time that cannot be broken down into a date leaves the text empty.
    if (::gmtime_r(&time, &utc)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<Message> SaveExport(const HostCodeTable& table, const std::string& path, const std::string& bytes) {
    struct stat target = {};
    struct stat source = {};
    // Device and inode are compared rather than names, so the table file is recognised through a
    // link or another spelling of its path too. If either file cannot be looked up, as with a new
    // target, the write goes ahead.
    if (path != kStandardOutputName && ::stat(path.c_str(), &target) == 0 &&
        ::stat(table.TblFilePath().c_str(), &source) == 0 && target.st_dev == source.st_dev &&
        target.st_ino == source.st_ino)
        return Message(IDS_EXPORT_IS_TABLE_FILE, {path});
    std::string error;
    if (WriteFileContents(path, bytes, &error)) return std::nullopt;
    // Standard output fails as it does for every form that prints.
    if (path == kStandardOutputName) return Message(IDS_CLI_STDOUT_WRITE_FAILED, {error});
    return Message(IDS_EXPORT_WRITE_FAILED, {path, error});
}

}  // namespace velmora
