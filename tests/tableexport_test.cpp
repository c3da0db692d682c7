// The table as CSV, TSV and JSON: the rows of each kind of cell, the escapes
// of each format, the optional columns, and the one place an export is written.

#include "core/exchange/tableexport.h"
#include "core/codes/cp932.h"
#include "core/session/tablesession.h"
#include "core/system/sha256.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace velmora {
namespace {

using test::TempDir;

// Answers for one code alone and keeps a list of what it was asked, so a test can check both how
// readings are written and which cells were looked up.
class FakeReadings : public ReverseConverter {
public:
    std::vector<std::string> ReverseConvert(std::string_view cellString) override {
        asked.emplace_back(cellString);
        // The bytes 8A BF are the PC code 8ABF, which the fixture puts at host code 4F58. Two
        // readings are returned so that a test sees how they are joined.
        if (cellString == "\x8A\xBF") return {"カン", "おとこ"};
        return {};
    }
    // Holds copies, since a string_view argument need not stay valid after the call.
    std::vector<std::string> asked;
};

// Each test gets its own fixture object, with the table loaded from a real file on disk, so one
// test may remove or copy SITE.TBL without touching the others.
class Export : public ::testing::Test {
protected:
    Export() {
        // A code with a zero low byte stands for one single-byte character, as 2C00 for the comma.
        // 4142 has two non-zero bytes that are single characters, so one cell shows as AB. Cells
        // not listed here come out as FCFB, undefined.
        test::WriteFile(dir / "SITE.TBL", test::MakeTblFile({{0x4040, 0x8140},
                                                             {0x4141, 0x83BF},     // α
                                                             {0x4F58, 0x8ABF},     // 漢
                                                             {0x4142, 0x2C00},     // ,
                                                             {0x4143, 0x2200},     // "
                                                             {0x4144, 0x0A00},     // LF
                                                             {0x4145, 0x4142},     // AB
                                                             {0x4146, 0x5C00},     // backslash
                                                             {0x6941, 0xF040}}));  // user-defined
        test::RecordingSink sink;
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor. After a failed load the test body still runs.
        EXPECT_EQ(table.LoadTblFile(dir / "SITE.TBL", 24000, dir / "temp.tbl", sink), LoadResult::Loaded);
    }

    // The lines of `text` split at `eol`.
    static std::vector<std::string> Records(const std::string& text, const std::string& eol) {
        std::vector<std::string> records;
        std::size_t at = 0;
        // A separator at the very end adds no empty record: "a\nb\n" gives a and b. Empty records
        // in between are kept, so the counts in the tests stay exact.
        while (at < text.size()) {
            const std::size_t end = text.find(eol, at);
            // With no further separator `end` is npos, and substr cuts the huge count down to the
            // rest of the text. The next line tests for npos first, as adding to it would wrap
            // round and restart the loop near the beginning.
            records.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + eol.size();
        }
        return records;
    }

    // The record of host code `host` (a CSV record may hold line breaks).
    static std::string RecordOf(const std::vector<std::string>& records, const std::string& host) {
        // The compare takes in the separator after the host code, so "4141" matches "4141," but no
        // longer first field that merely begins with 4141. A record shorter than that does not
        // match.
        for (const std::string& r : records)
            if (r.compare(0, host.size() + 1, host + ",") == 0 || r.compare(0, host.size() + 1, host + "\t") == 0)
                return r;
        // No record can equal this text, so it serves both as a readable failure and as the
        // expected answer for codes that must be absent.
        return "(none)";
    }

