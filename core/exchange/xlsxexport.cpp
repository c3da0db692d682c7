#include "core/exchange/xlsxexport.h"

#include "core/codes/cp932.h"
#include "core/system/optionalformats.h"
#include "core/system/posixfile.h"
#include "res/strings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

constexpr double kMaxColumnWidth = 60;
constexpr std::size_t kMaxWorkbookSize = std::size_t{1} << 30;

constexpr const char* kOldScratchPrefix = "velmora-xlsx-";

std::string TemporaryBase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

// The workbook's file: unnamed in the temporary folder (O_TMPFILE), or named
// only for the instant between mkstemp and unlink where the file system has no
// unnamed files. The library writes it by the process's own link to it, so a
// kill at any moment leaves nothing behind.
class UnnamedFile {
public:
    explicit UnnamedFile(const std::string& folder) {
        m_fd = UniqueFd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (!m_fd.valid() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            std::string name = folder + "/velmora-xlsx.XXXXXX";
            m_fd = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
            if (m_fd.valid()) ::unlink(name.c_str());
        }
        if (!m_fd.valid()) m_error = ErrnoText(errno);
    }

    bool ok() const { return m_fd.valid(); }
    const std::string& error() const { return m_error; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd.get()); }

    // What was written to it, or nullopt (errno set).
    std::optional<std::string> Contents() const {
        struct stat st {};
        if (::fstat(m_fd.get(), &st) != 0) return std::nullopt;
        if (static_cast<std::size_t>(st.st_size) > kMaxWorkbookSize) {
            errno = EFBIG;
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        if (::lseek(m_fd.get(), 0, SEEK_SET) != 0) return std::nullopt;
        if (ReadFull(m_fd.get(), bytes.data(), bytes.size()) != static_cast<long long>(bytes.size())) {
            if (errno == 0) errno = EIO;
            return std::nullopt;
        }
        return bytes;
    }

private:
    UniqueFd m_fd;
    std::string m_error;
};

// Removes the private folders the export made before (one workbook and the
// library's files in each) that a killed run left in `base`: the user's own only.
void RemoveOldScratchFolders(const std::string& base) {
    const UniqueFd dirFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.valid()) return;
    DIR* dir = ::fdopendir(::dup(dirFd.get()));
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::string_view(entry->d_name).starts_with(kOldScratchPrefix)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const UniqueFd folder(::openat(dirFd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!folder.valid() || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid()) continue;
        if (DIR* inner = ::fdopendir(::dup(folder.get()))) {
            while (const dirent* entry = ::readdir(inner))
                if (entry->d_name[0] != '.') ::unlinkat(folder.get(), entry->d_name, 0);
            ::closedir(inner);
        }
        ::unlinkat(dirFd.get(), name.c_str(), AT_REMOVEDIR);
    }
}

// A field as the sheet holds it: a carriage return as "\r" and a backslash as
// "\\", as the TSV export writes them (a spreadsheet drops or garbles a CR in a cell).
std::string SheetField(const std::string& field) {
    if (field.find_first_of("\r\\") == std::string::npos) return field;
    std::string out;
    out.reserve(field.size() + 8);
    for (const char c : field) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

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

// Each column as wide as its widest text (TextWidth), at most kMaxColumnWidth.
std::vector<double> ColumnWidths(const std::vector<std::vector<std::string>>& texts) {
    std::vector<double> widths;
    for (const std::vector<std::string>& row : texts) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], TextWidth(row[c]));
    }
    for (double& width : widths) width = std::min(width + 2, kMaxColumnWidth);
    return widths;
}

// The workbook of XlsxWorkbook: with `about`, the autofilter and the 情報 sheet;
// without `header`, the one sheet `sheetName` of XlsxSheetWorkbook.
std::optional<std::string> MakeWorkbook(const std::vector<std::string>* header, const std::vector<XlsxRow>& rows,
                                        const std::vector<std::vector<std::string>>* about, std::string* error,
                                        const std::string& sheetName = "") {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const auto& formats = Formats();
    if (const auto* missing = std::get_if<Message>(&formats)) return fail(missing->detail);
    const std::string base = TemporaryBase();
    RemoveOldScratchFolders(base);
    const UnnamedFile file(base);
    if (!file.ok()) return fail(file.error());

    // The library takes the sheet's texts as rows of fields, the header first.
    std::vector<std::vector<std::string>> texts;
    texts.reserve(rows.size() + 1);
    if (header) texts.push_back(*header);
    const auto sheetRow = [](const std::vector<std::string>& fields) {
        std::vector<std::string> row;
        row.reserve(fields.size());
        for (const std::string& field : fields) row.push_back(SheetField(field));
        return row;
    };
    WorkbookSheet sheet;
    sheet.name = header ? std::string(LoadString(IDS_XLSX_SHEET_NAME)) : sheetName;
    sheet.header = header != nullptr;
    sheet.headerFill = GridRgb::kHeaderFill;
    sheet.rowColors.reserve(rows.size());
    for (const XlsxRow& row : rows) {
        texts.push_back(sheetRow(row.fields));
        // The colours are of the rows after the first.
        if (header || &row != &rows.front()) sheet.rowColors.push_back(ColorsOf(row.look));
    }
    sheet.rows = &texts;
    sheet.columnWidths = ColumnWidths(texts);
    std::vector<WorkbookSheet> sheets{std::move(sheet)};
    std::vector<std::vector<std::string>> aboutTexts;
    if (about) {
        sheets.front().autoFilter = true;
        for (const std::vector<std::string>& row : *about) aboutTexts.push_back(sheetRow(row));
        WorkbookSheet facts;
        facts.name = LoadString(IDS_XLSX_ABOUT_SHEET_NAME);
        facts.header = false;
        facts.rows = &aboutTexts;
        facts.columnWidths = ColumnWidths(aboutTexts);
        sheets.push_back(std::move(facts));
    }

    // The library's own temporary files are unnamed as soon as it makes them.
    std::string reason;
    if (!std::get<const OptionalFormats*>(formats)->WriteWorkbook(sheets, base, file.Path(), reason))
        return fail(reason);
    auto bytes = file.Contents();
    if (!bytes) return fail(ErrnoText(errno));
    return bytes;
}

}  // namespace

std::optional<std::string> XlsxWorkbook(const std::vector<std::string>& header, const std::vector<XlsxRow>& rows,
                                        std::string* error) {
    return MakeWorkbook(&header, rows, nullptr, error);
}

std::optional<std::string> XlsxWorkbook(const std::vector<std::string>& header, const std::vector<XlsxRow>& rows,
                                        const std::vector<std::vector<std::string>>& about, std::string* error) {
    return MakeWorkbook(&header, rows, &about, error);
}

std::optional<std::string> XlsxSheetWorkbook(const std::string& sheetName, const std::vector<XlsxRow>& rows,
                                             std::string* error) {
    return MakeWorkbook(nullptr, rows, nullptr, error, sheetName);
}

}  // namespace velmora
