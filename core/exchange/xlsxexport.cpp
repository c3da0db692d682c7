#include "core/exchange/xlsxexport.h"

#include "core/codes/cp932.h"
#include "core/system/optionalformats.h"
#include "core/system/posixfile.h"
#include "res/strings.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

// The text colour and the fill (0: none) of a row that looks as `look` says.
std::pair<std::uint32_t, std::uint32_t> ColorsOf(const XlsxRowLook& look) {
    std::uint32_t color = look.userDefined ? GridRgb::kUserDefinedLabel : 0;
    std::uint32_t fill = look.undefined ? GridRgb::kUndefinedFill : 0;
    switch (look.difference) {
        case DiffKind::Changed: fill = GridRgb::kChangedTint; break;
        case DiffKind::Added: fill = GridRgb::kAddedTint; break;
        case DiffKind::Removed: fill = GridRgb::kRemovedTint; break;
        case DiffKind::Same: break;
    }
    return {color, fill};
}

}  // namespace

std::optional<std::string> XlsxWorkbook(const std::vector<std::string>& header, const std::vector<XlsxRow>& rows,
                                        std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const auto& formats = Formats();
    if (const auto* missing = std::get_if<Message>(&formats)) return fail(missing->detail);
    ScratchFolder folder;
    if (!folder.ok()) return fail(folder.error());

    // The library takes the sheet's texts as rows of fields, the header first.
    std::vector<std::vector<std::string>> texts;
    texts.reserve(rows.size() + 1);
    texts.push_back(header);
    WorkbookSheet sheet;
    sheet.name = LoadString(IDS_XLSX_SHEET_NAME);
    sheet.headerFill = GridRgb::kHeaderFill;
    sheet.rowColors.reserve(rows.size());
    for (const XlsxRow& row : rows) {
        texts.push_back(row.fields);
        sheet.rowColors.push_back(ColorsOf(row.look));
    }
    sheet.rows = &texts;
    std::vector<double> widths;
    for (const std::vector<std::string>& row : texts) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], TextWidth(row[c]));
    }
    for (const double width : widths) sheet.columnWidths.push_back(std::min(width + 2, kMaxColumnWidth));

    std::string reason;
    const std::string file = folder.File();
    if (!std::get<const OptionalFormats*>(formats)->WriteWorkbook(sheet, folder.path(), file, reason))
        return fail(reason);
    std::string bytes;
    if (ReadWholeFile(file, kMaxWorkbookSize, bytes) != ReadResult::Ok) return fail(ErrnoText(errno));
    return bytes;
}

}  // namespace velmora