    TempDir dir;
    HostCodeTable table;
};

// Comma, quote, line feed and backslash are the cells where the formats part. CSV quotes the field
// and keeps a raw line feed; TSV writes it as a backslash and n, and doubles a real backslash so
// that the two stay distinct.
TEST_F(Export, CsvAndTsvRowsOfEveryKind) {
    struct Row {
        const char* host;
        const char* csv;
        const char* tsv;
    };
    const Row rows[] = {
        {"4040", "4040,8140,U+3000,\u3000,defined", "4040\t8140\tU+3000\t\u3000\tdefined"},
        {"4141", "4141,83BF,U+03B1,α,defined", "4141\t83BF\tU+03B1\tα\tdefined"},
        {"4142", "4142,2C00,U+002C,\",\",defined", "4142\t2C00\tU+002C\t,\tdefined"},
        {"4143", "4143,2200,U+0022,\"\"\"\",defined", "4143\t2200\tU+0022\t\"\tdefined"},
        {"4144", "4144,0A00,U+000A,\"\n\",defined", "4144\t0A00\tU+000A\t\\n\tdefined"},
        {"4145", "4145,4142,U+0041 U+0042,AB,defined", "4145\t4142\tU+0041 U+0042\tAB\tdefined"},
        {"4146", "4146,5C00,U+005C,\\,defined", "4146\t5C00\tU+005C\t\\\\\tdefined"},
        {"6941", "6941,F040,U+E000,\uE000,user-defined", "6941\tF040\tU+E000\t\uE000\tuser-defined"},
        {"6942", "6942,FCFB,,,undefined", "6942\tFCFB\t\t\tundefined"},
        {"72EA", "72EA,FCFB,,,undefined", "72EA\tFCFB\t\t\tundefined"},  // past the grid
    };
    // CSV records end in CRLF, so the bare line feed inside the quoted field of 4144 does not
    // split its record.
    const auto csv = Records(ExportTable(table, ExportFormat::Csv, {}), "\r\n");
    // Splitting at a bare LF works only because TSV escapes the line feed of 4144; written raw, it
    // would make one record too many.
    const auto tsv = Records(ExportTable(table, ExportFormat::Tsv, {}), "\n");
    // Every host code of the file, and nothing else: no display filler (xx40, xxFF).
    ASSERT_EQ(csv.size(), 1u + kFileHostCodeCount);
    // One header and one record for each host code. The counts are fatal checks because the lines
    // below index into both lists.
    ASSERT_EQ(tsv.size(), 1u + kFileHostCodeCount);
    for (const char* filler : {"41FF", "4240", "4140", "72FF"}) EXPECT_EQ(RecordOf(csv, filler), "(none)") << filler;
    EXPECT_EQ(csv[0], "host,pc,unicode,char,kind");
    EXPECT_EQ(tsv[0], "host\tpc\tunicode\tchar\tkind");
    EXPECT_EQ(csv[1].substr(0, 5), "4040,");  // in host code order
    EXPECT_EQ(csv.back().substr(0, 5), "7FFE,");
    for (const Row& row : rows) {
        EXPECT_EQ(RecordOf(csv, row.host), row.csv);
        EXPECT_EQ(RecordOf(tsv, row.host), row.tsv);
    }
    // A table with nothing loaded gives empty text, without even the header line.
    EXPECT_EQ(ExportTable(HostCodeTable{}, ExportFormat::Csv, {}), "");
}

TEST_F(Export, ReadingsAndReferenceColumns) {
    FakeReadings readings;
    // Entries left as constructed stand for cells without a difference: their two reference
    // columns stay empty, as the record of 6941 shows.
    std::vector<CellReference> reference(kFileHostCodeCount);  // by file order
    // The list is indexed by the position of the host code in the file, not by the code itself, so
    // the ordinal has to be looked up first.
    reference[FileOrdinalOfHostCode(0x4F58)] = {"8ABE", DiffKind::Changed};
    ExportOptions options;
    // The options hold plain pointers, so the readings and the reference list must outlive each
    // export that uses them.
    options.readings = &readings;
    options.reference = &reference;
    const auto csv = Records(ExportTable(table, ExportFormat::Csv, options), "\r\n");
    EXPECT_EQ(csv[0], "host,pc,unicode,char,kind,reference_pc,difference,readings");
    // CSV joins the readings with a space in one column, while the JSON below keeps them as a
    // list.
    EXPECT_EQ(RecordOf(csv, "4F58"), "4F58,8ABF,U+6F22,漢,defined,8ABE,changed,カン おとこ");
    EXPECT_EQ(RecordOf(csv, "6941"), "6941,F040,U+E000,\uE000,user-defined,,,");
    // Looked up only where the reading command looks: not undefined nor user-defined cells.
    EXPECT_EQ(std::count(readings.asked.begin(), readings.asked.end(), "\xF0\x40"), 0);
    EXPECT_EQ(std::count(readings.asked.begin(), readings.asked.end(), "\xFC\xFB"), 0);

    const std::string json = ExportTable(table, ExportFormat::Json, options);
    EXPECT_NE(json.find("{\"host\": \"4F58\", \"pc\": \"8ABF\", \"unicode\": [\"U+6F22\"], \"char\": \"漢\", "
                        "\"kind\": \"defined\", \"reference_pc\": \"8ABE\", \"difference\": \"changed\", "
                        "\"readings\": [\"カン\", \"おとこ\"]}"),
              std::string::npos);
}

TEST_F(Export, JsonHeaderAndCells) {
    ExportOptions options;
    options.programVersion = "1.0.0";
    // A fixed time, in seconds since 1970, makes the header predictable down to the last
    // character.
    options.exportTime = 1700000000;
    const std::string json = ExportTable(table, ExportFormat::Json, options);
    const std::string file = test::ReadFile(dir / "SITE.TBL");
    // The search starts at index 2, past the opening "{\n", so it finds the end of the second
    // line. The piece compared is therefore the brace and the whole header line.
    EXPECT_EQ(json.substr(0, json.find('\n', 2) + 1),
              "{\n  \"header\": {\"source\": \"" + (dir / "SITE.TBL") + "\", \"size\": 24000, \"sha256\": \"" +
                  Sha256Hex(file) +
                  "\", \"exported\": \"2023-11-14T22:13:20Z\", \"program\": \"velmora\", \"version\": \"1.0.0\"},\n");
    const auto lines = Records(json, "\n");
    ASSERT_EQ(lines.size(), 5u + kFileHostCodeCount);  // {, header, "cells": [, the host codes, ], }
    EXPECT_EQ(lines[2], "  \"cells\": [");
    EXPECT_EQ(lines[3],
              "    {\"host\": \"4040\", \"pc\": \"8140\", \"unicode\": [\"U+3000\"], \"char\": \"\u3000\", "
              "\"kind\": \"defined\"},");
    EXPECT_NE(json.find("{\"host\": \"4144\", \"pc\": \"0A00\", \"unicode\": [\"U+000A\"], \"char\": \"\\u000A\", "),
              std::string::npos);
    // An undefined cell keeps all its keys, with an empty list and an empty string in place of
    // null.
    EXPECT_NE(
        json.find("{\"host\": \"7FFE\", \"pc\": \"FCFB\", \"unicode\": [], \"char\": \"\", \"kind\": \"undefined\"}"),
        std::string::npos);
    EXPECT_EQ(lines[lines.size() - 3].back(), '}');  // the last cell: no comma
    EXPECT_EQ(lines[lines.size() - 2], "  ]");
    EXPECT_EQ(lines.back(), "}");

    // The source file gone since the load: the header says so.
    std::filesystem::remove(dir / "SITE.TBL");
    EXPECT_NE(ExportTable(table, ExportFormat::Json, options).find("\"size\": null, \"sha256\": null"),
              std::string::npos);
}

// The JSON header and the spreadsheet's 情報 sheet name where the table comes
// from, as the session's facts say: the code page, and while comparing the
// other file as it was read (a later change on disk does not count) or the
// standard mapping and its code page.
TEST_F(Export, ReportsNameTheCodePageAndTheReference) {
    test::WriteFile(dir / "OTHER.TBL", test::MakeTblFile({{0x4F58, 0x8ABE}}));
    // Taken before the file is overwritten further down, since the expected size and hash must be
    // those of the bytes the session read.
    const std::string otherBytes = test::ReadFile(dir / "OTHER.TBL");
    const std::string siteBytes = test::ReadFile(dir / "SITE.TBL");
    // This test writes no Velmora.INI, so the 939 expected below is the code page in force without
    // a settings file.
    TableSession session(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    test::RecordingSink sink;
    ASSERT_EQ(session.Load(dir / "SITE.TBL", sink), LoadResult::Loaded);
    // Each call exports again, so the result shows the session as it is at that moment. The header
    // is returned by value and outlives the parsed document.
    const auto header = [&] {
        EXPECT_EQ(session.Export(dir / "out.json", ExportFormat::Json, false), std::nullopt);
        return nlohmann::json::parse(test::ReadFile(dir / "out.json"))["header"];
    };

    nlohmann::json plain = header();
    EXPECT_EQ(plain["code_page"], 939);
    EXPECT_FALSE(plain.contains("reference"));

    // Two different code pages are needed here: with the same one in both places, a header that
    // mixed up the table's page and the reference's would still pass.
    session.SetCodePage(HostCodePage::Ibm1390);
    ASSERT_TRUE(session.CompareWithStandard(sink));
    session.SetCodePage(HostCodePage::Ibm930);  // the mapping compared with stays 1390's
    const nlohmann::json standard = header();
    EXPECT_EQ(standard["code_page"], 930);
    EXPECT_EQ(standard["reference"], nlohmann::json({{"kind", "standard mapping"}, {"code_page", 1390}}));

    // The new comparison takes the place of the one with the standard mapping, with no
    // EndComparison in between.
    ASSERT_TRUE(session.CompareWithFile(dir / "OTHER.TBL", sink));
    test::WriteFile(dir / "OTHER.TBL", "changed since it was read");
    const nlohmann::json file = header();
    EXPECT_EQ(file["reference"], nlohmann::json({{"kind", "file"},
                                                 {"path", dir / "OTHER.TBL"},
                                                 {"size", otherBytes.size()},
                                                 {"sha256", Sha256Hex(otherBytes)}}));
    EXPECT_EQ(file["sha256"], Sha256Hex(siteBytes));

    const ReportFacts facts = session.ReportFacts();
    EXPECT_EQ(facts.table.path, dir / "SITE.TBL");
    EXPECT_EQ(facts.table.size, siteBytes.size());
    EXPECT_EQ(facts.table.sha256, Sha256Hex(siteBytes));
    const auto rows = AboutRows(facts, 1700000000);
    // Finds a row by its label text and not by its position, so the order of the rows may change
    // without breaking the test.
    const auto value = [&](int label) {
        for (const auto& row : rows)
            if (row[0] == LoadString(label)) return row[1];
        return std::string("(none)");
    };
    EXPECT_EQ(value(IDS_ABOUT_TABLE_FILE), dir / "SITE.TBL");
    EXPECT_EQ(value(IDS_ABOUT_SHA256), Sha256Hex(siteBytes));
    EXPECT_EQ(value(IDS_ABOUT_CODE_PAGE), "930");
    EXPECT_EQ(value(IDS_ABOUT_REFERENCE), dir / "OTHER.TBL");
    EXPECT_EQ(value(IDS_ABOUT_REFERENCE_SIZE), std::to_string(otherBytes.size()));
    EXPECT_EQ(value(IDS_ABOUT_REFERENCE_SHA256), Sha256Hex(otherBytes));
    EXPECT_EQ(value(IDS_ABOUT_EXPORTED), "2023-11-14T22:13:20Z");
    session.EndComparison();
    EXPECT_EQ(session.ReportFacts().referenceKind, ReferenceKind::None);
    // rfind with position 0 matches at the start of the text alone, so this asks for a prefix and
    // leaves the version open. The rows were made before the comparison ended and do not change
    // with it.
    EXPECT_EQ(value(IDS_ABOUT_PROGRAM).rfind("velmora ", 0), 0u);
}

TEST(ExportText, EscapesOfEachFormat) {
    const std::pair<const char*, const char*> json[] = {
        {"", "\"\""},
        {"漢字", "\"漢字\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\x01\n\x1F\x7F", "\"\\u0001\\u000A\\u001F\x7F\""},
    };
    for (const auto& [in, out] : json) EXPECT_EQ(JsonString(in), out) << in;
    // A comma, a quote, CR or LF makes a field quoted, and quotes inside are doubled. Spaces and
    // tabs alone do not.
    const std::pair<const char*, const char*> csv[] = {
        {"", ""},
        {"abc", "abc"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\rb", "\"a\rb\""},
        {"a\nb", "\"a\nb\""},
        {"a b\t", "a b\t"},
    };
    for (const auto& [in, out] : csv) EXPECT_EQ(CsvField(in), out) << in;
    EXPECT_EQ(Iso8601Utc(0), "1970-01-01T00:00:00Z");
    // The extension doubles as the format's name, so each one must parse back to its own format.
    // The match is by exact case, as the refusal of "CSV" shows.
    for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Json, ExportFormat::Ucm})
        EXPECT_EQ(ParseExportFormat(ExportExtension(f)), f);
    EXPECT_FALSE(ParseExportFormat("CSV"));
    EXPECT_FALSE(ParseExportFormat("xml"));
}

