// The command line as a user runs it: the program copied into a scratch
// directory (a portable copy: its settings and temp.tbl live beside it) and
// started there.

#include "core/codes/hostcode.h"
#include "core/session/tablesession.h"
#include "core/system/sha256.h"
#include "res/language.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace velmora {
namespace {

// What a search text of no form says: every form the search takes.
const char* const kSearchTextBad =
    "検索する文字は、漢字１文字、S-JISｺｰﾄﾞ（１６進４桁）、U+"
    "XXXX（Unicode）、またはひらがな・カタカナの読みで指定して下さい。\n";

using test::ReadFile;
using test::TableFile;
using test::TempDir;
using test::WriteFile;

// What one run left behind: the exit status, or -1 when the shell did not end by an ordinary exit,
// and the text of both output streams. The streams are kept apart because many tests check that a
// message went to one and that the other stayed empty.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Googletest builds a new fixture for each test, so each one gets its own folder and its own copy
// of the program. Settings, temp.tbl and output files from one test therefore cannot affect
// another, while several runs within one test share them.
class Cli : public ::testing::Test {
protected:
    // The copy is made in the constructor body because exe() reads dir, which is a member and is
    // ready by then. Nothing runs yet, so a test can still put a Velmora.INI or a damaged table in
    // place before its first Start.
    Cli() {
        test::CopyProgram(VELMORA_EXE, exe());
        // This replaces the mode of the copy with owner-only rwx. A test that runs the program as
        // another user has to add the read and execute bits for others itself.
        std::filesystem::permissions(exe(), std::filesystem::perms::owner_all);
    }
    std::string exe() const { return dir / "velmora"; }

    // `prefix`: a command the program runs under (e.g. as another user).
    Outcome Start(const std::string& args, const std::string& prefix = "") {
        // Only the program and the two output paths are quoted here; args goes to the shell as it
        // stands. Callers quote their own file names, and can in return use "< file" or "$(...)"
        // inside args. The output redirections come last and would override one given in args, so
        // tests that need standard output elsewhere build their own command. The run inherits the
        // environment, and the Japanese texts expected below depend on its locale.
        const std::string cmd =
            prefix + "'" + exe() + "' " + args + " >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
        // Each run writes to the same two files, which the shell empties first, so the outcome has
        // to be read before the next Start. A failed system() returns -1, which WIFEXITED does not
        // take for an exit, and so also ends as status -1.
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
    }

