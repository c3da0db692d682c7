#pragma once

// The table in the forms other systems read: CSV, TSV, JSON and xlsx, one
// row per host code of the file (the grid's and those past it, in host code
// order; never the grid's display fillers) as the cell's one answer
// (DescribeHostCode) gives it, and the ICU converter source of
// core/exchange/ucmexport.h.

#include "core/codes/hostcodepage.h"
#include "core/exchange/tableimport.h"
#include "core/search/reading.h"
#include "core/system/message.h"
#include "core/table/comparison.h"
#include "core/table/hostcodetable.h"
#include "core/table/reportfacts.h"

#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class ExportFormat { Csv, Tsv, Json, Ucm, Xlsx };

// A format of the exchange: its name (the command line's, and the extension
// an export gets), the extensions of the files the import dialog offers in it,
// the label of its file dialog filter (a string id), and the format an import
// reads it in (none: it is only written).
struct ExchangeFormat {
    ExportFormat format;
    const char* name;              // "csv": the extension, without the dot
    const char* importExtensions;  // "tsv;txt"
    int label;                     // IDS_FORMAT_…: "CSVﾌｧｲﾙ"
    std::optional<ImportFormat> imported;
};

// Every format, in the order of the export dialog's filters (and of the
// import dialog's, the formats an import reads).
std::span<const ExchangeFormat> ExchangeFormats();
// The entry of `format`.
const ExchangeFormat& ExchangeFormatOf(ExportFormat format);

// "csv", "tsv", "json", "ucm" or "xlsx"; nullopt for any other name.
std::optional<ExportFormat> ParseExportFormat(std::string_view name);
// The file name extension of a format, without the dot.
const char* ExportExtension(ExportFormat format);
// The format the extension of the file name in `path` names (its name or one
// of its import extensions, either case; a leading dot starts no extension);
// none for another extension or none at all.
const ExchangeFormat* ExchangeFormatOfFileName(std::string_view path);

// A cell compared with a reference: the reference's PC code (4 hex digits,
// as the PC column) and the kind of difference (written as DiffKindName
// names it: "same", "changed", "added", "removed"; none: left empty).
struct CellReference {
    std::string pc;
    std::optional<DiffKind> difference;
};

// The rows an export writes: every host code of the file, or only those that
// differ from the reference (none without one), the user-defined ones, or
// the defined ones (user-defined included). The ucm source is always whole.
enum class ExportRows { All, Differences, UserDefined, Defined };

// "differences", "user-defined" or "defined"; nullopt for any other name.
std::optional<ExportRows> ParseExportRows(std::string_view name);

struct ExportOptions {
    // Adds the readings column (CSV, TSV, JSON), looked up here.
    ReverseConverter* readings = nullptr;
    // Adds the reference PC code and difference columns: one entry per host
    // code of the file, in file order.
    const std::vector<CellReference>* reference = nullptr;
    // ucm: the converter's name (see ConverterNameFor).
    std::string codeSetName;
    // ucm: the host code page of its single bytes.
    HostCodePage codePage = kDefaultHostCodePage;
    // JSON header: the program's version and the moment of the export.
    std::string programVersion;
    std::time_t exportTime = 0;
    // Where the table comes from (TableSession::ReportFacts), for the JSON
    // header's code page and reference and the spreadsheet's 情報 sheet; none:
    // no code page in the header, and the sheet names the table's own file
    // (FileFactsOf), `codePage` and `programVersion`.
    const ReportFacts* facts = nullptr;
    // Which host codes of the file get a row (CSV, TSV, JSON, xlsx).
    ExportRows rows = ExportRows::All;
};

// One row of a cell: HOST and PC as --dump writes them, the code points of
// the character as "U+XXXX", the character (UTF-8), and the kind: "defined",
// "undefined" or "user-defined" (a defined cell of the host's user-defined area).
struct ExportRow {
    std::string host;
    std::string pc;
    std::vector<std::string> unicode;
    std::string character;
    std::string kind;  // "defined", "user-defined" or "undefined"
    bool defined = false;
    bool userDefined = false;
    std::vector<std::string> readings;
};

// The facts of a report as rows of the 情報 sheet: a label (of the string
// table) and its value; the reference's rows only while comparing.
std::vector<std::vector<std::string>> AboutRows(const ReportFacts& facts, std::time_t exportTime);

// The row of file host code `hostCode` (see core/codes/hostcode.h).
ExportRow MakeExportRow(const HostCodeTable& table, int hostCode, ReverseConverter* readings);

// The whole export of `table` in `format`, as bytes. Empty without a table.
// CSV: RFC 4180 (header row, CRLF line ends, a field with a comma, quote, CR
// or LF quoted, quotes doubled); TSV: a header row, fields escaped as --dump
// escapes them; lists (code points, readings) space-separated. JSON: an
// object with "header" (source file as the command line shows a path, so a
// name that is not UTF-8 is escaped as EscapeField does, its size and SHA-256 as read now, the
// export time in ISO 8601 UTC, program and version and, with the options'
// facts, the host code page and, while comparing, "reference": the other
// file's path, size and SHA-256 as it was read, or the standard mapping and
// its code page) and "cells", an array
// of one object per cell, lists as arrays. xlsx: the CSV's rows, every field a
// text cell, with an autofilter on the header row, and a second sheet, 情報,
// of the same facts (AboutRows) (core/exchange/xlsxexport.h).
std::string ExportTable(const HostCodeTable& table, ExportFormat format, const ExportOptions& options);

// Takes the next piece of an export; false stops it (a write failed).
using ExportSink = std::function<bool(std::string_view piece)>;

// The same export handed to `sink` in pieces of about 64 KiB (a piece ends
// after a whole row), so that memory stays bounded however large the export
// grows: a row is as large as one cell's readings at most. Nothing without a
// table. False when `sink` refused a piece, which ends the export.
bool WriteExport(const HostCodeTable& table, ExportFormat format, const ExportOptions& options, const ExportSink& sink);

// `value` as a JSON string literal: quotes, backslash and C0 controls escaped
// (controls as \u00XX); everything else as it is (UTF-8).
std::string JsonString(std::string_view value);

// `value` as a field of an RFC 4180 record.
std::string CsvField(std::string_view value);

// "YYYY-MM-DDTHH:MM:SSZ".
std::string Iso8601Utc(std::time_t time);

// The one place an export reaches the disk: the export `bytes` of `table`
// become the whole new contents of `path` through the safe file writer ("-":
// standard output), or it stays as it was. The table file itself is refused,
// under any name: it is only ever read. Nothing on success, else the message
// to show.
std::optional<Message> SaveExport(const HostCodeTable& table, const std::string& path, const std::string& bytes);

// The same for the export of `table` in `format`, streamed (WriteExport) into the
// safe file writer's new file: memory stays bounded whatever the export's size.
std::optional<Message> SaveExport(const HostCodeTable& table, const std::string& path, ExportFormat format,
                                  const ExportOptions& options);

}  // namespace velmora