TEST_F(Export, SavedWholeAndNewOrNotAtAll) {
    // An empty result means success; a failure comes back as a message.
    ASSERT_FALSE(SaveExport(table, dir / "out.csv", "first"));
    ASSERT_FALSE(SaveExport(table, dir / "out.csv", "second"));
    EXPECT_EQ(test::ReadFile(dir / "out.csv"), "second");

    std::filesystem::create_directory(dir / "folder.csv");
    // The link has another name but leads to the loaded table, so comparing path texts would not
    // be enough to refuse it.
    std::filesystem::create_symlink(dir / "SITE.TBL", dir / "link.csv");
    const std::string tableFile = test::ReadFile(dir / "SITE.TBL");
    struct Case {
        std::string path;
        int id;
    };
    const Case cases[] = {
        {dir / "folder.csv", IDS_EXPORT_WRITE_FAILED},
        {dir / "missing/out.csv", IDS_EXPORT_WRITE_FAILED},
        {dir / "SITE.TBL", IDS_EXPORT_IS_TABLE_FILE},  // only ever read, under any name
        {dir / "link.csv", IDS_EXPORT_IS_TABLE_FILE},
    };
    for (const Case& c : cases) {
        const auto failed = SaveExport(table, c.path, "x");
        ASSERT_TRUE(failed) << c.path;
        EXPECT_EQ(failed->id, c.id) << c.path;
        // The message names the path as the caller gave it: for link.csv the link itself, not the
        // file it leads to.
        EXPECT_EQ(std::get<std::string>(failed->args.at(0)), c.path);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_EQ(test::ReadFile(dir / "SITE.TBL"), tableFile);
    // Nothing is left beside the targets: the table, temp.tbl, out.csv, the folder and the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The same readings, about 5 KiB of them, for every cell.
class HugeReadings : public ReverseConverter {
public:
    std::vector<std::string> ReverseConvert(std::string_view) override { return readings; }
    // Each string is 12 bytes in UTF-8, so 400 of them make 4,800 bytes before any separators.
    std::vector<std::string> readings = std::vector<std::string>(400, "よみかた");
};

TEST_F(Export, StreamedInPiecesOfBoundedSize) {
    // An export many times larger than any of its pieces: memory holds a piece at a time.
    // The pieces make exactly what ExportTable makes, for every format.
    test::WriteFile(dir / "SAME.TBL", test::TableFile([](int) { return std::string("\x8A\xBF"); }));
    // A second table, with the same defined code in each cell, because undefined cells are not
    // looked up and most cells of the fixture's table are undefined.
    HostCodeTable same;
    test::RecordingSink sink;
    ASSERT_EQ(same.LoadTblFile(dir / "SAME.TBL", 24000, dir / "temp2.tbl", sink), LoadResult::Loaded);
    HugeReadings readings;
    ExportOptions options;
    options.readings = &readings;
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Json}) {
        std::size_t total = 0, largest = 0;
        std::string head;
        // The callback measures the pieces without gathering them, so the test does not itself
        // hold the whole export.
        ASSERT_TRUE(WriteExport(same, format, options, [&](std::string_view piece) {
            total += piece.size();
            largest = std::max(largest, piece.size());
            if (head.size() < 4096) head += piece.substr(0, 4096);
            return true;
        }));
        // More than 32 MiB in pieces below 256 KiB means more than 128 pieces, so an export built
        // whole and handed over at once would fail.
        EXPECT_GT(total, 32u << 20) << ExportExtension(format);
        EXPECT_LT(largest, 256u << 10) << ExportExtension(format);
        // A refused piece ends the export.
        int pieces = 0;
        // Two pieces are accepted and the third is refused. A count of exactly 3 shows that the
        // writer reports failure and does not call again after a refusal.
        EXPECT_FALSE(WriteExport(same, format, options, [&](std::string_view) { return ++pieces < 3; }));
        EXPECT_EQ(pieces, 3);
    }
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Json, ExportFormat::Ucm}) {
        std::string pieces;
        ASSERT_TRUE(WriteExport(table, format, {}, [&](std::string_view piece) {
            pieces += piece;
            return true;
        }));
        EXPECT_EQ(pieces, ExportTable(table, format, {})) << ExportExtension(format);
    }
    // Saved through the safe writer, streamed.
    ASSERT_FALSE(SaveExport(table, dir / "out.json", ExportFormat::Json, {}));
    EXPECT_EQ(test::ReadFile(dir / "out.json"), ExportTable(table, ExportFormat::Json, {}));
}

