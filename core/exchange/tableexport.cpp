/*
 * Turns a host code table into CSV, TSV, JSON, UCM or xlsx and passes the bytes to a sink, a
 * string or a file. WriteExport picks the writer; all but the UCM one walk the file's host codes
 * in order, build a row with MakeExportRow, filter it with Keeps and format it. Delimited text and
 * JSON leave in chunks through Pieces, UCM and xlsx as one piece. A sink that returns false ends
 * the walk, and the false travels back to SaveExport, which commits its file only after complete
 * success. The table of formats and the escaping helpers serve the same writers.
 */
#include "core/exchange/tableexport.h"

#include "core/codes/cp932.h"
#include "core/codes/textescape.h"
#include "core/exchange/ucmexport.h"
#include "core/exchange/xlsxexport.h"
#include "core/review/standardmapping.h"
#include "core/review/tablecompare.h"
#include "core/system/posixfile.h"
#include "core/system/safefile.h"
#include "core/system/sha256.h"
#include "core/table/cellcontent.h"
#include "core/table/loadeddigest.h"
#include "res/strings.h"

#include <sys/stat.h>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace velmora {
namespace {

// These names are the headings of CSV, TSV and xlsx and also the keys of the JSON cells, so
// changing one changes all four forms.
constexpr const char* kColumnHost = "host";
constexpr const char* kColumnPc = "pc";
constexpr const char* kColumnUnicode = "unicode";
constexpr const char* kColumnChar = "char";
constexpr const char* kColumnKind = "kind";
constexpr const char* kColumnReferencePc = "reference_pc";
constexpr const char* kColumnDifference = "difference";
constexpr const char* kColumnReadings = "readings";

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
        // The opening bracket alone has size 1, so a greater size means that an item is already
        // there. An empty list gives [].
        if (out.size() > 1) out += ", ";
        out += JsonString(item);
    }
    return out + "]";
}

std::string Key(const char* name) { return JsonString(name) + ": "; }

// `index` is the position in the file, not the host code. Null covers both an export without a
// reference and a position past the end of the reference list.
const CellReference* ReferenceOf(const ExportOptions& options, int index) {
    if (!options.reference || static_cast<std::size_t>(index) >= options.reference->size()) return nullptr;
    return &(*options.reference)[static_cast<std::size_t>(index)];
}

// Whether the row of the file's `index`th host code is written.
bool Keeps(const ExportRow& row, const ExportOptions& options, int index) {
    switch (options.rows) {
        case ExportRows::All: return true;
        case ExportRows::Defined: return row.defined;
        case ExportRows::UserDefined: return row.userDefined;
        case ExportRows::Differences: {
            // A cell without a reference entry or without a comparison result does not count as
            // different, so this choice without a reference keeps no row at all.
            const CellReference* reference = ReferenceOf(options, index);
            return reference && reference->difference && *reference->difference != DiffKind::Same;
        }
    }
    return true;
}

// The field texts of the row of the file's `index`th host code, in column
// order; lists joined, for CSV, TSV and xlsx.
std::vector<std::string> RowFields(const ExportRow& row, const ExportOptions& options, int index) {
    std::vector<std::string> fields{row.host, row.pc, Joined(row.unicode), row.character, row.kind};
    // Both fields are added whenever the export has a reference, empty if this cell has no entry,
    // so each row stays as long as the header: 5 fields, 7 with a reference, 8 with readings as
    // well.
    if (options.reference) {
        const CellReference* reference = ReferenceOf(options, index);
        fields.push_back(reference ? reference->pc : "");
        fields.push_back(reference && reference->difference ? DiffKindName(*reference->difference) : "");
    }
    if (options.readings) fields.push_back(Joined(row.readings));
    return fields;
}

// The conditions and their order must match RowFields, or values end up under the wrong heading.
std::vector<std::string> HeaderFields(const ExportOptions& options) {
    std::vector<std::string> fields{kColumnHost, kColumnPc, kColumnUnicode, kColumnChar, kColumnKind};
    if (options.reference) {
        fields.push_back(kColumnReferencePc);
        fields.push_back(kColumnDifference);
    }
    if (options.readings) fields.push_back(kColumnReadings);
    return fields;
}

