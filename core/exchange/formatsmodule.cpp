// The module of the optional formats (core/system/optionalformats.h): the only
// code that calls ICU, libxlsxwriter, FreeType and libcsv, linked with them.

#include "core/system/optionalformats.h"

#include <csv.h>
#include <ft2build.h>
#include <unicode/ucnv.h>
#include <unicode/udata.h>
#include <unicode/uset.h>
#include <xlsxwriter.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace velmora {
namespace {

// Owning the converter this way closes it on each way out, so ConvertEach can return early when
// one of its two converters opens and the other does not.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;
struct SetCloser {
    void operator()(USet* set) const { uset_close(set); }
};

// ICU's converter `name`: a character it lacks is an error, never a substitute.
Converter OpenConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    // ICU's default callbacks put a substitute in place of what they cannot convert; STOP makes
    // the conversion report an error instead. ICU calls do nothing once status holds a failure, so
    // the one check at the end covers both.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return U_FAILURE(status) ? nullptr : std::move(converter);
}

// Wraps libcsv's push parser. The parser keeps its state between Read calls, so a piece may end in
// the middle of a field. Finished fields and records go to the CsvRecords, which is held by
// reference and must outlive the reader.
class LibCsvReader final : public CsvReader {
public:
    explicit LibCsvReader(CsvRecords& records) : m_records(records) {
        m_ok = csv_init(&m_parser, CSV_APPEND_NULL) == 0;
        // libcsv drops blanks and tabs around an unquoted field by default. Telling it that no
        // byte is a space keeps them, so a field of blank, a, blank arrives with all three
        // characters.
        if (m_ok) csv_set_space_func(&m_parser, [](unsigned char) { return 0; });
    }
    ~LibCsvReader() override {
        if (m_ok) csv_free(&m_parser);
    }
    // A copy would hold the same parser buffer, and both destructors would free it.
    LibCsvReader(const LibCsvReader&) = delete;
    LibCsvReader& operator=(const LibCsvReader&) = delete;

    bool ok() const { return m_ok; }
    bool Read(std::string_view piece) override {
        // csv_parse returns how many bytes it took and stops early on an error, so anything less
        // than the whole piece is a failure.
        return csv_parse(&m_parser, piece.data(), piece.size(), OnField, OnRecord, &m_records) == piece.size();
    }
    // Needed after the last piece: an input that ends without a line break still has its last
    // field and record pending in the parser, and csv_fini delivers them.
    void Finish() override { csv_fini(&m_parser, OnField, OnRecord, &m_records); }
    // libcsv's own state FIELD_BEGUN (libcsv.c) of a field that began with a quote.
    bool InQuotedField() const override { return m_parser.quoted != 0 && m_parser.pstate == 2; }

private:
    // Static because libcsv takes plain C function pointers; `out` is the CsvRecords passed along
    // with each call. The bytes lie in the parser's own buffer, which the next field reuses, so
    // the view holds only during the call.
    static void OnField(void* data, std::size_t size, void* out) {
        static_cast<CsvRecords*>(out)->Field(std::string_view(static_cast<const char*>(data), size));
    }
    static void OnRecord(int, void* out) { static_cast<CsvRecords*>(out)->RecordEnd(); }

    CsvRecords& m_records;
    csv_parser m_parser{};
    bool m_ok = false;
};

// workbook_close writes the file as well as freeing the workbook, so an early return in
// WriteWorkbook closes it too. The result of WriteWorkbook, not the presence of a file, tells
// whether the workbook is complete.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

class LinkedFormats final : public OptionalFormats {
public:
    // ICU's own data, built into its library, and nothing else: no converter
    // file of a folder ICU_DATA names (or of ICU's default folder) takes the
    // place of a built-in one, so the standard mapping is the same everywhere.
    LinkedFormats() {
        // The setting is global to ICU and has to come before ICU loads data; in the constructor
        // it precedes every method call on this object.
        UErrorCode status = U_ZERO_ERROR;
        udata_setFileAccess(UDATA_NO_FILES, &status);
    }

