#pragma once

// The differences of a comparison as a report (--report, the window's
// difference report): where both sides come from, the counts, then one row per
// host code of the file that differs. The spreadsheet is written here; the
// printed form draws the same report.

#include "core/review/tablecompare.h"
#include "core/system/message.h"
#include "core/table/cellcontent.h"
#include "core/table/comparison.h"
#include "core/table/hostcodetable.h"
#include "core/table/reportfacts.h"

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The report's two forms: printed pages (A4) or a spreadsheet.
enum class ReportFormat { Pdf, Xlsx };

// The form a report's file name asks for by its extension (.pdf or .xlsx, in
// any case); none for another name.
std::optional<ReportFormat> ReportFormatOfFileName(std::string_view path);

struct DiffReport {
    // A label and its value each: AboutRows (both files' paths, sizes and
    // SHA-256s, or the standard mapping and its code page, the program and
    // its version, the time), then the count of each kind of difference and
    // of those in the user-defined area.
    std::vector<std::vector<std::string>> facts;
    // The columns' names: host code, kind, the table's PC code and
    // character, the reference's, the mark of a host code past the grid and,
    // when the table has a history, the last change's time, user and reason.
    std::vector<std::string> columns;
    // The differences in host code order, the fields of each in `columns`,
    // and the cell of each side, as the grid's painter draws it.
    std::vector<DiffRow> differences;
    std::vector<std::vector<std::string>> rows;
    std::vector<CellContent> cells;
    std::vector<CellContent> referenceCells;
    // The first 16 hex digits of the table file's SHA-256 (empty without a file).
    std::string tableSha;
};

// The report of `comparison` of `table` with `reference`, made at
// `reportTime`; `lastChanges` (the newest change of each file host code, from
// the table's history) adds the columns of the last change, null none.
DiffReport MakeDiffReport(const HostCodeTable& table, const HostCodeTable& reference, const TableComparison& comparison,
                          const ReportFacts& facts, std::time_t reportTime,
                          const std::map<int, LastChange>* lastChanges);

// Whether `path` names the file `file` was read from, under any name: a
// report over either of its tables is refused.
bool IsTableFileOf(const HostCodeTable& file, const std::string& path);

// Writes `report` to `path` (an xlsx workbook of one sheet: the facts, an
// empty row, the columns, the differences, each row tinted as the grid tints
// its kind) through the safe file writer; `path` naming either table file is
// refused. Nothing on success, else the message to show (nothing written).
std::optional<Message> SaveDiffReport(const DiffReport& report, const HostCodeTable& table,
                                      const HostCodeTable& reference, const std::string& path);

}  // namespace velmora
