// Reports of the differences on the command line, run as the program: the
// export's rows chosen with --only, and the printed pages of a comparison.

#include "core/system/sha256.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WithCodes;
using test::WriteFile;

struct Outcome {
    int status = -1;
    std::string out, err;
};

// The rows of a CSV export, header first, split at CR LF (no field of these holds one).
std::vector<std::string> Lines(const std::string& csv) {
    std::vector<std::string> lines;
    for (std::size_t from = 0, end; (end = csv.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(csv.substr(from, end - from));
    return lines;
}

// The field `n` (from 0) of a CSV row without quoted fields.
std::string Field(const std::string& line, int n) {
    std::stringstream in(line);
    std::string field;
    for (int i = 0; i <= n; ++i) std::getline(in, field, ',');
    return field;
}

class ReportCli : public ::testing::Test {
protected:
    ReportCli() {
        test::CopyProgram(VELMORA_EXE, dir / "velmora");
        std::filesystem::permissions(dir / "velmora", std::filesystem::perms::owner_all);
        // Changed inside the grid (4F58), added past it (7F41, 7FFE).
        WriteFile(dir / "SITE.TBL", WithCodes(old, {{0x4F58, 0x889F}, {0x7F41, 0x88A0}, {0x7FFE, 0x8ABF}}));
        WriteFile(dir / "BASE.TBL", old);
    }

    Outcome Run(const std::string& args) {
        const std::string cmd = "cd '" + dir.dir() + "' && env -u DISPLAY ./velmora " + args + " >'" + (dir / "out") +
                                "' 2>'" + (dir / "err") + "'";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
    }

    TempDir dir;
    const std::string old = ReadFile(VELMORA_SAMPLE);
};

TEST_F(ReportCli, OnlyDifferencesExportsTheDifferingRows) {
    const Outcome r = Run("--export csv - SITE.TBL --compare BASE.TBL --only differences");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "host,pc,unicode,char,kind,reference_pc,difference\r\n"
              "4F58,889F,U+4E9C,亜,defined,8ABF,changed\r\n"
              "7F41,88A0,U+5516,唖,user-defined,FCFC,added\r\n"
              "7FFE,8ABF,U+6F22,漢,user-defined,FCFC,added\r\n");

    // Against the standard: the rows of exactly the host codes --diff names.
    const Outcome standard = Run("--export csv - SITE.TBL --compare --only differences");
    ASSERT_EQ(standard.status, 0) << standard.err;
    const Outcome diff = Run("--diff SITE.TBL");
    ASSERT_EQ(diff.status, 1) << diff.err;
    std::vector<std::string> exported, listed;
    const std::vector<std::string> rows = Lines(standard.out);
    for (std::size_t i = 1; i < rows.size(); ++i) exported.push_back(rows[i].substr(0, 4));
    std::stringstream lines(diff.out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 4 && std::isxdigit(static_cast<unsigned char>(line[0])) && line[4] == '\t')
            listed.push_back(line.substr(0, 4));
    EXPECT_FALSE(exported.empty());
    EXPECT_EQ(exported, listed) << diff.out;
    for (const char* code : {"4F58", "7F41", "7FFE"})
        EXPECT_NE(std::find(exported.begin(), exported.end(), code), exported.end()) << code;

    // JSON: the first kept row opens the array as any first row does.
    const Outcome json = Run("--export json - SITE.TBL --compare BASE.TBL --only differences");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"cells\": [\n    {\"host\": \"4F58\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"difference\": \"added\"}\n  ]\n}\n"), std::string::npos) << json.out;
}

