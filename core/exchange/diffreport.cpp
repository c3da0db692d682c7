/*
 * Builds a report of the differences between a table and its reference, and saves it as a
 * workbook. MakeDiffReport gathers the facts, the column titles and the entries for each
 * difference; SaveDiffReport lays them out as sheet rows and hands the workbook to SaveExport. The
 * report's rows, cells and referenceCells are filled in step with its differences, so one index
 * means the same difference in all four, and saving relies on that.
 */
#include "core/exchange/diffreport.h"

#include "core/exchange/tableexport.h"
#include "core/exchange/xlsxexport.h"
#include "core/review/tablecompare.h"
#include "core/system/optionalformats.h"
#include "core/system/safefile.h"
#include "res/strings.h"

#include <sys/stat.h>

#include <cctype>

#include <variant>

namespace velmora {
namespace {

// "ﾎｽﾄｺｰﾄﾞ|種別|…" split at its bars, appended to `columns`.
void AddColumns(std::vector<std::string>& columns, int id) {
    const std::string text = LoadString(id);
    for (std::size_t from = 0;;) {
        const std::size_t bar = text.find('|', from);
        // The piece after the last bar runs to the end of the text, so "A|B" gives two columns and
        // an empty text gives one empty column.
        columns.push_back(text.substr(from, bar == std::string::npos ? bar : bar - from));
        if (bar == std::string::npos) return;
        from = bar + 1;
    }
}

// The fields of a difference's row.
std::vector<std::string> FieldsOf(const DiffRow& row) {
    // These seven fields stand under the titles of IDS_REPORT_COLUMNS, so a field added or moved
    // here needs the same change there.
    return {row.host,
            DiffKindText(row.kind),
            row.pc,
            row.text,
            row.refPc,
            row.refText,
            row.index < 0 ? std::string(LoadString(IDS_REPORT_PAST_GRID)) : std::string()};
}

}  // namespace

std::optional<ReportFormat> ReportFormatOfFileName(std::string_view path) {
    // The last dot decides: "a.pdf.xlsx" is a spreadsheet, and "dir.pdf/x" yields ".pdf/x", which
    // matches no format.
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension;
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, for which it is
    // undefined.
    for (const char c : path.substr(dot)) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".pdf") return ReportFormat::Pdf;
    if (extension == ".xlsx") return ReportFormat::Xlsx;
    return std::nullopt;
}

bool IsTableFileOf(const HostCodeTable& file, const std::string& path) {
    struct stat target = {};
    struct stat source = {};
    // Device and inode identify the file, so a link or another spelling of the path still matches.
    // A target that does not exist yet fails stat and counts as a different file.
    return path != kStandardOutputName && !file.TblFilePath().empty() && ::stat(path.c_str(), &target) == 0 &&
           ::stat(file.TblFilePath().c_str(), &source) == 0 && target.st_dev == source.st_dev &&
           target.st_ino == source.st_ino;
}

DiffReport MakeDiffReport(const HostCodeTable& table, const HostCodeTable& reference, const TableComparison& comparison,
                          const ReportFacts& facts, std::time_t reportTime,
                          const std::map<int, LastChange>* lastChanges) {
    DiffReport report;
    report.facts = AboutRows(facts, reportTime);
    for (const DiffKind kind : {DiffKind::Changed, DiffKind::Added, DiffKind::Removed})
        report.facts.push_back({DiffKindText(kind), std::to_string(comparison.Count(kind))});
    report.facts.push_back({LoadString(IDS_REPORT_USER_DEFINED), std::to_string(comparison.UserDefinedCount())});
    AddColumns(report.columns, IDS_REPORT_COLUMNS);
    if (lastChanges) AddColumns(report.columns, IDS_REPORT_LAST_CHANGE_COLUMNS);
    report.differences = DiffRows(table, reference, comparison);
    for (const DiffRow& row : report.differences) {
        std::vector<std::string> fields = FieldsOf(row);
        if (lastChanges) {
            const auto change = lastChanges->find(row.hostCode);
            if (change != lastChanges->end()) {
                fields.insert(fields.end(), {change->second.time, change->second.user, change->second.reason});
            } else {
                // A code with no recorded change gets three blanks in place of time, user and
                // reason, which keeps its row as wide as the others.
                fields.resize(fields.size() + 3);
            }
        }
        report.rows.push_back(std::move(fields));
        report.cells.push_back(DescribeHostCode(table, row.hostCode, &comparison));
        report.referenceCells.push_back(DescribeHostCode(reference, row.hostCode));
    }
    report.tableSha = ShortSha256(facts.table.sha256);
    return report;
}

std::optional<Message> SaveDiffReport(const DiffReport& report, const HostCodeTable& table,
                                      const HostCodeTable& reference, const std::string& path) {
    // Checked before any work is done. SaveExport receives only `table`, so the reference file has
    // to be compared here.
    if (IsTableFileOf(table, path) || IsTableFileOf(reference, path)) return Message(IDS_EXPORT_IS_TABLE_FILE, {path});
    // The spreadsheet is written by a library of the optional formats: one that cannot be opened is named.
    if (const auto* missing = std::get_if<Message>(&Formats())) return *missing;
    std::vector<XlsxRow> rows;
    for (const std::vector<std::string>& fact : report.facts) rows.push_back({fact, {}});
    // An empty row sets the facts apart from the column titles.
    rows.push_back({{}, {}});
    rows.push_back({report.columns, {}});
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const DiffRow& row = report.differences[i];
        rows.push_back({report.rows[i], {row.userDefined, false, row.kind}});
    }
    std::string error;
    const auto workbook = XlsxSheetWorkbook(LoadString(IDS_REPORT_SHEET_NAME), rows, &error);
    // The builder's own error text goes into the message beside the path.
    if (!workbook) return Message(IDS_EXPORT_WRITE_FAILED, {path, error});
    return SaveExport(table, path, *workbook);
}

}  // namespace velmora
