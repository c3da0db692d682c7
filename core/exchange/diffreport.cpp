#include "core/exchange/diffreport.h"

#include "core/exchange/tableexport.h"
#include "core/exchange/xlsxexport.h"
#include "core/review/tablecompare.h"
#include "core/system/optionalformats.h"
#include "core/system/safefile.h"
#include "res/strings.h"

#include <sys/stat.h>

#include <variant>

namespace velmora {
namespace {

// Whether `path` names the file `file` was read from, under any name.
bool IsFileOf(const HostCodeTable& file, const std::string& path) {
    struct stat target = {};
    struct stat source = {};
    return path != kStandardOutputName && !file.TblFilePath().empty() && ::stat(path.c_str(), &target) == 0 &&
           ::stat(file.TblFilePath().c_str(), &source) == 0 && target.st_dev == source.st_dev &&
           target.st_ino == source.st_ino;
}

// "ﾎｽﾄｺｰﾄﾞ|種別|…" split at its bars.
std::vector<std::string> Columns() {
    std::vector<std::string> columns;
    const std::string text = LoadString(IDS_REPORT_COLUMNS);
    for (std::size_t from = 0;;) {
        const std::size_t bar = text.find('|', from);
        columns.push_back(text.substr(from, bar == std::string::npos ? bar : bar - from));
        if (bar == std::string::npos) return columns;
        from = bar + 1;
    }
}

// The fields of a difference's row.
std::vector<std::string> FieldsOf(const DiffRow& row) {
    return {row.host,
            DiffKindText(row.kind),
            row.pc,
            row.text,
            row.refPc,
            row.refText,
            row.index < 0 ? std::string(LoadString(IDS_REPORT_PAST_GRID)) : std::string()};
}

}  // namespace

std::vector<std::vector<std::string>> DiffReportFacts(const ReportFacts& facts, const TableComparison& comparison,
                                                      std::time_t reportTime) {
    std::vector<std::vector<std::string>> rows = AboutRows(facts, reportTime);
    for (const DiffKind kind : {DiffKind::Changed, DiffKind::Added, DiffKind::Removed})
        rows.push_back({DiffKindText(kind), std::to_string(comparison.Count(kind))});
    rows.push_back({LoadString(IDS_REPORT_USER_DEFINED), std::to_string(comparison.UserDefinedCount())});
    return rows;
}

std::vector<std::vector<std::string>> DiffReportRows(const HostCodeTable& table, const HostCodeTable& reference,
                                                     const TableComparison& comparison) {
    std::vector<std::vector<std::string>> rows;
    for (const DiffRow& row : DiffRows(table, reference, comparison)) rows.push_back(FieldsOf(row));
    return rows;
}

std::optional<Message> SaveDiffReport(const HostCodeTable& table, const HostCodeTable& reference,
                                      const TableComparison& comparison, const ReportFacts& facts,
                                      std::time_t reportTime, const std::string& path) {
    if (IsFileOf(table, path) || IsFileOf(reference, path)) return Message(IDS_EXPORT_IS_TABLE_FILE, {path});
    // The spreadsheet is written by a library of the optional formats: one that cannot be opened is named.
    if (const auto* missing = std::get_if<Message>(&Formats())) return *missing;
    std::vector<XlsxRow> rows;
    for (std::vector<std::string>& fact : DiffReportFacts(facts, comparison, reportTime))
        rows.push_back({std::move(fact), {}});
    rows.push_back({{}, {}});
    rows.push_back({Columns(), {}});
    for (const DiffRow& row : DiffRows(table, reference, comparison))
        rows.push_back({FieldsOf(row), {row.userDefined, false, row.kind}});
    std::string error;
    const auto workbook = XlsxSheetWorkbook(LoadString(IDS_REPORT_SHEET_NAME), rows, &error);
    if (!workbook) return Message(IDS_EXPORT_WRITE_FAILED, {path, error});
    return SaveExport(table, path, *workbook);
}

}  // namespace velmora