void AppendRecord(std::string& out, const std::vector<std::string>& fields, ExportFormat format) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // CSV separates with commas, quotes fields where needed and ends records with CR LF; TSV
        // separates with tabs, escapes its fields and ends records with LF.
        if (i > 0) out += format == ExportFormat::Csv ? ',' : '\t';
        out += format == ExportFormat::Csv ? CsvField(fields[i]) : EscapeField(fields[i]);
    }
    out += format == ExportFormat::Csv ? "\r\n" : "\n";
}

// The pieces of an export go out a row at a time, gathered up to kChunk bytes.
class Pieces {
public:
    // Keeps a reference to the sink, which must therefore outlive this object.
    explicit Pieces(const ExportSink& sink) : m_sink(sink) {}
    std::string& Text() { return m_text; }
    // Hands on what was gathered once it is kChunk bytes or more; false once the sink refused.
    bool Row() { return m_text.size() < kChunk || Flush(); }
    // Nothing gathered means no call to the sink. The text is cleared even when the sink refuses,
    // so that piece is gone and the writer has to stop on false.
    bool Flush() {
        const bool ok = m_text.empty() || m_sink(m_text);
        m_text.clear();
        return ok;
    }

private:
    // 65536 bytes. The size is checked after a row has been added, so a piece can be larger by up
    // to nearly a row, and rows are not split between pieces.
    static constexpr std::size_t kChunk = 1 << 16;
    const ExportSink& m_sink;
    std::string m_text;
};

bool WriteDelimited(const HostCodeTable& table, ExportFormat format, const ExportOptions& options, Pieces& out) {
    AppendRecord(out.Text(), HeaderFields(options), format);
    const int codes = table.FileHostCodeCount();
    for (int i = 0; i < codes; ++i) {
        // `i` finds the cell's reference, FileHostCodeAt(i) its place in the table; the two must
        // not be swapped. The row is built before the filter because Keeps looks at its defined
        // and userDefined flags.
        const ExportRow row = MakeExportRow(table, FileHostCodeAt(i), options.readings);
        if (!Keeps(row, options, i)) continue;
        AppendRecord(out.Text(), RowFields(row, options, i), format);
        if (!out.Row()) return false;
    }
    // Hands on the remainder that never reached kChunk; when no row was kept, that is the header
    // alone.
    return out.Flush();
}

// The facts of the export: the options' own, or the table's file, code page and version.
ReportFacts FactsOf(const HostCodeTable& table, const ExportOptions& options) {
    // Given facts replace everything: the code page and version in the options are then not looked
    // at. The facts put together below name no reference, even if the options hold one.
    if (options.facts) return *options.facts;
    ReportFacts facts;
    facts.table = FileFactsOf(table);
    facts.codePage = options.codePage;
    facts.programVersion = options.programVersion;
    return facts;
}

// The JSON header's reference: the other file as it was read, or the standard mapping's code page.
std::string JsonReference(const ReportFacts& facts) {
    // WriteJson calls this only when there is a reference, so whatever is not the standard mapping
    // is a file. A file without facts keeps its keys, with null for size and sha256.
    if (facts.referenceKind == ReferenceKind::Standard)
        return "{\"kind\": \"standard mapping\", \"code_page\": " +
               std::to_string(CodePageNumber(facts.referenceCodePage)) + "}";
    const FileFacts& file = facts.reference;
    return "{\"kind\": \"file\", \"path\": " + JsonString(EscapeField(file.path)) +
           ", \"size\": " + (file.HasFile() ? std::to_string(file.size) : std::string("null")) +
           ", \"sha256\": " + (file.HasFile() ? JsonString(file.sha256) : std::string("null")) + "}";
}

bool WriteXlsx(const HostCodeTable& table, const ExportOptions& options, const ExportSink& sink) {
    std::vector<XlsxRow> rows;
    const int codes = table.FileHostCodeCount();
    // Room for every host code, the most rows there can be; the filter may leave fewer. The rows
    // are collected first because the workbook is built whole.
    rows.reserve(static_cast<std::size_t>(codes));
    for (int i = 0; i < codes; ++i) {
        const ExportRow row = MakeExportRow(table, FileHostCodeAt(i), options.readings);
        if (!Keeps(row, options, i)) continue;
        const CellReference* reference = ReferenceOf(options, i);
        // The flags beside the fields tell the workbook how to mark the row: user-defined,
        // undefined, and the kind of difference, where a missing result counts as Same.
        rows.push_back({RowFields(row, options, i),
                        {row.userDefined, !row.defined,
                         reference ? reference->difference.value_or(DiffKind::Same) : DiffKind::Same}});
    }
    const auto workbook =
        XlsxWorkbook(HeaderFields(options), rows, AboutRows(FactsOf(table, options), options.exportTime));
    if (!workbook) {
        // The sink has not been called in this case, so no write has set errno; this gives the
        // caller a reason to report.
        errno = EIO;
        return false;
    }
    return sink(*workbook);
}