// --only user-defined and defined keep exactly the rows of the whole export of those kinds.
TEST_F(ReportCli, OnlyKindsKeepTheRowsOfTheirKinds) {
    const std::vector<std::string> whole = Lines(Run("--export csv - SITE.TBL").out);
    ASSERT_GT(whole.size(), 1u);
    struct Case {
        const char* only;
        std::function<bool(const std::string& kind)> keeps;
    };
    const Case cases[] = {
        {"user-defined", [](const std::string& kind) { return kind == "user-defined"; }},
        {"defined", [](const std::string& kind) { return kind != "undefined"; }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected{whole.front()};
        for (std::size_t i = 1; i < whole.size(); ++i)
            if (c.keeps(Field(whole[i], 4))) expected.push_back(whole[i]);
        const Outcome r = Run(std::string("--export csv - SITE.TBL --only ") + c.only);
        ASSERT_EQ(r.status, 0) << c.only << r.err;
        EXPECT_EQ(Lines(r.out), expected) << c.only;
        EXPECT_LT(expected.size(), whole.size()) << c.only;
        EXPECT_GT(expected.size(), 1u) << c.only;
    }
    // Past the grid too.
    EXPECT_NE(Run("--export csv - SITE.TBL --only user-defined").out.find("\r\n7F41,88A0,"), std::string::npos);
}

TEST_F(ReportCli, OnlyRefusesWhatItCannotChoose) {
    for (const char* args : {"--export csv OUT.csv SITE.TBL --only differences", "--export csv OUT.csv SITE.TBL --only",
                             "--export csv OUT.csv SITE.TBL --only changed",
                             "--export ucm OUT.csv SITE.TBL --only defined", "--dump SITE.TBL --only defined"}) {
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("引数が正しくありません"), std::string::npos) << args << r.err;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_FALSE(std::filesystem::exists(dir / "OUT.csv")) << args;
    }
    EXPECT_NE(Run("--export csv - SITE.TBL --only differences").err.find("--only differences"), std::string::npos);
}

// --pdf --compare prints what the window prints while comparing: the reference and the counts on every page.
TEST_F(ReportCli, PdfNamesTheReferenceAndTheCounts) {
    struct Case {
        std::string args, reference;
    };
    const Case cases[] = {
        {"--pdf OUT.pdf SITE.TBL --compare BASE.TBL", "BASE.TBL"},
        {"--pdf OUT.pdf SITE.TBL --compare", "比較先：標準"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args);
        ASSERT_EQ(r.status, 0) << c.args << r.err;
        for (const char* page : {"1", "100"}) {
            const std::string text =
                test::Shell(std::string("pdftotext -f ") + page + " -l " + page + " '" + (dir / "OUT.pdf") + "' -")
                    .second;
            EXPECT_NE(text.find("比較先："), std::string::npos) << c.args << text;
            EXPECT_NE(text.find(c.reference), std::string::npos) << c.args << text;
            EXPECT_NE(text.find("変更 1件"), std::string::npos) << c.args << text;
        }
    }
    const std::string plain =
        (Run("--pdf PLAIN.pdf SITE.TBL"), test::Shell("pdftotext -f 1 -l 1 '" + (dir / "PLAIN.pdf") + "' -").second);
    EXPECT_EQ(plain.find("比較先："), std::string::npos) << plain;
    // A reference that does not load writes nothing.
    const Outcome missing = Run("--pdf GONE.pdf SITE.TBL --compare MISSING.TBL");
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "GONE.pdf"));
}

// The sheet of a workbook as openpyxl reads it: its name, then a line per row, fields between tabs.
std::string SheetText(TempDir& dir, const std::string& workbook) {
    WriteFile(dir / "sheet.py",
              "import sys, openpyxl\n"
              "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
              "print(ws.title)\n"
              "for row in ws.iter_rows(values_only=True):\n"
              "    print('\\t'.join('' if v is None else str(v) for v in row).rstrip('\\t'))\n");
    return test::Shell("/usr/bin/python3 '" + (dir / "sheet.py") + "' '" + workbook + "'").second;
}

