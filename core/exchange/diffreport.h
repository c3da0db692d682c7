#pragma once

// The differences of a comparison as a spreadsheet (--report): where both
// sides come from, the counts, then one row per host code of the file that
// differs.

#include "core/system/message.h"
#include "core/table/comparison.h"
#include "core/table/hostcodetable.h"
#include "core/table/reportfacts.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The facts' rows of the report, a label and its value: AboutRows (both
// files' paths, sizes and SHA-256s, or the standard mapping and its code page,
// the program and its version, the time), then the count of each kind of
// difference and of those in the user-defined area.
std::vector<std::vector<std::string>> DiffReportFacts(const ReportFacts& facts, const TableComparison& comparison,
                                                      std::time_t reportTime);

// The rows of the differences, in host code order: host code, kind (as the
// window names it), the table's PC code and character, the reference's, and
// the mark of a host code past the grid (empty within it).
std::vector<std::vector<std::string>> DiffReportRows(const HostCodeTable& table, const HostCodeTable& reference,
                                                     const TableComparison& comparison);

// Writes the report to `path` (an xlsx workbook of one sheet: the facts, an
// empty row, the columns, the differences, each row tinted as the grid tints
// its kind) through the safe file writer; `path` naming either table file is
// refused. Nothing on success, else the message to show (nothing written).
std::optional<Message> SaveDiffReport(const HostCodeTable& table, const HostCodeTable& reference,
                                      const TableComparison& comparison, const ReportFacts& facts,
                                      std::time_t reportTime, const std::string& path);

}  // namespace velmora