bool WriteJson(const HostCodeTable& table, const ExportOptions& options, Pieces& pieces) {
    // The path as the command line shows it: a name that is not UTF-8 still makes valid JSON.
    const std::string& source = table.TblFilePath();
    // DigestFile is asked only when the table has no digest of its own to offer. If both fail,
    // size and sha256 are written as null and the export goes on.
    auto digest = UnchangedFileDigest(table);
    if (!digest) digest = DigestFile(source);
    // Refers to the text inside `pieces`; a flush clears that string but does not replace it, so
    // the reference stays good through the whole loop.
    std::string& out = pieces.Text();
    out += "{\n  \"header\": {\"source\": " + JsonString(EscapeField(source));
    out += ", \"size\": " + (digest ? std::to_string(digest->size) : std::string("null"));
    out += ", \"sha256\": " + (digest ? JsonString(digest->sha256) : std::string("null"));
    // Without facts, code_page and reference are left out of the header rather than written as
    // null.
    if (const ReportFacts* facts = options.facts) {
        out += ", \"code_page\": " + std::to_string(CodePageNumber(facts->codePage));
        if (facts->referenceKind != ReferenceKind::None) out += ", \"reference\": " + JsonReference(*facts);
    }
    out += ", \"exported\": " + JsonString(Iso8601Utc(options.exportTime));
    out += ", \"program\": \"velmora\", \"version\": " + JsonString(options.programVersion) + "},\n";
    out += "  \"cells\": [";
    const int codes = table.FileHostCodeCount();
    bool first = true;
    for (int i = 0; i < codes; ++i) {
        const ExportRow row = MakeExportRow(table, FileHostCodeAt(i), options.readings);
        if (!Keeps(row, options, i)) continue;
        // The separator goes before a cell, so none trails after the last one. `first` is needed
        // because the filter may skip the cell at i = 0.
        out += first ? "\n    {" : ",\n    {";
        first = false;
        out += Key(kColumnHost) + JsonString(row.host) + ", " + Key(kColumnPc) + JsonString(row.pc);
        out +=
            ", " + Key(kColumnUnicode) + JsonArray(row.unicode) + ", " + Key(kColumnChar) + JsonString(row.character);
        out += ", " + Key(kColumnKind) + JsonString(row.kind);
        if (options.reference) {
            const CellReference* reference = ReferenceOf(options, i);
            out += ", " + Key(kColumnReferencePc) + JsonString(reference ? reference->pc : "");
            out += ", " + Key(kColumnDifference) +
                   JsonString(reference && reference->difference ? DiffKindName(*reference->difference) : "");
        }
        if (options.readings) out += ", " + Key(kColumnReadings) + JsonArray(row.readings);
        out += '}';
        if (!pieces.Row()) return false;
    }
    out += "\n  ]\n}\n";
    return pieces.Flush();
}

// The refusal of an export onto the table file itself, under any name.
std::optional<Message> ExportIsTableFile(const HostCodeTable& table, const std::string& path) {
    struct stat target = {};
    struct stat source = {};
    // Comparing device and inode catches the table file under another spelling, a symbolic link or
    // a hard link. If either stat fails, as for a target that does not exist yet, there is no
    // match and the export is not refused.
    if (path != kStandardOutputName && ::stat(path.c_str(), &target) == 0 &&
        ::stat(table.TblFilePath().c_str(), &source) == 0 && target.st_dev == source.st_dev &&
        target.st_ino == source.st_ino)
        return Message(IDS_EXPORT_IS_TABLE_FILE, {path});
    return std::nullopt;
}

