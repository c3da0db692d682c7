// The spreadsheet export read back by another program: Debian's openpyxl
// (tests/xlsx_readback.py) finds every field as a text cell of the same value,
// the header bold and frozen, the columns sized and the grid's colours.

#include "core/exchange/xlsxexport.h"
#include "core/exchange/tableexport.h"
#include "core/system/posixfile.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace velmora {
namespace {

std::string JsonRows(const std::vector<std::vector<std::string>>& rows) {
    std::string out = "[";
    for (const auto& row : rows) {
        out += out.size() > 1 ? ",\n[" : "[";
        for (std::size_t i = 0; i < row.size(); ++i) out += (i ? ", " : "") + JsonString(row[i]);
        out += "]";
    }
    return out + "]\n";
}

std::string Rgb(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb));
    return text;
}

// The workbook of `rows` (the header first), each row looking as its "kind"
// and "difference" fields say, as the export makes them.
std::optional<std::string> Workbook(const std::vector<std::vector<std::string>>& rows, std::string* error = nullptr,
                                    const std::vector<std::vector<std::string>>* about = nullptr) {
    const std::vector<std::string>& header = rows.front();
    const auto column = [&](const char* name) {
        return std::find(header.begin(), header.end(), name) - header.begin();
    };
    const auto kind = column("kind"), difference = column("difference");
    std::vector<XlsxRow> typed;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        const auto field = [&](std::ptrdiff_t c) { return c < std::ssize(row) ? row[c] : std::string(); };
        const std::string diff = field(difference);
        typed.push_back({row,
                         {field(kind) == "user-defined", field(kind) == "undefined",
                          diff == "changed"   ? DiffKind::Changed
                          : diff == "added"   ? DiffKind::Added
                          : diff == "removed" ? DiffKind::Removed
                                              : DiffKind::Same}});
    }
    return about ? XlsxWorkbook(header, typed, *about, error) : XlsxWorkbook(header, typed, error);
}

// Runs the reader on the workbook of `rows`, which it should read back as
// `shown` (`rows` when not given); its faults, one a line.
std::string ReadBackFaults(const std::vector<std::vector<std::string>>& rows,
                           const std::vector<std::vector<std::string>>* shown = nullptr,
                           const std::vector<std::vector<std::string>>* about = nullptr) {
    test::TempDir dir;
    std::string error;
    const std::optional<std::string> bytes = Workbook(rows, &error, about);
    std::string aboutArg;
    if (about) {
        test::WriteFile(dir / "about.json", "{\"name\": " + JsonString(LoadString(IDS_XLSX_ABOUT_SHEET_NAME)) +
                                                ", \"rows\": " + JsonRows(*about) + "}");
        aboutArg = " " + dir / "about.json";
    }
    if (!bytes) return "no workbook: " + error;
    test::WriteFile(dir / "out.xlsx", *bytes);
    test::WriteFile(dir / "rows.json", JsonRows(shown ? *shown : rows));
    test::WriteFile(dir / "colours.json",
                    "{\"header_fill\": \"" + Rgb(GridRgb::kHeaderFill) + "\", \"undefined\": \"" +
                        Rgb(GridRgb::kUndefinedFill) + "\", \"user_defined\": \"" + Rgb(GridRgb::kUserDefinedLabel) +
                        "\", \"changed\": \"" + Rgb(GridRgb::kChangedTint) + "\", \"added\": \"" +
                        Rgb(GridRgb::kAddedTint) + "\", \"removed\": \"" + Rgb(GridRgb::kRemovedTint) + "\"}");
    const auto [status, out] = test::Shell("/usr/bin/python3 " VELMORA_XLSX_READBACK " " + dir / "out.xlsx" + " " +
                                           dir / "rows.json" + " " + dir / "colours.json" + aboutArg + " 2>&1");
    return status == 0 ? "" : out.empty() ? "the reader failed" : out;
}

// Codes a spreadsheet would take for numbers, dates or formulas stay text.
TEST(XlsxWorkbook, CodesStayText) {
    const std::vector<std::vector<std::string>> rows = {
        {"host", "pc", "unicode", "char", "kind"},
        {"4040", "8140", "U+3000", "\u3000", "defined"},
        {"41E3", "1E10", "U+FF41", "ａ", "defined"},  // exponent forms
        {"4F58", "0041", "U+0041", "A", "defined"},   // leading zeros
        {"6941", "F040", "U+E000", "\uE000", "user-defined"},
        {"7FFE", "FCFC", "", "", "undefined"},  // empty fields
        {"4145", "4142", "U+0041 U+0042", "AB", "defined"},
        {"4146", "3D31", "U+003D U+0031", "=1", "defined"},  // a formula's start
        {"4147", "0100", "U+0001", "\x01", "defined"},       // a control character
        {"4148", "2001", "", "1/2", "defined"},              // a date's form
    };
    EXPECT_EQ(ReadBackFaults(rows), "");
}

