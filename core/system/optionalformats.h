#pragma once

// The formats only some commands use live in one module of their own,
// velmora-formats.so (core/exchange/formatsmodule.cpp), linked with ICU,
// libxlsxwriter, FreeType and libcsv as any program links them: the standard
// mapping and the converter source (ICU), the spreadsheet export
// (libxlsxwriter), the check's font (FreeType) and the CSV import (libcsv).
// The program opens it when a command first needs one of them, so `velmora
// --dump` and the window's start load none of those libraries. Nothing crosses
// but standard C++ types and this interface.

#include "core/system/message.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

// What a CSV reader hands over, field by field and record by record.
class CsvRecords {
public:
    virtual void Field(std::string_view text) = 0;
    virtual void RecordEnd() = 0;

protected:
    ~CsvRecords() = default;
};

// CSV (RFC 4180) read in pieces; spaces and tabs around a field are its own.
class CsvReader {
public:
    virtual ~CsvReader() = default;
    // Reads `piece`; false when the reader refused it.
    virtual bool Read(std::string_view piece) = 0;
    // Ends the text: the last field and record, if unfinished.
    virtual void Finish() = 0;
    // Whether what was read so far ends inside a quoted field (its quote not closed).
    virtual bool InQuotedField() const = 0;
};

// One sheet of a workbook: rows of text cells, a row's text colour and fill
// (0xRRGGBB, 0: none), column widths (in characters); with `header`, the first
// row bold on `headerFill` and frozen, and with `autoFilter` the filter's
// buttons on it over every row.
struct WorkbookSheet {
    std::string name;
    const std::vector<std::vector<std::string>>* rows = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rowColors;  // color, fill, per row after the first
    bool header = true;
    std::uint32_t headerFill = 0;
    bool autoFilter = false;
    std::vector<double> columnWidths;
};

class OptionalFormats {
public:
    virtual ~OptionalFormats() = default;

    // ICU. Each of `inputs` converted by ICU's converter `from` to Unicode and
    // on by `to` (with its fallbacks when `toFallback`); a character either
    // cannot convert makes that output empty. Nullopt when ICU lacks either converter.
    virtual std::optional<std::vector<std::string>> ConvertEach(const char* from, const char* to, bool toFallback,
                                                                const std::vector<std::string>& inputs) const = 0;
    // The pairs {round trip, fallback} of ICU's converter `name`: each fallback
    // converts to the host code of its round trip. Empty when ICU lacks it.
    virtual std::vector<std::pair<char32_t, char32_t>> FallbackPairs(const char* name) const = 0;
    // The converter ICU knows by the name or alias `name`; nullopt when none.
    virtual std::optional<std::string> KnownConverter(const std::string& name) const = 0;

    // libxlsxwriter. Writes the workbook of `sheets`, in order, to `file`, the library's
    // own temporary files in `folder`; false and `error` (the library's reason) when it fails.
    virtual bool WriteWorkbook(const std::vector<WorkbookSheet>& sheets, const std::string& folder,
                               const std::string& file, std::string& error) const = 0;

    // FreeType. The characters the first face of the font `bytes` has glyphs
    // for, ascending; nullopt when they are no font with a Unicode map, or
    // FreeType cannot start (`noMemory`).
    virtual std::optional<std::vector<char32_t>> FontCharacters(std::string_view bytes, bool& noMemory) const = 0;

    // libcsv. A reader handing its fields to `records`; null when it cannot start.
    virtual std::unique_ptr<CsvReader> NewCsvReader(CsvRecords& records) const = 0;
};

// The module's file name, and its entry point: the process's one OptionalFormats.
inline constexpr const char* kFormatsModuleName = "velmora-formats.so";
inline constexpr const char* kFormatsModuleEntry = "velmora_formats";
using FormatsModuleEntry = const OptionalFormats* (*)();

// The module, opened beside the core's own library on the first call and kept
// for the process; or the one message saying it cannot be opened, and why.
const std::variant<const OptionalFormats*, Message>& Formats();

}  // namespace velmora