Message ExportFailed(const std::string& path, const std::string& error) {
    // Standard output fails as it does for every form that prints.
    if (path == kStandardOutputName) return Message(IDS_CLI_STDOUT_WRITE_FAILED, {error});
    return Message(IDS_EXPORT_WRITE_FAILED, {path, error});
}

}  // namespace

namespace {

// One entry per format: its name, the extensions an import accepts separated by semicolons, its
// label and its import form. Xlsx has neither extensions nor an import form, as it is only
// written.
constexpr ExchangeFormat kExchangeFormats[] = {
    {ExportFormat::Csv, "csv", "csv", IDS_FORMAT_CSV, ImportFormat::Csv},
    {ExportFormat::Tsv, "tsv", "tsv;txt", IDS_FORMAT_TSV, ImportFormat::Tsv},
    {ExportFormat::Json, "json", "json", IDS_FORMAT_JSON, ImportFormat::Json},
    {ExportFormat::Ucm, "ucm", "ucm", IDS_FORMAT_UCM, ImportFormat::Ucm},
    {ExportFormat::Xlsx, "xlsx", "", IDS_FORMAT_XLSX, std::nullopt},
};

}  // namespace

std::span<const ExchangeFormat> ExchangeFormats() { return kExchangeFormats; }

// A format without an entry falls back to the first one, CSV, so the returned reference is always
// valid.
const ExchangeFormat& ExchangeFormatOf(ExportFormat format) {
    for (const ExchangeFormat& entry : kExchangeFormats)
        if (entry.format == format) return entry;
    return kExchangeFormats[0];
}

std::optional<ExportFormat> ParseExportFormat(std::string_view name) {
    // The name must match exactly, in lower case: "csv" is found, "CSV" is not.
    for (const ExchangeFormat& entry : kExchangeFormats)
        if (name == entry.name) return entry.format;
    return std::nullopt;
}

// ExportRows::All has no name here; "all" gives nothing, like an unknown word.
std::optional<ExportRows> ParseExportRows(std::string_view name) {
    if (name == "differences") return ExportRows::Differences;
    if (name == "user-defined") return ExportRows::UserDefined;
    if (name == "defined") return ExportRows::Defined;
    return std::nullopt;
}

const char* ExportExtension(ExportFormat format) { return ExchangeFormatOf(format).name; }

// Looks at the last path component only. For "out.d/Map.TXT" the extension becomes ";txt;", which
// is found in ";tsv;tsv;txt;", so the entry is TSV. A name such as ".csv" or one ending in a dot
// has no extension and gives null.
const ExchangeFormat* ExchangeFormatOfFileName(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return nullptr;
    std::string extension = ";";
    // tolower is undefined for negative values, which a plain char above 0x7F can be; hence the
    // cast.
    for (const char c : name.substr(dot + 1))
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    extension += ";";
    // The semicolons on both sides make whole extensions match; without them "sv" would be found
    // inside "csv".
    for (const ExchangeFormat& entry : kExchangeFormats)
        if ((";" + std::string(entry.name) + ";" + entry.importExtensions + ";").find(extension) != std::string::npos)
            return &entry;
    return nullptr;
}

// Each row is a label and a value. Size and SHA-256 appear only for a side that has a file, so the
// number of rows varies and readers must go by label, not by position.
std::vector<std::vector<std::string>> AboutRows(const ReportFacts& facts, std::time_t exportTime) {
    std::vector<std::vector<std::string>> rows;
    const auto add = [&rows](int label, std::string value) { rows.push_back({LoadString(label), std::move(value)}); };
    const FileFacts& table = facts.table;
    add(IDS_ABOUT_TABLE_FILE, table.path.empty() ? std::string(LoadString(IDS_UNTITLED)) : EscapeField(table.path));
    if (table.HasFile()) {
        add(IDS_ABOUT_SIZE, std::to_string(table.size));
        add(IDS_ABOUT_SHA256, table.sha256);
    }
    add(IDS_ABOUT_CODE_PAGE, std::to_string(CodePageNumber(facts.codePage)));
    if (facts.referenceKind == ReferenceKind::Standard) {
        add(IDS_ABOUT_REFERENCE, StandardMappingName(facts.referenceCodePage));
    } else if (facts.referenceKind == ReferenceKind::File) {
        add(IDS_ABOUT_REFERENCE, EscapeField(facts.reference.path));
        if (facts.reference.HasFile()) {
            add(IDS_ABOUT_REFERENCE_SIZE, std::to_string(facts.reference.size));
            add(IDS_ABOUT_REFERENCE_SHA256, facts.reference.sha256);
        }
    }
    add(IDS_ABOUT_PROGRAM, "velmora " + facts.programVersion);
    add(IDS_ABOUT_EXPORTED, Iso8601Utc(exportTime));
    return rows;
}