TEST_F(ReportCli, ReportListsTheFactsAndEachDifference) {
    const Outcome r = Run("--report R.xlsx SITE.TBL BASE.TBL");
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const std::string sheet = SheetText(dir, dir / "R.xlsx");
    EXPECT_EQ(sheet.rfind("相違一覧\n", 0), 0u) << sheet;
    for (const std::string& line : {
             "\t" + Sha256Hex(ReadFile(dir / "SITE.TBL")) + "\n",  // both files' digests
             "\t" + Sha256Hex(old) + "\n",
             std::string("\n変更\t1\n追加\t2\n削除\t0\nﾕｰｻﾞｰ定義域の相違\t2\n\n"),  // the counts
             std::string("\nﾎｽﾄｺｰﾄﾞ\t種別\tPCｺｰﾄﾞ\t文字\t比較先PCｺｰﾄﾞ\t比較先文字\t表示ﾃｰﾌﾞﾙ外\n"
                         "4F58\t変更\t889F\t亜\t8ABF\t漢\n"
                         "7F41\t追加\t88A0\t唖\tFCFC\t\t範囲外\n"
                         "7FFE\t追加\t8ABF\t漢\tFCFC\t\t範囲外\n"),
         })
        EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
    EXPECT_TRUE(sheet.ends_with("範囲外\n")) << sheet;  // nothing after the differences

    // Against the standard mapping, which the facts name; no difference: status 0.
    ASSERT_EQ(Run("--report S.xlsx SITE.TBL").status, 1);
    EXPECT_NE(SheetText(dir, dir / "S.xlsx").find("\n4F58\t変更\t889F\t亜\t8ABF\t漢\n"), std::string::npos);
    EXPECT_EQ(Run("--report SAME.xlsx BASE.TBL BASE.TBL").status, 0);
    EXPECT_TRUE(SheetText(dir, dir / "SAME.xlsx").ends_with("表示ﾃｰﾌﾞﾙ外\n"));
}

// The text of page `page` of a PDF, and how many pages it has.
std::string PageText(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    return test::Shell("pdftotext -f " + n + " -l " + n + " '" + pdf + "' -").second;
}

int PageCountOf(const std::string& pdf) {
    const std::string info = test::Shell("pdfinfo '" + pdf + "'").second;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

TEST_F(ReportCli, PdfReportHasTheFactsEveryDifferenceAndItsPages) {
    const Outcome r = Run("--report R.pdf SITE.TBL BASE.TBL");
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string site = Sha256Hex(ReadFile(dir / "SITE.TBL"));
    const std::string text = PageText(dir / "R.pdf", 1);
    for (const std::string& shown :
         {site.substr(0, 16), Sha256Hex(old).substr(0, 16), std::string("4F58"), std::string("7F41"),
          std::string("7FFE"), std::string("範囲外"), std::string("1/1"), std::string("追加")})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // On standard output, the form named.
    const Outcome out = Run("--report - SITE.TBL BASE.TBL --format pdf");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.out.substr(0, 4), "%PDF");
    EXPECT_EQ(Run("--report SAME.pdf BASE.TBL BASE.TBL").status, 0);
    EXPECT_NE(PageText(dir / "SAME.pdf", 1).find("相違はありません"), std::string::npos);

    // A hundred differences run onto further pages, each with its number and the table's digest.
    std::vector<std::pair<int, int>> codes;
    for (int i = 0; i < 100; ++i) codes.push_back({0x4F41 + i, 0x889F});
    WriteFile(dir / "MANY.TBL", WithCodes(old, codes));
    ASSERT_EQ(Run("--report M.pdf MANY.TBL BASE.TBL").status, 1);
    const int pages = PageCountOf(dir / "M.pdf");
    ASSERT_GT(pages, 1);
    const std::string many = Sha256Hex(ReadFile(dir / "MANY.TBL")).substr(0, 16);
    std::string all;
    for (int page = 1; page <= pages; ++page) {
        const std::string pageText = PageText(dir / "M.pdf", page);
        EXPECT_NE(pageText.find(std::to_string(page) + "/" + std::to_string(pages)), std::string::npos) << page;
        EXPECT_NE(pageText.find(many), std::string::npos) << page;
        all += pageText;
    }
    for (const char* host : {"4F41", "4FA4"}) EXPECT_NE(all.find(host), std::string::npos) << host;
}

