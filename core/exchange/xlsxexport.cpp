#include "core/exchange/xlsxexport.h"

#include "core/codes/cp932.h"
#include "core/system/dynamiclibrary.h"
#include "core/system/posixfile.h"
#include "res/strings.h"

#include <xlsxwriter.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>

namespace velmora {
namespace {

constexpr double kMaxColumnWidth = 60;
constexpr std::size_t kMaxWorkbookSize = std::size_t{1} << 30;

// A private folder for the workbook and the library's own temporary files,
// removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-xlsx-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        else
            m_error = ErrnoText(errno);
    }
    ~ScratchFolder() {
        if (m_path.empty()) return;
        unlink(File().c_str());
        rmdir(m_path.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }
    std::string File() const { return m_path + "/export.xlsx"; }

private:
    std::string m_path;
    std::string m_error;
};

// The width a text takes in a spreadsheet column: a character of the
// half-width forms or below U+1100 one, any other two.
double TextWidth(std::string_view text) {
    double width = 0;
    while (!text.empty()) {
        const auto c = DecodeUtf8Char(text);
        const std::size_t length = c ? c->length : 1;
        const char32_t code = c ? c->codePoint : U'?';
        width += code < 0x1100 || (code >= 0xFF61 && code <= 0xFFDC) ? 1 : 2;
        text.remove_prefix(length);
    }
    return width;
}

int ColumnOf(const std::vector<std::string>& header, const char* name) {
    const auto it = std::find(header.begin(), header.end(), name);
    return it == header.end() ? -1 : static_cast<int>(it - header.begin());
}

const std::string& Field(const std::vector<std::string>& row, int column) {
    static const std::string none;
    return column >= 0 && static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : none;
}

// What a row looks like: its text colour and its fill (0: none).
struct RowStyle {
    std::uint32_t color = 0;
    std::uint32_t fill = 0;
    bool operator<(const RowStyle& other) const {
        return color != other.color ? color < other.color : fill < other.fill;
    }
};

RowStyle StyleOf(const std::vector<std::string>& row, int kindColumn, int differenceColumn) {
    RowStyle style;
    const std::string& kind = Field(row, kindColumn);
    if (kind == "user-defined") style.color = GridRgb::kUserDefinedLabel;
    if (kind == "undefined") style.fill = GridRgb::kUndefinedFill;
    const std::string& difference = Field(row, differenceColumn);
    if (difference == "changed") style.fill = GridRgb::kChangedTint;
    if (difference == "added") style.fill = GridRgb::kAddedTint;
    if (difference == "removed") style.fill = GridRgb::kRemovedTint;
    return style;
}

// libxlsxwriter, opened when a workbook is first written.
struct XlsxWriter {
    DynamicLibrary library{VELMORA_XLSXWRITER_SONAME};
    VELMORA_DYNAMIC_FUNCTION(library, workbook_new_opt);
    VELMORA_DYNAMIC_FUNCTION(library, workbook_add_worksheet);
    VELMORA_DYNAMIC_FUNCTION(library, workbook_add_format);
    VELMORA_DYNAMIC_FUNCTION(library, workbook_close);
    VELMORA_DYNAMIC_FUNCTION(library, format_set_bold);
    VELMORA_DYNAMIC_FUNCTION(library, format_set_bg_color);
    VELMORA_DYNAMIC_FUNCTION(library, format_set_font_color);
    VELMORA_DYNAMIC_FUNCTION(library, worksheet_set_row);
    VELMORA_DYNAMIC_FUNCTION(library, worksheet_write_string);
    VELMORA_DYNAMIC_FUNCTION(library, worksheet_set_column);
    VELMORA_DYNAMIC_FUNCTION(library, worksheet_freeze_panes);
    VELMORA_DYNAMIC_FUNCTION(library, lxw_strerror);
};

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { Opened<XlsxWriter>().workbook_close(workbook); }
};

}  // namespace

std::optional<std::string> XlsxWorkbook(const std::vector<std::vector<std::string>>& rows, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const XlsxWriter& xlsx = Opened<XlsxWriter>();
    if (!xlsx.library.Error().empty()) return fail(xlsx.library.Error());
    ScratchFolder folder;
    if (!folder.ok()) return fail(folder.error());
    const std::string file = folder.File();
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(folder.path().c_str());
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(xlsx.workbook_new_opt(file.c_str(), &options));
    if (!workbook) return fail(xlsx.lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    lxw_worksheet* sheet = xlsx.workbook_add_worksheet(workbook.get(), LoadString(IDS_XLSX_SHEET_NAME));
    if (!sheet) return fail(xlsx.lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));

    lxw_format* headerFormat = xlsx.workbook_add_format(workbook.get());
    xlsx.format_set_bold(headerFormat);
    xlsx.format_set_bg_color(headerFormat, GridRgb::kHeaderFill);
    std::map<RowStyle, lxw_format*> formats;
    auto formatOf = [&](const RowStyle& style) -> lxw_format* {
        if (style.color == 0 && style.fill == 0) return nullptr;
        lxw_format*& format = formats[style];
        if (!format) {
            format = xlsx.workbook_add_format(workbook.get());
            if (style.color) xlsx.format_set_font_color(format, style.color);
            if (style.fill) xlsx.format_set_bg_color(format, style.fill);
        }
        return format;
    };

    const std::vector<std::string> header = rows.empty() ? std::vector<std::string>{} : rows.front();
    const int kindColumn = ColumnOf(header, "kind"), differenceColumn = ColumnOf(header, "difference");
    std::vector<double> widths;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        lxw_format* format = r == 0 ? headerFormat : formatOf(StyleOf(row, kindColumn, differenceColumn));
        if (r > 0 && format) xlsx.worksheet_set_row(sheet, static_cast<lxw_row_t>(r), LXW_DEF_ROW_HEIGHT, format);
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], TextWidth(row[c]));
            if (row[c].empty()) continue;
            const lxw_error written = xlsx.worksheet_write_string(sheet, static_cast<lxw_row_t>(r),
                                                                  static_cast<lxw_col_t>(c), row[c].c_str(), format);
            if (written != LXW_NO_ERROR) return fail(xlsx.lxw_strerror(written));
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c)
        xlsx.worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                  std::min(widths[c] + 2, kMaxColumnWidth), nullptr);
    if (!rows.empty()) xlsx.worksheet_freeze_panes(sheet, 1, 0);

    const lxw_error closed = xlsx.workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR) return fail(xlsx.lxw_strerror(closed));
    std::string bytes;
    if (ReadWholeFile(file, kMaxWorkbookSize, bytes) != ReadResult::Ok) return fail(ErrnoText(errno));
    return bytes;
}

}  // namespace velmora