    // Converts each input by itself through UTF-16, output i belonging to input i. An input that
    // is empty, cannot be converted or outgrows the 16-unit or 16-byte buffer gives an empty
    // output; nullopt means that a converter did not open.
    std::optional<std::vector<std::string>> ConvertEach(const char* from, const char* to, bool toFallback,
                                                        const std::vector<std::string>& inputs) const override {
        const Converter in = OpenConverter(from);
        const Converter out = OpenConverter(to);
        if (!in || !out) return std::nullopt;
        ucnv_setFallback(out.get(), toFallback);
        std::vector<std::string> outputs(inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            UChar text[16];
            char bytes[16];
            UErrorCode status = U_ZERO_ERROR;
            // Each input starts from the converter's initial state, so neither a shift state nor
            // an error left by the previous one can change its result.
            ucnv_resetToUnicode(in.get());
            const int32_t length =
                ucnv_toUChars(in.get(), text, 16, inputs[i].data(), static_cast<int32_t>(inputs[i].size()), &status);
            if (U_FAILURE(status) || length == 0) continue;
            ucnv_resetFromUnicode(out.get());
            const int32_t size = ucnv_fromUChars(out.get(), bytes, sizeof bytes, text, length, &status);
            if (U_SUCCESS(status)) outputs[i].assign(bytes, static_cast<std::size_t>(size));
        }
        return outputs;
    }