TEST_F(Export, JsonOfATableWhosePathIsNotUtf8) {
    // The header names the file as the command line does: its bytes escaped, so the
    // export is always valid JSON (UTF-8 throughout).
    const std::string name = dir / "SITE\xFE\x01.TBL";
    std::filesystem::copy_file(dir / "SITE.TBL", name);
    HostCodeTable odd;
    test::RecordingSink sink;
    ASSERT_EQ(odd.LoadTblFile(name, 24000, dir / "temp3.tbl", sink), LoadResult::Loaded);
    const std::string json = ExportTable(odd, ExportFormat::Json, {});
    // The path is escaped twice. Byte FE first becomes the four characters \xFE, then JSON doubles
    // the backslash, so the text holds two backslashes and the literal here four.
    EXPECT_NE(json.find("{\"source\": \"" + (dir / "SITE\\\\xFE\\\\x01.TBL") + "\", "), std::string::npos)
        << json.substr(0, 200);
    std::string_view rest = json;
    while (!rest.empty()) {
        const auto c = DecodeUtf8Char(rest);
        // `rest` shrinks from the front, so the difference of the two sizes is the offset of the
        // first byte that does not decode.
        ASSERT_TRUE(c) << "not UTF-8 at byte " << json.size() - rest.size();
        rest.remove_prefix(c->length);
    }
}

}  // namespace
}  // namespace velmora