    TempDir dir;
};

// Pins the cell order and the count of --dump by sampling both ends, the end of the first row and
// a few cells between, then does the same for --all, which walks the host codes of the file
// instead of the grid.
TEST_F(Cli, DumpPrintsEveryCellOfTheSample) {
    const Outcome r = Start("--dump '" VELMORA_SAMPLE "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    // The count follows from the grid: 4040, then 191 cells for 4141 to 41FF, 48 rows of 192 for
    // 42 to 71, and 170 cells for 7240 to 72E9. That is 1 + 191 + 9216 + 170 = 9578. It is
    // asserted because the lines below index into the vector.
    ASSERT_EQ(all.size(), 9578u);
    EXPECT_EQ(all[0], "4040\t8140\t\u3000");
    EXPECT_EQ(all[1], "4141\t83BF\tα");
    EXPECT_EQ(all[191], "41FF\tFCFB\t");  // undefined: no character
    EXPECT_NE(std::find(all.begin(), all.end(), "4F58\t8ABF\t漢"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "6941\tF040\t\uE000"), all.end());
    // Ten characters cover the host code, a tab, the PC code and a tab; the character after them
    // is left out of the comparison.
    EXPECT_EQ(all.back().substr(0, 10), "72E9\tF9FB\t");
    // The settings step ran beside the program, as the window program's does.
    EXPECT_EQ(ReadFile(dir / "Velmora.INI").substr(0, 11), "[Settings]\n");
    EXPECT_EQ(std::filesystem::file_size(dir / "temp.tbl"), 25728u);

    // --all: every host code of the file in its order, no display filler, past the grid too.
    const Outcome every = Start("--dump '" VELMORA_SAMPLE "' --all");
    // With --all the second byte runs from 41 to FE, 190 codes in each of the 63 rows 41 to 7F,
    // plus 4040: 1 + 63 * 190 = 11971. So 41FF is missing and 41FE at index 190 is followed
    // directly by 4241.
    ASSERT_EQ(every.status, 0) << every.err;
    std::istringstream everyLines(every.out);
    std::vector<std::string> codes;
    for (std::string line; std::getline(everyLines, line);) codes.push_back(line.substr(0, 4));
    ASSERT_EQ(codes.size(), 11971u);
    EXPECT_EQ(codes[0], "4040");
    EXPECT_EQ(codes[1], "4141");
    EXPECT_EQ(codes[190], "41FE");
    EXPECT_EQ(codes[191], "4241");
    EXPECT_EQ(codes.back(), "7FFE");
    // --all is no option of --find, so the run ends as a usage error although the table and the
    // search text are there.
    EXPECT_EQ(Start("--find x '" VELMORA_SAMPLE "' --all").status, 2);
}

// The libraries only some forms use are opened by those forms alone: the
// loader's own trace (LD_DEBUG) names every library a run opens.
TEST_F(Cli, EachFormOpensOnlyTheLibrariesItUses) {
    // ICU, libxlsxwriter, FreeType and libcsv come with the module of the
    // optional formats, which a form opens only when it needs one of them; the
    // core is the program's one library, and no data form opens the window.
    const std::string sample = "'" VELMORA_SAMPLE "'";
    // Library names are given without a version, because the trace shows names such as libicuuc.so
    // followed by one. The check below matches them as a beginning of the name after "file=".
    const std::vector<std::string> formats = {"velmora-formats.so", "libxlsxwriter", "libicuuc", "libfreetype",
                                              "libcsv"};
    const struct {
        std::string args;
        std::vector<std::string> opened;
    } cases[] = {
        {"--dump " + sample, {}},
        {"--goto 4F58 " + sample, {}},
        {"--export xlsx '" + (dir / "t.xlsx") + "' " + sample, formats},
        {"--export ucm '" + (dir / "t.ucm") + "' " + sample, formats},
        {"--import csv '" + (dir / "t.csv") + "' '" + (dir / "t.tbl") + "'", formats},
    };
    // This export has to come before the loop: the --import case reads the t.csv written here. It
    // runs without the trace, so its status is checked separately.
    ASSERT_EQ(Start("--export csv '" + (dir / "t.csv") + "' " + sample).status, 0);
    for (const auto& c : cases) {
        // The loader writes its trace to standard error, mixed with what the program prints there.
        // That is why this test searches err for names and does not compare it whole.
        const Outcome r = Start(c.args, "env LD_DEBUG=files ");
        // The trace is long, so a failure shows only its last 2000 bytes, or the whole of it when
        // it is shorter.
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
        for (const std::string& library : formats) {
            // The expectation works both ways: a library the form needs must show up in the trace,
            // and one it does not need must be absent. For --dump and --goto the list is empty, so
            // a single hit on one of the five names fails the case.
            const bool expected = std::find(c.opened.begin(), c.opened.end(), library) != c.opened.end();
            // A library found through the search path appears as "file=NAME", while one opened by
            // its full path appears as a path ending in "/NAME" and a blank. Both are tried, since
            // the module is opened differently from the libraries it depends on.
            EXPECT_EQ(r.err.find("file=" + library) != std::string::npos ||
                          r.err.find("/" + library + " ") != std::string::npos,
                      expected)
                << c.args << ": " << library;
        }
        EXPECT_NE(r.err.find("libvelmora-core.so"), std::string::npos) << c.args;
        EXPECT_EQ(r.err.find("velmora-window.so"), std::string::npos) << c.args;
    }
}

// Two ways a load fails, each with its own message: a file that cannot be opened, where the
// system's reason is added, and a file of 100 bytes, where the required size is named. Standard
// output has to stay empty, so a caller that pipes the dump gets no partial data.
TEST_F(Cli, LoadFailuresGoToStderrWithStatus1) {
    WriteFile(dir / "SHORT.TBL", std::string(100, 'x'));
    struct Case {
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {dir / "MISSING.TBL",
         "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + (dir / "MISSING.TBL") + "\nがｵｰﾌﾟﾝできません。\nNo such file or directory\n"},
        {dir / "SHORT.TBL",
         "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + (dir / "SHORT.TBL") + "\nは内容が24000ﾊﾞｲﾄではありません。\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start("--dump '" + c.file + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

// The three statuses of a search: 0 for a hit, printed on standard output, 1 for a well-formed
// text without a hit, and 2 for a text of no known form. FCFB shows the difference: it is valid
// hex and cell 41FF shows it, but an undefined cell does not count as a find.
TEST_F(Cli, FindAndReading) {
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    const std::string found = "指定の漢字「漢」（PCコード 8ABF）はホストコード「4F58」に見つかりました。\n";
    // 漢 and 8abf have to give the same sentence, which shows that hex digits are taken in either
    // case and printed in capitals. A host code without a reading gives status 1 and no text on
    // either stream.
    const Case cases[] = {
        {"--find 漢", 0, found, ""},
        {"--find 8abf", 0, found, ""},
        {"--find 8140", 0, "指定の漢字「\u3000」（PCコード 8140）はホストコード「4040」に見つかりました。\n", ""},
        {"--find FCFB", 1, "", "指定の文字またはコード「FCFB」は見つかりません。\n"},
        {"--find abc", 2, "", kSearchTextBad},
        {"--reading 4F58", 0, "指定の漢字「漢」（ホストコード 4F58）の読みは\n\n「カン」\n\nです。\n", ""},
        {"--reading 6941", 1, "", ""},  // the host's own characters
        {"--reading 41FF", 1, "", ""},  // no PC code
    };
    for (const Case& c : cases) {
        const Outcome r = Start(c.args + " '" VELMORA_SAMPLE "'");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// Splits at LF only, so a CR stays at the end of its line and can be tested for. A final LF adds
// no empty line, and an empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A table whose cells hold control characters and backslashes; every other cell holds 亜.
std::string ControlTable() {
    // The lambda returns the two bytes for a host code. 4146 is built from a list of characters
    // because a string made from a literal would stop at the NUL and hold one byte.
    return TableFile([](int code) -> std::string {
        switch (code) {
            case 0x4141: return "\x0A\x41";  // LF A
            case 0x4142: return "\x09\x41";  // TAB A
            case 0x4143: return "\x0D\x0A";  // CR LF
            case 0x4144: return "\x5C\x41";  // backslash A
            case 0x4145: return "\x7F\x1B";  // DEL ESC
            case 0x4146: return {'A', '\0'};
            default: return "\x88\x9F";
        }
    });
}

// Characters that would break the line format have to be escaped, or a script that reads the dump
// by line and tab would miscount. The line count catches a raw LF, the tab count a raw TAB, and
// the search for CR a raw CR.
TEST_F(Cli, DumpKeepsOneLineAndThreeFieldsPerCell) {
    WriteFile(dir / "CTRL.TBL", ControlTable());
    const Outcome r = Start("--dump '" + (dir / "CTRL.TBL") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 9578u);
    for (const std::string& line : lines) {
        // Asserted rather than expected, so the first bad line ends the test instead of adding
        // thousands of failures. Two tabs make three fields, even where the character field is
        // empty.
        ASSERT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
        ASSERT_EQ(line.find('\r'), std::string::npos) << line;
    }
    // The PC code column shows the raw bytes and the character column the escaped form: 0A41 is LF
    // and A, printed as a backslash, n and A. A backslash in a cell is doubled, so 5C41 cannot be
    // mistaken for the start of an escape. In 4100 the NUL prints nothing and only A remains.
    EXPECT_EQ(lines[1], "4141\t0A41\t\\nA");
    EXPECT_EQ(lines[2], "4142\t0941\t\\tA");
    EXPECT_EQ(lines[3], "4143\t0D0A\t\\r\\n");
    EXPECT_EQ(lines[4], "4144\t5C41\t\\\\A");
    EXPECT_EQ(lines[5], "4145\t7F1B\t\\x7F\\x1B");
    EXPECT_EQ(lines[6], "4146\t4100\tA");
    EXPECT_EQ(lines[7], "4147\t889F\t亜");
}

// The same escapes as in the dump, now inside the sentences of --find and --reading and in the
// echo of a search text that was not found, so table or argument bytes cannot move the cursor or
// start an escape sequence.
TEST_F(Cli, FindAndReadingPrintNoRawControls) {
    WriteFile(dir / "CTRL.TBL", ControlTable());
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    // printf inside "$(...)" hands the program two real TABs; the double quotes keep the shell
    // from splitting them away. They pass as a search text, so the answer is "not found" with
    // status 1 and not a usage error. The character CR LF has no reading, which leaves an empty
    // line in the sentence.
    const Case cases[] = {
        {"--find 0A41", 0, "指定の漢字「\\nA」（PCコード  A41）はホストコード「4141」に見つかりました。\n", ""},
        {"--find 7F1B", 0, "指定の漢字「\\x7F\\x1B」（PCコード 7F1B）はホストコード「4145」に見つかりました。\n", ""},
        {"--find \"$(printf '\\t\\t')\"", 1, "", "指定の文字またはコード「\\t\\t」は見つかりません。\n"},
        {"--reading 4143", 0, "指定の漢字「\\r\\n」（ホストコード 4143）の読みは\n\n\n\nです。\n", ""},
    };
    for (const Case& c : cases) {
        const Outcome r = Start(c.args + " '" + (dir / "CTRL.TBL") + "'");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// Each bad text is tried with a good table, a missing one and a short one. The same status and
// message for the three shows that the text is checked before the file is touched; otherwise the
// last two would report a load failure with status 1.
TEST_F(Cli, MalformedTextsAreUsageErrorsBeforeAnyLoad) {
    const std::string badText = kSearchTextBad;
    // Builds the message for a refused host code. It repeats the argument exactly as given,
    // including the empty one and the one with a leading blank.
    auto badHost = [](const std::string& host) {
        return "velmora: 引数が正しくありません: " + host + "\n'velmora --help' で使い方を表示します。\n";
    };
    WriteFile(dir / "SHORT.TBL", std::string(100, 'x'));
    for (const std::string& file : {std::string(VELMORA_SAMPLE), dir / "MISSING.TBL", dir / "SHORT.TBL"}) {
        struct Case {
            std::string args;
            std::string err;
        };
        // 12345 is too long for a PC code and has no U+ in front. The text " 4F5" has four
        // characters but only three digits, so it catches a parser that skips leading blanks and
        // counts the length alone.
        const Case cases[] = {
            {"--find abc", badText},
            {"--find 12345", badText},
            {"--reading zz", badHost("zz")},
            {"--reading 4F5", badHost("4F5")},
            {"--reading 4F58A", badHost("4F58A")},
            {"--reading ''", badHost("")},
            {"--reading ' 4F5'", badHost(" 4F5")},
        };
        for (const Case& c : cases) {
            const Outcome r = Start(c.args + " '" + file + "'");
            EXPECT_EQ(r.status, 2) << c.args << ' ' << file;
            EXPECT_EQ(r.out, "") << c.args << ' ' << file;
            EXPECT_EQ(r.err, c.err) << c.args << ' ' << file;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "temp.tbl"));  // nothing was loaded
}

// These texts have four hex digits and so are no usage error; they just name nothing with a
// reading. They cover a second byte below 40, the codes after 72E9, a later row, a neighbour of
// 4040, and both ends of the 16-bit range.
TEST_F(Cli, ReadingOutsideTheHostCodeSpaceHasNothingToRead) {
    // 4502 would land on the cell of 4542 if the second byte went unchecked.
    for (const char* host : {"4502", "453F", "72EA", "72FF", "7341", "4041", "0000", "FFFF"}) {
        const Outcome r = Start(std::string("--reading ") + host + " '" VELMORA_SAMPLE "'");
        EXPECT_EQ(r.status, 1) << host;
        EXPECT_EQ(r.out, "") << host;
        EXPECT_EQ(r.err, "") << host;
    }
    // Lower-case digits are accepted and come back in capitals, so the loop above fails for its
    // codes and not for the form of the argument.
    const Outcome lower = Start("--reading 4f58 '" VELMORA_SAMPLE "'");
    EXPECT_EQ(lower.status, 0);
    EXPECT_EQ(lower.out, "指定の漢字「漢」（ホストコード 4F58）の読みは\n\n「カン」\n\nです。\n");
}

// Covers the formats one by one, then what the export leaves out, the converter names it refuses,
// the comparison columns and the readings column.
TEST_F(Cli, ExportWritesEachFormat) {
    struct Case {
        const char* format;
        std::string start;
    };
    // Only the beginning of each file is given: enough to pin the header, the first rows and the
    // line ends, which are CR LF for csv and LF for tsv. The json text stops just before the
    // digest, so it does not depend on its value.
    const Case cases[] = {
        {"csv", "host,pc,unicode,char,kind\r\n4040,8140,U+3000,\u3000,defined\r\n4141,83BF,U+03B1,α,defined\r\n"},
        {"tsv", "host\tpc\tunicode\tchar\tkind\n4040\t8140\tU+3000\t\u3000\tdefined\n"},
        {"json", "{\n  \"header\": {\"source\": \"" VELMORA_SAMPLE "\", \"size\": 24000, \"sha256\": \""},
        {"ucm", "# ICU converter source of the host code table IBM939.TBL,\n"},
        {"xlsx", std::string("PK\x03\x04", 4)},  // a zip container; its cells are read back in the xlsx tests
    };
    for (const Case& c : cases) {
        // The name is more than a scratch name: the ucm export takes its converter name from it,
        // so "site-939.ucm" has to give "site-939" below.
        const std::string out = dir / (std::string("site-939.") + c.format);
        const Outcome r = Start(std::string("--export ") + c.format + " '" + out + "' '" VELMORA_SAMPLE "'");
        EXPECT_EQ(r.status, 0) << c.format << r.err;
        EXPECT_EQ(r.out + r.err, "") << c.format;
        EXPECT_EQ(ReadFile(out).substr(0, c.start.size()), c.start) << c.format;
    }
    // The converter is named after its file, as makeconv wants it.
    EXPECT_NE(ReadFile(dir / "site-939.ucm").find("\n<code_set_name>               \"site-939\"\n"), std::string::npos);
    EXPECT_NE(ReadFile(dir / "site-939.json").find("\"program\": \"velmora\", \"version\": \"1.0.0\"},\n"),
              std::string::npos);

    // Every host code of the file, past the grid too, and no display filler.
    const Outcome all = Start("--export tsv - '" VELMORA_SAMPLE "'");
    // One line for the header and one for each host code. The count comes from the program's own
    // constant, unlike the literal 11971 in the dump test.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 1 + kFileHostCodeCount);
    EXPECT_NE(all.out.find("\n72EA\tF9FC\tU+E757\t\uE757\tuser-defined\n"), std::string::npos);
    EXPECT_EQ(all.out.find("\n41FF\t"), std::string::npos);

    // A converter name makeconv cannot take, or one ICU already has, is refused and nothing is written.
    for (const char* name : {"ibm-939.ucm", "IBM939.ucm", "cp939.ucm", "My Site.ucm", "サイト.ucm"}) {
        // The name is taken from the file name, not from the whole path, so the scratch folder in
        // front has no influence. The exists check shows that the refusal comes before the output
        // is created.
        const Outcome refused = Start(std::string("--export ucm '") + (dir / name) + "' '" VELMORA_SAMPLE "'");
        EXPECT_EQ(refused.status, 1) << name;
        EXPECT_NE(refused.err.find("変換名「"), std::string::npos) << name << refused.err;
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }

    // While comparing: the reference's PC code and the kind of difference.
    WriteFile(dir / "SITE.TBL", test::WithCodes(ReadFile(VELMORA_SAMPLE), {{0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
    // Without a file after --compare the reference is the standard mapping. 4F58 holds 889F where
    // the reference has 8ABF, so it is "changed". 7FFE has FCFC in the reference, which counts as
    // no code, so it is "added"; its kind stays user-defined because of where the host code lies.
    const Outcome compared = Start("--export csv - '" + (dir / "SITE.TBL") + "' --compare");
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.out.substr(0, compared.out.find('\r')), "host,pc,unicode,char,kind,reference_pc,difference");
    EXPECT_NE(compared.out.find("\r\n4F58,889F,U+4E9C,亜,defined,8ABF,changed\r\n"), std::string::npos);
    EXPECT_NE(compared.out.find("\r\n7FFE,8ABF,U+6F22,漢,user-defined,FCFC,added\r\n"), std::string::npos);
    // With a file after --compare the roles turn round: the sample is exported and SITE.TBL is the
    // reference, so the row now shows 8ABF first and 889F as reference_pc.
    const Outcome other = Start("--export csv - '" VELMORA_SAMPLE "' --compare '" + (dir / "SITE.TBL") + "'");
    EXPECT_NE(other.out.find("\r\n4F58,8ABF,U+6F22,漢,defined,889F,changed\r\n"), std::string::npos);
    EXPECT_EQ(Start("--export csv - '" VELMORA_SAMPLE "' extra").status, 2);  // a second table only with --compare

    // To standard output, with the readings column.
    const Outcome r = Start("--export csv - --readings '" VELMORA_SAMPLE "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\r')), "host,pc,unicode,char,kind,readings");
    EXPECT_NE(r.out.find("\r\n4F58,8ABF,U+6F22,漢,defined,カン\r\n"), std::string::npos);
}

// An export that cannot finish must leave what was there before: a folder, an older file and the
// loaded table itself. The loop checks the messages and the lines after it check the files.
TEST_F(Cli, ExportFailuresLeaveTheTargetAlone) {
    WriteFile(dir / "old.csv", "old");
    std::filesystem::create_directory(dir / "folder.csv");
    const std::string sample = ReadFile(VELMORA_SAMPLE);
    WriteFile(dir / "T.TBL", sample);
    // The link gives the table a second name with another extension. Comparing path texts would
    // let the export through and overwrite the table, so the program has to recognise the file
    // itself.
    std::filesystem::create_symlink(dir / "T.TBL", dir / "link.csv");
    struct Case {
        std::string args;
        std::string err;
    };
    // The case with old.csv has a good target but a missing table. It shows that the table is
    // loaded before the target is opened for writing, since opening it first would have emptied
    // the file.
    const Case cases[] = {
        {"--export csv '" + (dir / "folder.csv") + "' '" VELMORA_SAMPLE "'",
         "ｴｸｽﾎﾟｰﾄﾌｧｲﾙ「" + (dir / "folder.csv") + "」が書き込めません。\n通常のﾌｧｲﾙではないため書き込みません。\n"},
        {"--export csv '" + (dir / "no/such.csv") + "' '" VELMORA_SAMPLE "'",
         "ｴｸｽﾎﾟｰﾄﾌｧｲﾙ「" + (dir / "no/such.csv") + "」が書き込めません。\nNo such file or directory\n"},
        {"--export csv '" + (dir / "old.csv") + "' '" + (dir / "MISSING.TBL") + "'",
         "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + (dir / "MISSING.TBL") + "\nがｵｰﾌﾟﾝできません。\nNo such file or directory\n"},
        // The table file is only read, under any name.
        {"--export csv '" + (dir / "T.TBL") + "' '" + (dir / "T.TBL") + "'",
         "ｴｸｽﾎﾟｰﾄﾌｧｲﾙ「" + (dir / "T.TBL") + "」は読み込んだﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙです。\n別のﾌｧｲﾙを指定して下さい。\n"},
        {"--export json '" + (dir / "link.csv") + "' '" + (dir / "T.TBL") + "'",
         "ｴｸｽﾎﾟｰﾄﾌｧｲﾙ「" + (dir / "link.csv") + "」は読み込んだﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙです。\n別のﾌｧｲﾙを指定して下さい。\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        // Only the beginning of the message is compared, so text may follow it; the status and the
        // empty standard output are checked exactly.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.csv"));
    EXPECT_EQ(ReadFile(dir / "old.csv"), "old");
    EXPECT_EQ(ReadFile(dir / "T.TBL"), sample);
    // The missing parent folder must not be created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

// Converts mixed single- and double-byte data to UTF-8 or cp932. Converted bytes go to standard
// output and the summary to standard error, so the output can be piped while the counts stay
// visible.
TEST_F(Cli, ConvertHostData) {
    // "A", shift-out, 漢, the space, shift-in, "a".
    WriteFile(dir / "data", "\xC1\x0E\x4F\x58\x40\x40\x0F\x81");
    // Seven bytes with three characters: A, then the pairs 41FF and 7575, which yield no
    // character. The first bad pair starts after C1 and the shift-out, so the message must name
    // offset 2.
    WriteFile(dir / "bad", "\xC1\x0E\x41\xFF\x75\x75\x0F");
    // The summary names the table it converted with: its file, the code page and its digest.
    const std::string source = "変換表：" VELMORA_SAMPLE "（ｺｰﾄﾞﾍﾟｰｼﾞ 939、SHA-256：" +
                               Sha256Hex(ReadFile(VELMORA_SAMPLE)).substr(0, 16) + "）\n";
    // The 8 bytes count the two shift bytes, the 4 characters do not: A, 漢, the double-byte space
    // and a.
    const std::string done = "ﾎｽﾄﾃﾞｰﾀ 8ﾊﾞｲﾄ (4文字) を変換しました。\n" + source;
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    // The same input has to give the same result as a named file, by redirection and as "-", and
    // the option may stand before or after the file. A bad pair becomes U+FFFD in UTF-8 and 81AC
    // in cp932, with status 1 although the output is complete. A folder can be opened but not
    // read, so it has another message than a missing file.
    const Case cases[] = {
        {"'" + (dir / "data") + "'", 0, "A漢\u3000a", done},
        {"< '" + (dir / "data") + "'", 0, "A漢\u3000a", done},
        {"- < '" + (dir / "data") + "'", 0, "A漢\u3000a", done},
        {"'" + (dir / "data") + "' --to cp932", 0, "A\x8A\xBF\x81\x40\x61", done},
        {"'" + (dir / "bad") + "'", 1, "A\uFFFD\uFFFD",
         "ﾎｽﾄﾃﾞｰﾀ 7ﾊﾞｲﾄ (3文字) を変換しました。\n変換できない2文字を代替文字にしました (最初はｵﾌｾｯﾄ 2)。\n" + source},
        {"--to cp932 '" + (dir / "bad") + "'", 1, "A\x81\xAC\x81\xAC",
         "ﾎｽﾄﾃﾞｰﾀ 7ﾊﾞｲﾄ (3文字) を変換しました。\n変換できない2文字を代替文字にしました (最初はｵﾌｾｯﾄ 2)。\n" + source},
        {"'" + (dir / "missing") + "'", 1, "",
         "ﾎｽﾄﾃﾞｰﾀﾌｧｲﾙ「" + (dir / "missing") + "」がｵｰﾌﾟﾝできません。\nNo such file or directory\n"},
        {"'" + dir.path().string() + "'", 1, "",
         "ﾎｽﾄﾃﾞｰﾀﾌｧｲﾙ「" + dir.path().string() + "」が読み込めません。\nIs a directory\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start("--convert '" VELMORA_SAMPLE "' " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// The host code page: --code-page wins over the settings' HostCodePage; the double bytes come from the table.
TEST_F(Cli, ConvertByTheHostCodePage) {
    // Three single bytes whose meaning depends on the code page, then one double-byte character
    // between the shifts. 81 82 83 read as abc under 939 and 1399 and as ｱｲｳ under 930 and 1390,
    // while 漢 has to stay the same.
    WriteFile(dir / "data", "\x81\x82\x83\x0E\x4F\x58\x0F");
    struct Case {
        std::string ini, args, out;
    };
    const Case cases[] = {
        {"", "", "abc漢"},
        {"", "--code-page 930", "ｱｲｳ漢"},
        {"", "--code-page 1390", "ｱｲｳ漢"},
        {"", "--code-page 1399", "abc漢"},
        {"HostCodePage=930\n", "", "ｱｲｳ漢"},
        {"HostCodePage=930\n", "--code-page 939", "abc漢"},
        {"", "--code-page 930 --to cp932", "\xB1\xB2\xB3\x8A\xBF"},
    };
    for (const Case& c : cases) {
        // The settings file stays in the folder from one run to the next, so it is written anew
        // for each case. Otherwise HostCodePage=930 would still hold in the cases that follow.
        WriteFile(dir / "Velmora.INI", "[Settings]\n" + c.ini);
        const Outcome r = Start("--convert '" VELMORA_SAMPLE "' '" + (dir / "data") + "' " + c.args);
        EXPECT_EQ(r.status, 0) << c.ini << c.args << r.err;
        EXPECT_EQ(r.out, c.out) << c.ini << c.args;
    }
    // The converter source's single bytes and its comment follow the code page too.
    const Outcome ucm = Start("--export ucm - '" VELMORA_SAMPLE "' --code-page 930");
    // Under code page 930 the byte 81 belongs to ｱ (U+FF71), so the line that maps it to a
    // (U+0061) must be gone and not merely joined by the new one.
    EXPECT_NE(ucm.out.find("\n<UFF71> \\x81 |0\n"), std::string::npos);
    EXPECT_NE(ucm.out.find("the system's IBM-930 conversion"), std::string::npos);
    EXPECT_EQ(ucm.out.find("\n<U0061> \\x81 |0\n"), std::string::npos);
    EXPECT_EQ(Start("--diff '" VELMORA_SAMPLE "' --code-page 1390").status, 0);
}

// Records of a fixed length and records with a length word in front. Each record becomes one
// output line, and the shift state starts again at single-byte with each record.
TEST_F(Cli, ConvertRecords) {
    // With length 3 the records are C1C2C3, 0E4F58 and C1C2. The second ends while still shifted
    // out and the third is a byte short, so two of three are reported, the first at offset 3. The
    // third still reads as AB and not as a pair, because the shift of the record before does not
    // carry over.
    WriteFile(dir / "fixed", "\xC1\xC2\xC3\x0E\x4F\x58\xC1\xC2");
    // With length 4 both records end cleanly, the second with its shift-in, so the status is 0.
    // The case also runs with two jobs, whose output has to keep the order of the records.
    WriteFile(dir / "fixed2", "\xC1\xC2\xC3\xC4\x0E\x4F\x58\x0F");
    // The length in the descriptor counts its own 4 bytes: 6 means two bytes of data and 4 an
    // empty record. The third says 2, which is impossible, so the run stops there at offset 10,
    // having read 14 bytes up to the end of that descriptor. The size 15 is given because the data
    // begins with a NUL.
    WriteFile(dir / "rdw", std::string("\x00\x06\x00\x00\xC1\xC2\x00\x04\x00\x00\x00\x02\x00\x00\xC1", 15));
    const std::string source = "変換表：" VELMORA_SAMPLE "（ｺｰﾄﾞﾍﾟｰｼﾞ 939、SHA-256：" +
                               Sha256Hex(ReadFile(VELMORA_SAMPLE)).substr(0, 16) + "）\n";
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {"'" + (dir / "fixed") + "' --record-length 3", 1, "ABC\n漢\nAB\n",
         "ﾎｽﾄﾃﾞｰﾀ 8ﾊﾞｲﾄ (6文字) を変換しました。\n" + source +
             "ﾚｺｰﾄﾞ 3件のうち、2件は途中で終わっています (2ﾊﾞｲﾄ文字の途中、ｼﾌﾄｱｳﾄのまま、または最後の不完全なﾚｺｰﾄﾞ。"
             "最初はﾚｺｰﾄﾞ 2 のｵﾌｾｯﾄ 3)。\n"},
        {"'" + (dir / "fixed2") + "' --record-length 4 --jobs 2", 0, "ABCD\n漢\n",
         "ﾎｽﾄﾃﾞｰﾀ 8ﾊﾞｲﾄ (5文字) を変換しました。\n" + source},
        {"--records rdw < '" + (dir / "rdw") + "'", 1, "AB\n\n",
         "ﾎｽﾄﾃﾞｰﾀ 14ﾊﾞｲﾄ (2文字) を変換しました。\n" + source +
             "ｵﾌｾｯﾄ 10 のﾚｺｰﾄﾞ記述語 (RDW) "
             "が正しくありません。変換を中止しました。\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start("--convert '" VELMORA_SAMPLE "' " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// A file converted in 7 uneven pieces by GNU parallel, as a distributed engine
// runs the same command: the pieces' outputs end to end are the whole output.
TEST_F(Cli, ByteRangesThroughGnuParallelMakeTheWhole) {
    std::string data;
    // A fixed seed and unsigned wrap-around make the same 300000 bytes in each run, so a failure
    // can be repeated.
    unsigned state = 939;
    // Nine bytes with both shifts among them, so the data switches between the modes often and the
    // cuts below can fall inside a double-byte run or a pair. The index is taken modulo 9, which
    // leaves out the NUL at the end of the literal.
    const char common[] = "\x0E\x0F\x4F\x58\x40\x41\x30\xC1\x81";
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245 + 12345;
        data += common[(state >> 16) % 9];
    }
    WriteFile(dir / "data", data);
    // The reference result comes from a single job, so it does not depend on how the program
    // divides work itself.
    const Outcome whole = Start("--convert '" VELMORA_SAMPLE "' '" + (dir / "data") + "' --jobs 1");
    ASSERT_EQ(whole.status, 1);  // it has pairs that are no code
    std::string ranges;
    // The cuts make pieces of 1, 39999, 1, 83456, 76543, 99999 and 1 bytes. The pieces of one byte
    // are the hard cases: such a piece may start and end in the middle of a pair, and that pair
    // must still appear exactly once in the joined output.
    const unsigned long long cuts[] = {0, 1, 40000, 40001, 123457, 200000, 299999, 300000};
    // Each line holds an offset and a length, not an end: the second piece is "1 39999". parallel
    // splits the line at the blank into {1} and {2}.
    for (int i = 0; i < 7; ++i) ranges += std::to_string(cuts[i]) + " " + std::to_string(cuts[i + 1] - cuts[i]) + "\n";
    WriteFile(dir / "ranges", ranges);
    // -k prints the pieces in the order of the ranges; without it they would come in the order
    // they finish. The summaries of the pieces are dropped, since each counts only its own part.
    const std::string cmd = "parallel -k -j 3 --colsep ' ' '" + exe() + "' --convert '" VELMORA_SAMPLE "' '" +
                            (dir / "data") + "' --byte-range {1} {2} 2>/dev/null :::: '" + (dir / "ranges") + "' >'" +
                            (dir / "pieces") + "'";
    // The status is not checked: pieces with bad pairs end with 1, as the whole run does, and
    // parallel reports that as failed jobs. Only the bytes matter here.
    std::system(cmd.c_str());
    EXPECT_EQ(ReadFile(dir / "pieces"), whole.out);
}

// Status 0 with no output means equal tables and status 1 means differences. A line gives the host
// code, the kind, then the PC code and character of the first table and those of the second.
TEST_F(Cli, DiffPrintsTheCellsThatDiffer) {
    // The sample with a handful of cells changed, added and removed, in and out of the user area.
    WriteFile(dir / "SITE.TBL", test::WithCodes(ReadFile(VELMORA_SAMPLE), {{0x4040, 0x8141},  // the space cell
                                                                           {0x4159, 0x889F},  // unmapped before
                                                                           {0x4E41, 0x0A41},  // control bytes
                                                                           {0x4F58, 0xFCFB},
                                                                           {0x6941, 0xF041},
                                                                           {0x6942, 0xFCFB},
                                                                           {0x72E9, 0xF9FC}}));  // the last cell
    const std::string site = dir / "SITE.TBL";
    // FCFB and FCFC both count as no code. So 4159, which had FCFC, is "added", and 4F58, which
    // now has FCFB, is "removed"; where both sides hold a code the kind is "changed". The
    // character field is empty on the side without a code.
    const std::string lines =
        "4040\tchanged\t8141\t、\t8140\t\u3000\n"
        "4159\tadded\t889F\t亜\tFCFC\t\n"
        "4E41\tchanged\t0A41\t\\nA\t91FC\t只\n"
        "4F58\tremoved\tFCFB\t\t8ABF\t漢\n"
        "6941\tchanged\tF041\t\uE001\tF040\t\uE000\n"
        "6942\tremoved\tFCFB\t\tF041\t\uE001\n"
        "72E9\tchanged\tF9FC\t\uE757\tF9FB\t\uE756\n";
    // The same seven cells with the tables exchanged: the two column pairs change places, "added"
    // and "removed" swap, and "changed" stays.
    const std::string swapped =
        "4040\tchanged\t8140\t\u3000\t8141\t、\n"
        "4159\tremoved\tFCFC\t\t889F\t亜\n"
        "4E41\tchanged\t91FC\t只\t0A41\t\\nA\n"
        "4F58\tadded\t8ABF\t漢\tFCFB\t\n"
        "6941\tchanged\tF040\t\uE000\tF041\t\uE001\n"
        "6942\tadded\tF041\t\uE001\tFCFB\t\n"
        "72E9\tchanged\tF9FB\t\uE756\tF9FC\t\uE757\n";
    struct Case {
        std::string args;
        int status;
        std::string out;
    };
    // The last case has to stay last: it loads the sample as FILE and the changed table as OTHER,
    // and the check of temp.tbl after the loop relies on that order.
    const Case cases[] = {
        {"'" VELMORA_SAMPLE "'", 0, ""},  // the sample is the standard mapping
        {"'" VELMORA_SAMPLE "' '" VELMORA_SAMPLE "'", 0, ""},
        {"'" + site + "'", 1, lines},
        {"'" + site + "' '" VELMORA_SAMPLE "'", 1, lines},
        {"'" VELMORA_SAMPLE "' '" + site + "'", 1, swapped},
    };
    for (const Case& c : cases) {
        const Outcome r = Start("--diff " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, "") << c.args;
    }
    // OTHER never reaches temp.tbl: it holds what FILE's load put there.
    const std::string temp = ReadFile(dir / "temp.tbl");
    // Loading the sample alone writes temp.tbl afresh. If it equals the copy taken before, the
    // diff had left the sample's data there and not that of SITE.TBL.
    Start("--dump '" VELMORA_SAMPLE "'");
    EXPECT_EQ(temp, ReadFile(dir / "temp.tbl"));
}

// The load messages are those of --dump, but the status is 2 instead of 1, because 1 already means
// that the tables differ. A script can so tell a difference from a failed comparison.
TEST_F(Cli, DiffTroubleIsStatus2WithTheLoadsMessage) {
    WriteFile(dir / "SHORT.TBL", std::string(100, 'x'));
    const std::string missing = dir / "MISSING.TBL", shortFile = dir / "SHORT.TBL";
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"'" VELMORA_SAMPLE "' '" + missing + "'",
         "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + missing + "\nがｵｰﾌﾟﾝできません。\nNo such file or directory\n"},
        {"'" VELMORA_SAMPLE "' '" + shortFile + "'",
         "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + shortFile + "\nは内容が24000ﾊﾞｲﾄではありません。\n"},
        {"'" + missing + "'", "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\n" + missing + "\nがｵｰﾌﾟﾝできません。\nNo such file or directory\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Start("--diff " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// Where --find answers with one sentence for the first host code, --find-all lists each host code
// in the line format of --dump and --goto prints the line of one code. The same search forms and
// statuses hold for both searches.
TEST_F(Cli, FindAllGoToAndTheLongerForms) {
    // The sample with 漢 (8ABF) kept at two more host codes, and a cell holding a TAB.
    WriteFile(dir / "DUP.TBL",
              test::WithCodes(ReadFile(VELMORA_SAMPLE), {{0x4242, 0x8ABF}, {0x6A41, 0x8ABF}, {0x4243, 0x0900}}));
    const std::string notFound = "指定の文字またはコード「U+0043」は見つかりません。\n";
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    // 8ABF now stands at 4242, 4F58 and 6A41, so --find names 4242, the lowest. U+0043 is well
    // formed but in no cell, hence 1, while U+12 has too few digits, hence 2. --goto 41FF succeeds
    // on a cell without a code, but 72FF lies outside the host codes of the file and gets the
    // valid ranges as its answer.
    const Case cases[] = {
        {"--find-all 漢", 0, "4242\t8ABF\t漢\n4F58\t8ABF\t漢\n6A41\t8ABF\t漢\n", ""},
        {"--find-all 8abf", 0, "4242\t8ABF\t漢\n4F58\t8ABF\t漢\n6A41\t8ABF\t漢\n", ""},
        {"--find 漢", 0, "指定の漢字「漢」（PCコード 8ABF）はホストコード「4242」に見つかりました。\n", ""},
        {"--find-all U+9AD9", 0, "676B\tFBFC\t髙\n", ""},
        {"--find U+9ad9", 0, "指定の漢字「髙」（PCコード FBFC）はホストコード「676B」に見つかりました。\n", ""},
        {"--find-all U+3000", 0, "4040\t8140\t\u3000\n", ""},
        {"--find-all U+0009", 0, "4243\t0900\t\\t\n", ""},  // escaped as --dump does
        {"--find-all U+0043", 1, "", notFound},
        {"--find U+0043", 1, "", notFound},
        {"--find-all FCFB", 1, "", "指定の文字またはコード「FCFB」は見つかりません。\n"},
        // Readings from the installed KANJIDIC, in either kana.
        {"--find タカ", 0, "指定の漢字「高」（PCコード 8D82）はホストコード「4571」に見つかりました。\n", ""},
        {"--find-all かんじ", 1, "", "指定の読み「かんじ」の漢字は見つかりません。\n"},
        {"--goto 4040", 0, "4040\t8140\t\u3000\n", ""},
        {"--goto 4f58", 0, "4F58\t8ABF\t漢\n", ""},
        {"--goto 41FF", 0, "41FF\tFCFB\t\n", ""},        // a cell without a PC code is still a cell
        {"--goto 72EA", 0, "72EA\tF9FC\t\uE757\n", ""},  // past the grid: a host code of the file all the same
        {"--find-all F9FC", 0, "72EA\tF9FC\t\uE757\n", ""},
        {"--goto 72FF", 1, "",
         "指定のホストコード「72FF」はホストコードテーブルにありません。\n"
         "4040、4140～72E9（２バイト目は40～FF）、または72EA～7FFE（２バイト目は41～FE）で指定して下さい。\n"},
        {"--goto 4F5", 2, "", "移動先のホストコードは、１６進４桁で指定して下さい。\n"},
        {"--find-all U+12", 2, "",
         "Unicodeで検索する文字は、U+に続けて１６進４～６桁（10FFFFまで）で指定して下さい。\n"},
        {"--find-all 漢字", 2, "", kSearchTextBad},
    };
    for (const Case& c : cases) {
        const Outcome r = Start(c.args + " '" + (dir / "DUP.TBL") + "'");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }

    // Every kanji KANJIDIC reads たか (高 among them), the same for katakana.
    const Outcome taka = Start("--find-all たか '" VELMORA_SAMPLE "'");
    EXPECT_EQ(taka.status, 0);
    EXPECT_NE(taka.out.find("4571\t8D82\t高\n"), std::string::npos);
    // A reading typed in katakana has to list exactly the same kanji as in hiragana, so the two
    // outputs are compared whole.
    EXPECT_EQ(Start("--find-all タカ '" VELMORA_SAMPLE "'").out, taka.out);

    // A malformed text or host code is refused before any file is read.
    for (const char* args : {"--find-all U+12", "--find U+110000", "--goto zz", "--find-all abc"}) {
        const Outcome r = Start(std::string(args) + " '" + (dir / "MISSING.TBL") + "'");
        EXPECT_EQ(r.status, 2) << args;
        // The load message contains this word, so its absence shows that the missing table was not
        // tried. U+110000 is one past the highest Unicode code point and belongs to the malformed
        // texts.
        EXPECT_EQ(r.err.find("ｵｰﾌﾟﾝ"), std::string::npos) << args;
    }
}

// --check lists findings in a table and --set writes a changed table and reports the findings its
// changes bring. For --set, 0 and 1 both mean that the file was written and 2 that nothing was.
TEST_F(Cli, CheckAndSet) {
    // The program starts in the scratch folder, where the table files are.
    const auto in = [this](const std::string& args) { return Start(args, "cd '" + dir.dir() + "' && "); };
    WriteFile(dir / "S.TBL", ReadFile(VELMORA_SAMPLE));
    Outcome r = in("--check S.TBL");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    // A new duplicate: written, the finding on stderr, status 1.
    r = in("--set OUT.TBL S.TBL 4F58=889F 7FFE=FCFC");
    // 889F is already at 4867, so putting it at 4F58 makes a duplicate. 7FFE=FCFC changes nothing,
    // since the sample has no code there; the comparison of OUT.TBL below therefore lists 4F58
    // alone.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "4F58\tduplicate\t889F\t亜\tPCｺｰﾄﾞからの変換先は4867（同じPCｺｰﾄﾞのﾎｽﾄｺｰﾄﾞが他に1件）\n");
    EXPECT_TRUE(ReadFile(dir / "OUT.TBL") == test::WithCodes(ReadFile(VELMORA_SAMPLE), {{0x4F58, 0x889F}}));
    r = in("--check OUT.TBL");
    EXPECT_EQ(r.status, 1);
    // --check reports both host codes of the duplicate, beginning with the lower one, 4867, which
    // --set had only mentioned in the text for 4F58.
    EXPECT_EQ(r.out.substr(0, 9), "4867\tdupl");

    // Over the file itself: the old one kept as S.TBL~; nothing new found: status 0.
    r = in("--set S.TBL S.TBL 7FFE=F040");
    EXPECT_EQ(r.status, 1) << r.err;  // F040 is 6941's too
    EXPECT_TRUE(ReadFile(dir / "S.TBL~") == ReadFile(VELMORA_SAMPLE));
    r = in("--set S.TBL S.TBL 72EA=FCFC 4040=8140");
    // The duplicate F040 from the run before is still in S.TBL, yet the status is 0: --set judges
    // only what its own changes add. 72EA loses its code and 4040 gets the one it already had.
    EXPECT_EQ(r.status, 0) << r.err;
    // Each run keeps the file as it found it.
    EXPECT_TRUE(ReadFile(dir / "S.TBL~") == test::WithCodes(ReadFile(VELMORA_SAMPLE), {{0x7FFE, 0xF040}}));

    // Nothing written: status 2, the target untouched.
    const std::string before = ReadFile(dir / "OUT.TBL");
    // In turn: no change given, a refused PC code, a host code of three digits, a host code
    // outside the table, a missing table, a good change followed by a bad one, and a --check of a
    // missing table. The good change before the bad one must not be written on its own.
    for (const char* args : {"--set OUT.TBL S.TBL", "--set OUT.TBL S.TBL 4F58=8100", "--set OUT.TBL S.TBL 4F5=889F",
                             "--set OUT.TBL S.TBL 8041=889F", "--set OUT.TBL MISSING.TBL 4F58=889F",
                             "--set OUT.TBL S.TBL 4F58=889F extra=1", "--check MISSING.TBL"}) {
        r = in(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err, "") << args;
    }
    EXPECT_TRUE(ReadFile(dir / "OUT.TBL") == before);
}

// --check as a site's gate: the findings it accepted (named, or FILE.accept
// beside the table) are left out, a line whose finding is gone fails it.
TEST_F(Cli, CheckAsAGate) {
    const auto in = [this](const std::string& args) { return Start(args, "cd '" + dir.dir() + "' && "); };
    // One changed cell gives two findings, one for each host code that now holds 889F: 4867 and
    // 4F58.
    WriteFile(dir / "S.TBL", test::WithCodes(ReadFile(VELMORA_SAMPLE), {{0x4F58, 0x889F}}));
    Outcome r = in("--check S.TBL");
    ASSERT_EQ(r.status, 1) << r.err;
    // Splits the output after its first line. The cases below are put together from these two
    // texts, so their beginnings are asserted first.
    const std::string first = r.out.substr(0, r.out.find('\n') + 1), second = r.out.substr(first.size());
    ASSERT_EQ(first.substr(0, 15), "4867\tduplicate\t");
    ASSERT_EQ(second.substr(0, 15), "4F58\tduplicate\t");

    // An accepted line is matched by host code and kind; what follows the kind is ignored, and
    // comments and empty lines are skipped. With one of two findings accepted the other remains
    // and the status is 1. A line without its finding also gives 1 and is named by its number,
    // while a line that cannot be read, with a blank for the tab or an unknown kind, gives 2.
    const struct {
        std::string accepted;  // the file's text
        std::string args;      // after --check S.TBL
        int status;
        std::string out, err;  // err: a part of it
    } cases[] = {
        {"# ours\n\n" + first, "--accept acc", 1, second, ""},
        {first + "4F58\tduplicate\tanything\n", "--accept acc", 0, "", ""},
        {first + "4F58\tduplicate\n", "--accept acc --all", 0,
         first.substr(0, first.size() - 1) + "\taccepted\n" + second.substr(0, second.size() - 1) + "\taccepted\n", ""},
        {first, "--accept acc --all", 1, first.substr(0, first.size() - 1) + "\taccepted\n" + second, ""},
        // Its finding gone: the line named on stderr.
        {r.out + "4141\tuser-area\n", "--accept acc", 1, "", "acc: 3行目 (4141 user-area)"},
        {"4867 duplicate\n", "--accept acc", 2, "", "1行目"},
        {"4867\tduplicated\n", "--accept acc", 2, "", "duplicated"},
        // Only the kinds asked for; a line of another kind is no concern of theirs.
        {"4141\tuser-area\n", "--accept acc --kind duplicate", 1, r.out, ""},
        {"4867\tduplicate\n", "--accept acc --kind user-area,undecodable", 0, "", ""},
    };
    for (const auto& c : cases) {
        WriteFile(dir / "acc", c.accepted);
        const Outcome g = in("--check S.TBL " + c.args);
        EXPECT_EQ(g.status, c.status) << c.accepted << c.args << g.err;
        EXPECT_EQ(g.out, c.out) << c.accepted << c.args;
        EXPECT_NE(g.err.find(c.err), std::string::npos) << c.accepted << c.args << g.err;
        // An empty text is found in any string, so the search above proves nothing when no message
        // is expected. This check makes sure that standard error is really empty then.
        if (c.err.empty()) {
            EXPECT_EQ(g.err, "") << c.accepted << c.args;
        }
    }

    // NAME.TBL.accept beside the table, unless another is named.
    WriteFile(dir / "S.TBL.accept", r.out);
    // r.out lists both findings, so with it as the accept file nothing is left. The first --check
    // of this test ran without such a file, which shows that its absence is no error.
    EXPECT_EQ(in("--check S.TBL").status, 0);
    EXPECT_EQ(in("--check '" + (dir / "S.TBL") + "'").status, 0);
    WriteFile(dir / "acc", first);
    // A named file takes the place of S.TBL.accept and is not added to it: acc accepts only the
    // first finding, so the second comes back.
    EXPECT_EQ(in("--check S.TBL --accept acc").out, second);
    // Unlike the file beside the table, a file that was named has to exist; otherwise a mistyped
    // name would silently accept nothing.
    EXPECT_EQ(in("--check S.TBL --accept MISSING").status, 2);

    // Usage errors: an unknown kind is named.
    for (const char* args : {"--check S.TBL --kind duplicate,nope", "--check S.TBL --kind ''",
                             "--goto 4141 S.TBL --all", "--dump S.TBL --accept acc", "--dump S.TBL --kind duplicate"}) {
        const Outcome u = in(args);
        EXPECT_EQ(u.status, 2) << args;
        // For the unknown kind the message has to contain "nope" itself. For the other arguments
        // it is enough that some option is mentioned, which "--" stands for.
        EXPECT_NE(u.err.find(std::string(args).find("nope") != std::string::npos ? "nope" : "--"), std::string::npos)
            << args << u.err;
    }
}

TEST_F(Cli, FreeCodesListsBothUserDefinedAreasHoles) {
    // Two codes only: one inside the host's user area, and one at 4141, outside it, that uses F041
    // from the PC's user area.
    WriteFile(dir / "U.TBL", test::MakeTblFile({{0x6941, 0xF040}, {0x4141, 0xF041}}));
    const Outcome r = Start("--free-codes '" + (dir / "U.TBL") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    // The host area has 23 rows, 69 to 7F, of 190 codes: 4370, less 6941, leaves 4369. Cutting at
    // 6943 keeps the heading and the first free code.
    EXPECT_EQ(r.out.substr(0, r.out.find("6943")), "# ﾎｽﾄのﾕｰｻﾞｰ定義域 (6941-7FFE) の未定義のﾎｽﾄｺｰﾄﾞ: 4369件\n6942\n");
    // The PC area has 10 lead bytes with 188 codes each: 1880, less F040 and F041, leaves 1878,
    // starting at F042. F041 counts as used although its host code is not in the user area.
    EXPECT_NE(r.out.find("7FFE\n# PCのﾕｰｻﾞｰ定義域 (F040-F9FC) のどのﾎｽﾄｺｰﾄﾞも使っていないPCｺｰﾄﾞ: 1878件\nF042\n"),
              std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.size() - 5), "F9FC\n");
    EXPECT_EQ(Start("--free-codes '" + (dir / "MISSING.TBL") + "'").status, 1);
}
// The header of --apply's conflicts.
constexpr const char* kApplyConflictHeader =
    "ﾎｽﾄｺｰﾄﾞ\t種別\tPCｺｰﾄﾞ\t文字\t比較先PCｺｰﾄﾞ\t比較先文字\t現在のPCｺｰﾄﾞ\t現在の文字\n";

// A site's changes are taken as a difference from the old base and carried over to a new one. The
// steps build on each other: ours.diff comes from the --diff run and is applied to three tables in
// turn.
TEST_F(Cli, ImportAndApplyASitesChangesToANewBase) {
    const auto in = [this](const std::string& args) { return Start(args, "cd '" + dir.dir() + "' && "); };
    const std::string old = ReadFile(VELMORA_SAMPLE);
    WriteFile(dir / "OLD-BASE.TBL", old);
    WriteFile(dir / "SITE.TBL", test::WithCodes(old, {{0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
    WriteFile(dir / "NEW-BASE.TBL", test::WithCodes(old, {{0x4142, 0x88A0}}));

    // The site's table as text and back.
    EXPECT_EQ(in("--export csv SITE.csv SITE.TBL").status, 0);
    // With the site's own table as base, the way through csv and back has to give the same bytes,
    // including the changed cells.
    Outcome r = in("--import csv SITE.csv BACK.TBL --base SITE.TBL");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(dir / "BACK.TBL") == ReadFile(dir / "SITE.TBL"));
    // A fault names the line; OUT stays as it was.
    WriteFile(dir / "BAD.csv", "host,pc\n4141,83BF\n4141,83C0\n");
    r = in("--import csv BAD.csv BACK.TBL");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("3行目"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(dir / "BACK.TBL") == ReadFile(dir / "SITE.TBL"));

    r = in("--diff SITE.TBL OLD-BASE.TBL");
    EXPECT_EQ(r.status, 1);
    WriteFile(dir / "ours.diff", r.out);
    r = in("--apply ours.diff NEW-BASE.TBL NEW-SITE.TBL");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The new base's change at 4142 and the site's two changes have to stand side by side, since
    // they concern different cells.
    EXPECT_TRUE(ReadFile(dir / "NEW-SITE.TBL") ==
                test::WithCodes(old, {{0x4142, 0x88A0}, {0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));

    // A base that changed 4F58 itself: the conflict on stdout, nothing written, status 1; --force writes.
    WriteFile(dir / "OTHER-BASE.TBL", test::WithCodes(old, {{0x4F58, 0x88A1}}));
    r = in("--apply ours.diff OTHER-BASE.TBL OUT.TBL");
    EXPECT_EQ(r.status, 1);
    // The conflict line is the line of the difference with the current content added. The
    // difference expects 8ABF and wants 889F, but the base holds 88A1, so neither "apply" nor
    // "already applied" fits. 7FFE could have been applied, yet one conflict keeps the whole file
    // from being written.
    EXPECT_EQ(r.out, std::string(kApplyConflictHeader) + "4F58\tchanged\t889F\t亜\t8ABF\t漢\t88A1\t娃\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.TBL"));
    r = in("--apply ours.diff OTHER-BASE.TBL OUT.TBL --force");
    EXPECT_EQ(r.status, 0) << r.err;
    // --force lists the same conflict, but writes 889F over 88A1 and ends with 0, so the status
    // alone no longer tells that there was one.
    EXPECT_EQ(r.out, std::string(kApplyConflictHeader) + "4F58\tchanged\t889F\t亜\t8ABF\t漢\t88A1\t娃\n");
    EXPECT_TRUE(ReadFile(dir / "OUT.TBL") == test::WithCodes(old, {{0x4F58, 0x889F}, {0x7FFE, 0x8ABF}}));
    // Applied again in place: every line already there.
    r = in("--apply ours.diff OUT.TBL OUT.TBL");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("適用済み 2件"), std::string::npos) << r.err;
}

// No form writes into a file it reads: standard output is checked against every
// file of the form, and an output file against its inputs.
TEST_F(Cli, NoFormWritesIntoItsOwnInput) {
    const std::string old = ReadFile(VELMORA_SAMPLE);
    WriteFile(dir / "B.TBL", test::WithCodes(old, {{0x4F58, 0x88A1}}));
    WriteFile(dir / "c.diff", "4F58\tchanged\t889F\t亜\t8ABF\t漢\n");  // conflicts with B.TBL
    // Start puts its own redirection of standard output last, so this test uses a shell command of
    // its own. The names are relative to the scratch folder, and standard error goes to the file
    // err there.
    const auto run = [this](const std::string& command) {
        return test::Shell("cd '" + dir.dir() + "' && '" + exe() + "' " + command + " 2>err").first;
    };
    // --apply prints its conflicts: the difference, the base and the output are each refused as standard output.
    for (const char* target : {"B.TBL", "c.diff", "o.TBL"}) {
        WriteFile(dir / "o.TBL", old);
        const std::string before = ReadFile(dir / target);
        // The append form matters: with a single ">" the shell would empty the target before the
        // program starts, and the comparison below would fail however the program behaves.
        EXPECT_EQ(run(std::string("--apply c.diff B.TBL o.TBL --force >>") + target), 1) << target;
        EXPECT_TRUE(ReadFile(dir / target) == before) << target;
        EXPECT_NE(ReadFile(dir / "err").find("標準出力が入力ﾌｧｲﾙ"), std::string::npos) << target;
    }
    // The table to standard output takes it alone; the conflicts go to stderr.
    EXPECT_EQ(run("--apply c.diff B.TBL - --force >N.TBL"), 0);
    EXPECT_TRUE(ReadFile(dir / "N.TBL") == test::WithCodes(old, {{0x4F58, 0x889F}}));
    EXPECT_NE(ReadFile(dir / "err").find("4F58\tchanged\t889F"), std::string::npos);

    // An output file that is the input: refused, status 2, nothing written.
    WriteFile(dir / "S.csv", "host,pc\n4F58,889F\n");
    // "./S.csv" is the same file under another spelling, so the check cannot rest on the text of
    // the names. The last case has the difference file as its output, which --force must not allow
    // either.
    for (const char* args : {"--import csv S.csv S.csv", "--import csv S.csv ./S.csv --base B.TBL",
                             "--apply c.diff B.TBL c.diff --force"}) {
        const std::string csv = ReadFile(dir / "S.csv"), diff = ReadFile(dir / "c.diff");
        EXPECT_EQ(run(args), 2) << args;
        EXPECT_NE(ReadFile(dir / "err").find("が入力ﾌｧｲﾙと同じﾌｧｲﾙです"), std::string::npos) << args;
        EXPECT_TRUE(ReadFile(dir / "S.csv") == csv && ReadFile(dir / "c.diff") == diff) << args;
    }
    // Over its base, an import keeps the base as OUT~, as --set and --apply do.
    WriteFile(dir / "OUT.TBL", old);
    // S.csv holds only 4F58, so the other codes of the result come from the base. Here the output
    // may be the base, because the earlier table is kept as OUT.TBL~.
    EXPECT_EQ(run("--import csv S.csv OUT.TBL --base OUT.TBL"), 0);
    EXPECT_TRUE(ReadFile(dir / "OUT.TBL") == test::WithCodes(old, {{0x4F58, 0x889F}}));
    EXPECT_TRUE(ReadFile(dir / "OUT.TBL~") == old);
}

// A part of the file is of a regular file: a FIFO or a terminal's or pipe's
// /dev/stdin is refused as "-" is, before anything is read.
TEST_F(Cli, AByteRangeOfAnythingButARegularFileIsRefused) {
    // Nobody writes to this FIFO, so a run that opened it in the ordinary way to read would wait
    // without end. The refusal has to come before that.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::string& command :
         {"'" + exe() + "' --convert '" VELMORA_SAMPLE "' '" + (dir / "fifo") + "' --byte-range 0 10",
          "echo x | '" + exe() + "' --convert '" VELMORA_SAMPLE "' /dev/stdin --byte-range 0 1"}) {
        // The shell reports the status of the last command of a pipe, so for "echo x | ..." it is
        // the program's status that is checked.
        const auto [status, out] = test::Shell(command + " 2>'" + (dir / "err") + "'");
        EXPECT_EQ(status, 2) << command;
        EXPECT_EQ(out, "") << command;
        EXPECT_NE(ReadFile(dir / "err").find("--byte-range"), std::string::npos) << command;
    }
}

// Missing, surplus, unknown and contradictory arguments, each ending with 2 and some message. For
// forms whose load failures end with 1, such as --dump, the 2 also shows that the arguments were
// refused before the files were looked at.
TEST_F(Cli, UsageErrorsExitWith2) {
    for (const char* args : {"--dump",
                             "--bogus",
                             "--dump a b",
                             "a b",
                             "--find",
                             "--find x",
                             "--reading 4F58",
                             "--dump --find x a",
                             "--export xml o a",
                             "--export csv",
                             "--export csv o",
                             "--export csv o a b",
                             "--readings --dump a",
                             "--to cp932 --dump a",
                             "--convert",
                             "--convert a b c",
                             "--convert a --to sjis",
                             "--convert a --to",
                             "--dump --convert a",
                             "--diff",
                             "--diff a b c",
                             "--diff --dump a",
                             "--diff a --to cp932",
                             "--find-all",
                             "--find-all x",
                             "--goto 4F58",
                             "--goto 4F58 a b",
                             "--find-all x --goto y a",
                             "--convert a --code-page 930x",
                             "--convert a b --byte-range 1",
                             "--convert a --records fb"}) {
        const Outcome r = Start(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err, "") << args;
    }
    EXPECT_EQ(Start("--help").status, 0);
    EXPECT_NE(Start("--help").out.find("velmora --diff FILE [OTHER]\n"), std::string::npos);
    // --version also names the settings file, the folder for scratch files and the site's settings
    // file, here none. For a portable copy the first two lie beside the program.
    EXPECT_EQ(Start("--version").out, "velmora 1.0.0\n設定ﾌｧｲﾙ: " + (dir / "Velmora.INI") +
                                          "\n作業用ﾌｫﾙﾀﾞ: " + dir.dir() + "\nｻｲﾄの設定ﾌｧｲﾙ: なし\n");
}

TEST_F(Cli, HelpAndMessagesSpeakTheLanguageOfTheLocale) {
    // The help is printed from three texts in a row, so both expected versions are joined in that
    // order.
    const std::string japanese = std::string(LoadString(IDS_CLI_USAGE)) + LoadString(IDS_CLI_USAGE_CONVERT) +
                                 LoadString(IDS_CLI_USAGE_CONVERT_MANY);
    // A missing translation comes back as a null pointer, which the assertion below catches before
    // the strings are built from it.
    const char* usage = FindStringTranslation("en", IDS_CLI_USAGE, LoadString(IDS_CLI_USAGE));
    const char* convert = FindStringTranslation("en", IDS_CLI_USAGE_CONVERT, LoadString(IDS_CLI_USAGE_CONVERT));
    const char* many = FindStringTranslation("en", IDS_CLI_USAGE_CONVERT_MANY, LoadString(IDS_CLI_USAGE_CONVERT_MANY));
    ASSERT_TRUE(usage && convert && many);
    const std::string english = std::string(usage) + convert + many;
    ASSERT_EQ(japanese.rfind("使い方: velmora [FILE]\n", 0), 0u);
    ASSERT_EQ(english.rfind("Usage: velmora [FILE]\n", 0), 0u);
    // The bytes of a Japanese character in UTF-8 are from 80 up, which are negative where char is
    // signed, so this accepts plain ASCII only.
    EXPECT_TRUE(std::all_of(english.begin(), english.end(), [](char c) { return c > 0; }));  // nothing left in Japanese

    struct Case {
        const char* env;
        bool english;
    };
    // LC_ALL goes before LC_MESSAGES and that before LANG. LANGUAGE is a list: de has no
    // translation and en is taken next, but under the C locale the list is ignored. Where nothing
    // fits, as with French alone, the program speaks Japanese.
    const Case cases[] = {
        {"LANG=en_US.UTF-8", true},
        {"LANG=C.UTF-8", false},
        {"LANG=ja_JP.UTF-8", false},
        {"", false},
        {"LANG=fr_FR.UTF-8", false},
        {"LANG=fr_FR.UTF-8 LANGUAGE=de:en", true},
        {"LANG=C.UTF-8 LANGUAGE=en", false},
        {"LANG=ja_JP.UTF-8 LC_ALL=en_GB.UTF-8", true},
        {"LANG=en_US.UTF-8 LC_MESSAGES=ja_JP.UTF-8", false},
    };
    for (const Case& c : cases) {
        // The four variables are removed first, so that only those of the case count and the
        // result does not depend on the environment the tests run in. For the empty case none is
        // left.
        const std::string prefix = std::string("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG ") + c.env + " ";
        const Outcome help = Start("--help", prefix);
        EXPECT_EQ(help.status, 0) << c.env;
        EXPECT_EQ(help.out, c.english ? english : japanese) << c.env;
        const Outcome bad = Start("--nonsense", prefix);
        EXPECT_EQ(bad.err,
                  c.english ? "velmora: invalid arguments: --nonsense\nRun 'velmora --help' for usage.\n"
                            : "velmora: 引数が正しくありません: --nonsense\n'velmora --help' で使い方を表示します。\n")
            << c.env;
    }
}

// Runs the copy as a user who may read its folder but not write there. Settings and scratch file
// then have to go to that user's home, and nothing may appear beside the program.
TEST_F(Cli, CopyInAFolderItsUserCannotWriteKeepsSettingsAndScratchPerUser) {
    if (::geteuid() != 0 || std::system("command -v runuser >/dev/null") != 0)
        GTEST_SKIP() << "runs the program as another user: needs root and runuser";
    // The folder stays root's, readable by all; the user gets a home of its own.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    std::filesystem::permissions(exe(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    // The user reads a copy inside the folder, because the place of the sample may not be open to
    // others.
    std::filesystem::copy_file(VELMORA_SAMPLE, dir / "IBM939.TBL");
    std::filesystem::permissions(dir / "IBM939.TBL", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    const std::string home = dir / "home";
    std::filesystem::create_directory(home);
    // The home has to belong to the user that runuser switches to, or the program could not create
    // its folders there either.
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    // "env -i" clears the environment, so HOME alone decides where the files go, and without a
    // language variable the texts stay Japanese. The outputs of Start are still opened by the
    // calling shell as root, which is why they can lie in a folder this user cannot write to.
    const std::string asNobody = "runuser -u nobody -- env -i HOME='" + home + "' PATH=/usr/bin:/bin ";

    const Outcome dump = Start("--dump '" + (dir / "IBM939.TBL") + "'", asNobody);
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 9578);
    EXPECT_NE(ReadFile(home + "/.config/velmora/Velmora.INI").find("HostCodeTblFileSize=24000\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(home + "/.cache/velmora/temp.tbl"), 25728u);
    EXPECT_FALSE(std::filesystem::exists(dir / "Velmora.INI"));
    EXPECT_FALSE(std::filesystem::exists(dir / "temp.tbl"));

    EXPECT_EQ(Start("--version", asNobody).out, "velmora 1.0.0\n設定ﾌｧｲﾙ: " + home +
                                                    "/.config/velmora/Velmora.INI\n作業用ﾌｫﾙﾀﾞ: " + home +
                                                    "/.cache/velmora/\nｻｲﾄの設定ﾌｧｲﾙ: なし\n");
}

// A write to /dev/full fails for lack of space. The forms with short output matter as much as the
// long ones: their text fits in a buffer, so the error may show only when it is flushed at the
// end, and the program has to look for it there too.
TEST_F(Cli, FailedWritesToStandardOutputAreReported) {
    for (const std::string args :
         {"--dump '" VELMORA_SAMPLE "'", "--find 漢 '" VELMORA_SAMPLE "'", "--reading 4F58 '" VELMORA_SAMPLE "'",
          "--help", "--version", "--export csv - '" VELMORA_SAMPLE "'",
          "--convert '" VELMORA_SAMPLE "' '" VELMORA_SAMPLE "'"}) {
        // Start would redirect standard output to its own file, so the command is built here. The
        // message is compared whole, which means that --convert must not add its usual summary
        // after a failed write.
        const int raw = std::system(("'" + exe() + "' " + args + " >/dev/full 2>'" + (dir / "err") + "'").c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << args;
        EXPECT_EQ(ReadFile(dir / "err"), "velmora: 標準出力に書き込めません。\nNo space left on device\n") << args;
    }
}

TEST_F(Cli, ReadingsComeFromTheDictionaryTheSettingsName) {
    WriteFile(dir / "dic", "\xB4\xC1 3441 \xA5\xC6\xA5\xB9\xA5\xC8\n");  // 漢 テスト, in EUC-JP
    WriteFile(dir / "Velmora.INI", "[Settings]\nKanjidicFile=dic\n");    // beside the INI
    // The dictionary here gives テスト where the installed one gives カン, so the sentence shows which
    // was read. Start does not change to the scratch folder, so the relative name in the settings
    // has to be resolved from the place of the INI.
    const Outcome r = Start("--reading 4F58 '" VELMORA_SAMPLE "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "指定の漢字「漢」（ホストコード 4F58）の読みは\n\n「テスト」\n\nです。\n");
    // Searching by reading asks the same dictionary.
    EXPECT_EQ(Start("--find-all てすと '" VELMORA_SAMPLE "'").out, "4F58\t8ABF\t漢\n");
    // The search takes katakana as well as hiragana, although the dictionary holds the reading in
    // katakana only.
    EXPECT_EQ(Start("--find テスト '" VELMORA_SAMPLE "'").out,
              "指定の漢字「漢」（PCコード 8ABF）はホストコード「4F58」に見つかりました。\n");
}

// The program without its window module (the package velmora-cli alone): the
// forms that open the window say in which package it is, and the data forms
// run as ever.
TEST_F(Cli, WithoutTheWindowModuleTheWindowNamesItsPackage) {
    // With the module installed on the system the program could find it there, and the message
    // under test would not appear.
    if (std::filesystem::exists(VELMORA_INSTALLED_WINDOW_MODULE)) GTEST_SKIP() << "the package velmora is installed";
    std::filesystem::remove(dir / "velmora-window.so");
    // The expected text is built with the program's own message functions, so it follows the
    // wording and the language in use.
    const std::string said =
        TableSession::TerminalText(Message(IDS_WINDOW_NOT_INSTALLED, {VELMORA_INSTALLED_WINDOW_MODULE}));
    // The three ways that need the window module: no argument, a table alone, and --pdf, which
    // writes a file but goes through the same module. The pdf must not be left behind when that
    // fails.
    const std::string windowForms[] = {"", "'" VELMORA_SAMPLE "'",
                                       "--pdf '" + (dir / "t.pdf") + "' '" VELMORA_SAMPLE "'"};
    for (const std::string& args : windowForms) {
        const Outcome r = Start(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.err, said) << args;
        EXPECT_EQ(r.out, "") << args;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "t.pdf"));
    EXPECT_EQ(Start("--dump '" VELMORA_SAMPLE "'").status, 0);
}

}  // namespace
}  // namespace velmora