    // Finds the characters that convert to the host encoding but do not come back as themselves.
    // If F converts to bytes that read back as R, the pair is (R, F): the round-trip character
    // first, the fallback second.
    std::vector<std::pair<char32_t, char32_t>> FallbackPairs(const char* name) const override {
        std::vector<std::pair<char32_t, char32_t>> found;
        UErrorCode status = U_ZERO_ERROR;
        const Converter host(ucnv_open(name, &status));
        const std::unique_ptr<USet, SetCloser> roundTrips(uset_openEmpty()), fallbacks(uset_openEmpty());
        if (U_FAILURE(status)) return found;
        ucnv_getUnicodeSet(host.get(), roundTrips.get(), UCNV_ROUNDTRIP_SET, &status);
        ucnv_getUnicodeSet(host.get(), fallbacks.get(), UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
        ucnv_setFromUCallBack(host.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setToUCallBack(host.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        // Without this the converter would refuse the very characters sought here, and the loop
        // would skip them as failures.
        ucnv_setFallback(host.get(), true);
        if (U_FAILURE(status)) return found;
        // The second set holds the round-trip characters as well; taking them out leaves those
        // that convert one way only.
        uset_removeAll(fallbacks.get(), roundTrips.get());
        for (int32_t i = 0, n = uset_size(fallbacks.get()); i < n; ++i) {
            const UChar32 fallback = uset_charAt(fallbacks.get(), i);
            // Two units hold any code point: U+20000 becomes D840 DC00 with length 2, while a
            // character below U+10000 takes one.
            UChar text[2];
            int32_t length = 0;
            U16_APPEND_UNSAFE(text, length, fallback);
            char bytes[8];
            UChar back[4];
            status = U_ZERO_ERROR;
            ucnv_reset(host.get());
            const int32_t byteCount = ucnv_fromUChars(host.get(), bytes, sizeof bytes, text, length, &status);
            ucnv_reset(host.get());
            const int32_t backLength = ucnv_toUChars(host.get(), back, 4, bytes, byteCount, &status);
            UChar32 roundTrip = 0;
            int32_t at = 0;
            if (U_FAILURE(status) || backLength == 0) continue;
            U16_NEXT_UNSAFE(back, at, roundTrip);
            // `at` now stands behind the first character read back. Only when that is the whole
            // text do the bytes stand for a single character that can form a pair.
            if (at == backLength) found.emplace_back(static_cast<char32_t>(roundTrip), static_cast<char32_t>(fallback));
        }
        return found;
    }

    std::optional<std::string> KnownConverter(const std::string& name) const override {
        UErrorCode status = U_ZERO_ERROR;
        // Index 0 of ICU's alias list is the converter's own name, so an alias comes back as that
        // name. An unknown name gives null without an error status, hence both checks.
        const char* known = ucnv_getAlias(name.c_str(), 0, &status);
        if (!known || U_FAILURE(status)) return std::nullopt;
        return std::string(known);
    }

    bool WriteWorkbook(const std::vector<WorkbookSheet>& sheets, const std::string& folder, const std::string& file,
                       std::string& error) const override {
        auto fail = [&](lxw_error why) {
            error = lxw_strerror(why);
            return false;
        };
        lxw_workbook_options options{};
        options.tmpdir = const_cast<char*>(folder.c_str());
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(file.c_str(), &options));
        if (!workbook) return fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
        std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, lxw_format*>> formats;
        // Gives rows of the same colours one shared format instead of a new workbook style each. A
        // 0 means that the colour is not set, and two zeros need no format. The workbook owns the
        // formats, so the list keeps plain pointers.
        auto formatOf = [&](const std::pair<std::uint32_t, std::uint32_t>& style) -> lxw_format* {
            if (style.first == 0 && style.second == 0) return nullptr;
            for (const auto& [made, format] : formats)
                if (made == style) return format;
            lxw_format* format = workbook_add_format(workbook.get());
            if (style.first) format_set_font_color(format, style.first);
            if (style.second) format_set_bg_color(format, style.second);
            formats.emplace_back(style, format);
            return format;
        };
        for (const WorkbookSheet& sheet : sheets) {
            lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), sheet.name.c_str());
            if (!worksheet) return fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
            lxw_format* headerFormat = nullptr;
            if (sheet.header) {
                headerFormat = workbook_add_format(workbook.get());
                format_set_bold(headerFormat);
                if (sheet.headerFill) format_set_bg_color(headerFormat, sheet.headerFill);
            }
            const auto& rows = *sheet.rows;
            std::size_t columns = 0;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                columns = std::max(columns, rows[r].size());
                // rowColors has no entry for row 0: rowColors[0] belongs to row 1, whether or not
                // there is a header. Rows past its end stay plain.
                lxw_format* format = r == 0 && sheet.header                    ? headerFormat
                                     : r > 0 && r - 1 < sheet.rowColors.size() ? formatOf(sheet.rowColors[r - 1])
                                                                               : nullptr;
                // The row format tints the cells that are skipped below for being empty, and those
                // to the right of the last field.
                if (r > 0 && format)
                    worksheet_set_row(worksheet, static_cast<lxw_row_t>(r), LXW_DEF_ROW_HEIGHT, format);
                for (std::size_t c = 0; c < rows[r].size(); ++c) {
                    if (rows[r][c].empty()) continue;
                    const lxw_error written = worksheet_write_string(
                        worksheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), rows[r][c].c_str(), format);
                    if (written != LXW_NO_ERROR) return fail(written);
                }
            }
            for (std::size_t c = 0; c < sheet.columnWidths.size(); ++c)
                worksheet_set_column(worksheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                     sheet.columnWidths[c], nullptr);
            if (sheet.header && !rows.empty()) worksheet_freeze_panes(worksheet, 1, 0);
            // The filter covers row 0 to the last row over the widest row: 3 rows of 8 columns
            // give 0,0 to 2,7. The conditions keep both subtractions from going below zero.
            if (sheet.autoFilter && !rows.empty() && columns > 0) {
                const lxw_error filtered = worksheet_autofilter(
                    worksheet, 0, 0, static_cast<lxw_row_t>(rows.size() - 1), static_cast<lxw_col_t>(columns - 1));
                if (filtered != LXW_NO_ERROR) return fail(filtered);
            }
        }
        // Released first, since workbook_close frees the workbook and the owner must not close it
        // again. An error in writing the file shows only in this result.
        const lxw_error closed = workbook_close(workbook.release());
        return closed == LXW_NO_ERROR || fail(closed);
    }

    std::optional<std::vector<char32_t>> FontCharacters(std::string_view bytes, bool& noMemory) const override {
        noMemory = false;
        FT_Library library = nullptr;
        // noMemory separates a FreeType that could not start from bytes that are no usable font;
        // both return nullopt.
        if (FT_Init_FreeType(&library) != 0) {
            noMemory = true;
            return std::nullopt;
        }
        const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> ownLibrary(library, FT_Done_FreeType);
        FT_Face face = nullptr;
        // FreeType reads from the caller's bytes without copying them, so they must stay in place
        // until the face is released. Face 0 is the first one of a font collection.
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
            return std::nullopt;
        // Declared after the library's owner and so destroyed before it; releasing the library
        // first would already free the face.
        const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> ownFace(face, FT_Done_Face);
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return std::nullopt;
        std::vector<char32_t> characters;
        FT_UInt glyph = 0;
        // Glyph 0 marks the end of the character map; the returned code cannot, as 0 may be a code
        // too.
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
            characters.push_back(static_cast<char32_t>(c));
        std::sort(characters.begin(), characters.end());
        return characters;
    }

    std::unique_ptr<CsvReader> NewCsvReader(CsvRecords& records) const override {
        auto reader = std::make_unique<LibCsvReader>(records);
        // A reader whose parser did not start is dropped here, so a caller that gets one can use
        // it at once.
        if (!reader->ok()) return nullptr;
        return reader;
    }
};

}  // namespace
}  // namespace velmora

// C linkage and default visibility keep the name findable in the built module. The assertion stops
// the build if this signature and the type FormatsModuleEntry part ways.
extern "C" __attribute__((visibility("default"))) const velmora::OptionalFormats* velmora_formats() {
    static_assert(std::is_same_v<decltype(&velmora_formats), velmora::FormatsModuleEntry>);
    // Made on the first call and kept until the process ends; callers share the one object and
    // must not delete it.
    static const velmora::LinkedFormats formats;
    return &formats;
}