ExportRow MakeExportRow(const HostCodeTable& table, int hostCode, ReverseConverter* readings) {
    const CellContent cell = DescribeHostCode(table, hostCode);
    ExportRow row;
    row.host = HostCodeText(hostCode);
    // Lead and trail byte form one code: 0x88 and 0x9F give 0x889F, while a lead of 0 leaves the
    // trail byte alone.
    row.pc = HostCodeText(cell.lead << 8 | cell.trail);
    row.character = cell.text;
    row.unicode = CodePointTexts(cell.text);
    row.defined = cell.IsDefined();
    // A cell of the user-defined area with nothing assigned counts as undefined, so the three
    // kinds below exclude each other.
    row.userDefined = row.defined && cell.userDefined;
    row.kind = !row.defined ? "undefined" : row.userDefined ? "user-defined" : "defined";
    if (readings && CellHasReadings(cell)) row.readings = readings->ReverseConvert(cell.sjis);
    return row;
}

bool WriteExport(const HostCodeTable& table, ExportFormat format, const ExportOptions& options,
                 const ExportSink& sink) {
    // An export without a table succeeds with no output at all, not even a header or an empty JSON
    // object.
    if (!table.HasTable()) return true;
    Pieces pieces(sink);
    switch (format) {
        case ExportFormat::Csv:
        case ExportFormat::Tsv: return WriteDelimited(table, format, options, pieces);
        case ExportFormat::Json: return WriteJson(table, options, pieces);
        // UCM takes only the table, the code set name and the code page; the row filter, the
        // reference and the readings do not affect it.
        case ExportFormat::Ucm: return sink(UcmSource(table, options.codeSetName, options.codePage));
        case ExportFormat::Xlsx: return WriteXlsx(table, options, sink);
    }
    return true;
}

// This sink accepts every piece, so the result is not looked at. A workbook that cannot be built
// shows as an empty string.
std::string ExportTable(const HostCodeTable& table, ExportFormat format, const ExportOptions& options) {
    std::string out;
    WriteExport(table, format, options, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

std::string JsonString(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        // As unsigned, bytes from 0x80 up are not mistaken for control characters and pass through
        // unchanged, so the result is UTF-8 only if `value` is.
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

// A field with a comma, quote or line break is put in quotes and its own quotes are doubled: a"b
// becomes "a""b". Other fields go out as they are.
std::string CsvField(std::string_view value) {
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
    // Time 0 gives 1970-01-01T00:00:00Z. A time that gmtime_r cannot break down leaves the text
    // empty.
    if (::gmtime_r(&time, &utc)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<Message> SaveExport(const HostCodeTable& table, const std::string& path, const std::string& bytes) {
    if (auto refused = ExportIsTableFile(table, path)) return refused;
    std::string error;
    if (WriteFileContents(path, bytes, &error)) return std::nullopt;
    return ExportFailed(path, error);
}

std::optional<Message> SaveExport(const HostCodeTable& table, const std::string& path, ExportFormat format,
                                  const ExportOptions& options) {
    // Checked before the file is opened, so a refused path is left untouched.
    if (auto refused = ExportIsTableFile(table, path)) return refused;
    SafeFile file;
    if (!file.Open(path)) return ExportFailed(path, file.Error());
    int failed = 0;
    const bool written = WriteExport(table, format, options, [&file, &failed](std::string_view piece) {
        if (WriteFull(file.Fd(), piece.data(), piece.size())) return true;
        // errno is saved at once, before later calls can change it. It stays 0 when the export
        // failed without a failed write, and the message then uses EIO.
        failed = errno;
        return false;
    });
    if (!written) return ExportFailed(path, ErrnoText(failed ? failed : EIO));
    // Reached only after every piece was written; the returns above leave the file uncommitted.
    if (!file.Commit()) return ExportFailed(path, file.Error());
    return std::nullopt;
}

}  // namespace velmora