TEST_F(ReportCli, ReportNamesTheLastChangeOfATableWithAHistory) {
    ASSERT_EQ(Run("--set HIST.TBL SITE.TBL 4F58=88A0 --reason 'site hyphen'").status, 1);  // 唖 is also 7F41
    const Outcome r = Run("--report H.xlsx HIST.TBL BASE.TBL");
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string sheet = SheetText(dir, dir / "H.xlsx");
    EXPECT_NE(sheet.find("表示ﾃｰﾌﾞﾙ外\t最終変更日時\t変更者\t変更理由\n"), std::string::npos) << sheet;
    const std::size_t row = sheet.find("\n4F58\t変更\t88A0\t唖\t8ABF\t漢\t\t");
    ASSERT_NE(row, std::string::npos) << sheet;
    const std::string line = sheet.substr(row + 1, sheet.find('\n', row + 1) - row - 1);
    EXPECT_TRUE(line.ends_with("\tsite hyphen")) << line;
    // A host code the history never changed has empty last-change fields; a table without one, no such columns.
    EXPECT_NE(sheet.find("\n7F41\t追加\t88A0\t唖\tFCFC\t\t範囲外\n"), std::string::npos) << sheet;
    ASSERT_EQ(Run("--report S.xlsx SITE.TBL BASE.TBL").status, 1);
    EXPECT_EQ(SheetText(dir, dir / "S.xlsx").find("最終変更日時"), std::string::npos);
    // The printed form names them too.
    ASSERT_EQ(Run("--report H.pdf HIST.TBL BASE.TBL").status, 1);
    EXPECT_NE(PageText(dir / "H.pdf", 1).find("site hyphen"), std::string::npos);
}

TEST_F(ReportCli, ReportTroubleWritesNothing) {
    std::filesystem::create_symlink("BASE.TBL", dir / "LINK.xlsx");
    struct Case {
        const char* args;
        const char* out;
    };
    const Case cases[] = {
        {"--report R.csv SITE.TBL", "R.csv"},                      // not a spreadsheet's name
        {"--report R.xlsx", "R.xlsx"},                             // no table
        {"--report R.xlsx SITE.TBL BASE.TBL MORE.TBL", "R.xlsx"},  // one table too many
        {"--report R.xlsx MISSING.TBL", "R.xlsx"},
        {"--report R.xlsx SITE.TBL MISSING.TBL", "R.xlsx"},
        {"--report R.xlsx SITE.TBL BASE.TBL --only defined", "R.xlsx"},
        {"--report R.pdf MISSING.TBL", "R.pdf"},
        {"--report R.pdf SITE.TBL MISSING.TBL", "R.pdf"},
        {"--report R.xlsx SITE.TBL --format pdf", "R.xlsx"},  // the name and the form disagree
        {"--report R.pdf SITE.TBL --format csv", "R.pdf"},
        {"--export csv R.pdf SITE.TBL --format pdf", "R.pdf"},  // no report
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args).status, 2) << c.args;
        EXPECT_FALSE(std::filesystem::exists(dir / c.out)) << c.args;
    }
    // Standard output needs the form named.
    EXPECT_EQ(Run("--report - SITE.TBL").status, 2);
    // Over the reference, under another name: refused, the reference as it was.
    const Outcome over = Run("--report LINK.xlsx SITE.TBL BASE.TBL");
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.err.find("LINK.xlsx"), std::string::npos) << over.err;
    std::filesystem::create_symlink("BASE.TBL", dir / "LINK.pdf");
    EXPECT_EQ(Run("--report LINK.pdf SITE.TBL BASE.TBL").status, 2);
    EXPECT_TRUE(ReadFile(dir / "BASE.TBL") == old);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.xlsx"));
}

}  // namespace
}  // namespace velmora