// An export's workbook: an autofilter on the header row, and its facts on a
// second sheet, 情報, label and value a row, read back as they were given.
TEST(XlsxWorkbook, AutofilterAndTheSheetOfFacts) {
    const std::vector<std::vector<std::string>> rows = {
        {"host", "pc", "unicode", "char", "kind", "reference_pc", "difference"},
        {"4040", "8140", "U+3000", "\u3000", "defined", "8140", "same"},
        {"4F58", "8ABF", "U+6F22", "漢", "defined", "8ABE", "changed"},
    };
    const std::vector<std::vector<std::string>> about = {
        {LoadString(IDS_ABOUT_TABLE_FILE), "/site/HOST.TBL"},
        {LoadString(IDS_ABOUT_SHA256), std::string(64, 'a')},
        {LoadString(IDS_ABOUT_CODE_PAGE), "1390"},  // a number's form stays text
        {LoadString(IDS_ABOUT_REFERENCE), "/site/OTHER.TBL"},
    };
    EXPECT_EQ(ReadBackFaults(rows, nullptr, &about), "");
}

// While comparing, the kinds of difference carry the grid's tints; the column
// order is the header's, whatever it is.
TEST(XlsxWorkbook, ComparisonColours) {
    const std::vector<std::vector<std::string>> rows = {
        {"host", "pc", "unicode", "char", "kind", "reference_pc", "difference", "readings"},
        {"4F58", "8ABE", "U+6C57", "汗", "defined", "8ABF", "changed", "カン あせ"},
        {"4F59", "8ABF", "U+6F22", "漢", "defined", "FCFC", "added", "カン"},
        {"4F5A", "FCFC", "", "", "undefined", "8AC0", "removed", ""},
        {"6942", "F041", "U+E001", "\uE001", "user-defined", "F041", "same", ""},
        {"6943", "8AC0", "U+6F20", "漠", "user-defined", "FCFC", "added", "バク"},
        {"4F5B", "8AC1", "U+6F5F", "潟", "defined", "8AC1", "same", ""},
    };
    EXPECT_EQ(ReadBackFaults(rows), "");
}

// A carriage return reaches the sheet as the TSV export writes it, "\r" (a
// spreadsheet would drop it or show the XML escape), so a backslash is "\\".
TEST(XlsxWorkbook, CarriageReturnsAndBackslashesAsTheTsvExportWritesThem) {
    const std::vector<std::vector<std::string>> rows = {
        {"host", "pc", "unicode", "char", "kind"},
        {"4150", "0D0A", "U+000D U+000A", "\r\n", "defined"},
        {"4151", "5C72", "U+005C U+0072", "\\r", "defined"},
        {"4152", "0A0D", "U+000A U+000D", "\n\r", "defined"},
    };
    const std::vector<std::vector<std::string>> shown = {
        rows[0],
        {"4150", "0D0A", "U+000D U+000A", "\\r\n", "defined"},
        {"4151", "5C72", "U+005C U+0072", "\\\\r", "defined"},
        {"4152", "0A0D", "U+000A U+000D", "\n\\r", "defined"},
    };
    EXPECT_EQ(ReadBackFaults(rows, &shown), "");
}

// The program killed at any moment of the export leaves no scratch behind; what
// earlier runs left is removed by the next export.
TEST(XlsxWorkbook, AKilledExportLeavesNoScratch) {
    test::TempDir tmp, out;
    ASSERT_EQ(::mkdir((tmp / "velmora-xlsx-Ab3dE9").c_str(), 0700), 0);
    test::WriteFile(tmp / "velmora-xlsx-Ab3dE9/export.xlsx", "left by a killed run");
    const std::string run =
        "TMPDIR='" + tmp.path().string() + "' " VELMORA_EXE " --export xlsx '" + (out / "t.xlsx") + "' " VELMORA_SAMPLE;
    EXPECT_EQ(test::Shell(run + " 2>&1").first, 0);
    EXPECT_TRUE(test::Names(tmp).empty());
    for (const char* delay : {"0.02", "0.05", "0.08", "0.11", "0.14", "0.17", "0.2", "0.25"}) {
        test::Shell("timeout -s KILL " + std::string(delay) + " " + run + " 2>&1");
        EXPECT_TRUE(test::Names(tmp).empty()) << delay << " " << *test::Names(tmp).begin();
    }
}

// Without the optional formats' module (a library of it missing) the export
// names what could not be opened, as every form that needs one of them does.
TEST(XlsxWorkbook, AMissingLibraryIsNamed) {
    test::TempDir dir;
    const std::string exe = std::filesystem::path(VELMORA_EXE).parent_path().string();
    const auto [status, text] =
        test::Shell("cp '" + exe + "/velmora' '" + exe + "/libvelmora-core.so' '" + dir.path().string() +
                    "' && LD_LIBRARY_PATH='" + dir.path().string() + "' '" + (dir / "velmora") + "' --export xlsx '" +
                    (dir / "t.xlsx") + "' " VELMORA_SAMPLE " 2>&1");
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("velmora-formats.so"), std::string::npos) << text;
    EXPECT_EQ(text.find(ErrnoText(EIO)), std::string::npos) << text;
}

TEST(XlsxWorkbook, NoTemporaryFolderNoWorkbook) {
    test::TempDir dir;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    std::string error;
    const std::optional<std::string> bytes = Workbook({{"host"}, {"4040"}}, &error);
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_FALSE(bytes);
    EXPECT_FALSE(error.empty());
    // Nothing is left behind where it worked either.
    setenv("TMPDIR", dir.path().c_str(), 1);
    EXPECT_TRUE(Workbook({{"host"}, {"4040"}}));
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(test::Names(dir).empty());
}

}  // namespace
}  // namespace velmora
