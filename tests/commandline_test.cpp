// The command line's parsing: a usage error names the argument that is wrong.

#include "app/commandline.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Checks how an argument list becomes a CommandLine, and what two helpers derive from it.
// ParseCommandLine takes the arguments without the program name and reports a usage error through
// the Invalid mode and the error field, so the tests read the returned value alone.
// InputsOfStandardOutputJob takes that parsed value, while OutputNameOf works on a single input
// path. The tests share no state and can run in any order.
TEST(CommandLine, AUsageErrorNamesTheWrongArgument) {
    struct Case {
        std::vector<std::string> args;
        // The exact text expected in the error field: the argument as typed, or FILE or HOSTDATA
        // when a required name is missing.
        std::string wrong;
    };
    // Each row should hold one mistake, since only one name is compared. An option given too few
    // values is itself named, while a bad value is named instead of its option: "--byte-range 10"
    // yields "--byte-range", but "--byte-range x 10" yields "x". With --output-dir, "x/a" and
    // "y/a/" would both become a.txt, so the second is refused.
    const Case cases[] = {
        {{"--diff", "T", "T", "extra"}, "extra"},  // one name more than --diff takes
        {{"--convert", "T", "a", "b"}, "b"},
        {{"--convert", "T", "a", "b", "c"}, "b"},
        {{"--dump", "T", "extra"}, "extra"},
        {{"A.TBL", "B.TBL"}, "B.TBL"},
        {{"--export", "xml", "o", "T"}, "xml"},
        {{"--readings", "--dump", "T"}, "--readings"},
        {{"--dump"}, "FILE"},
        {{"--convert", "T", "--code-page", "37"}, "37"},
        {{"--convert", "T", "--code-page"}, "--code-page"},
        {{"--dump", "T", "--code-page", "930"}, "--code-page"},
        {{"--convert", "T", "--record-length", "0"}, "0"},
        {{"--convert", "T", "--record-length", "80x"}, "80x"},
        {{"--convert", "T", "--record-length", "1048577"}, "1048577"},
        {{"--convert", "T", "--records", "vb"}, "vb"},
        {{"--convert", "T", "--records", "rdw", "--record-length", "80"}, "--records"},
        {{"--diff", "T", "--records", "rdw"}, "--records"},
        {{"--convert", "T", "--jobs", "0"}, "0"},
        {{"--convert", "T", "--jobs", "-1"}, "-1"},
        {{"--convert", "T", "d", "--byte-range", "10"}, "--byte-range"},
        {{"--convert", "T", "d", "--byte-range", "x", "10"}, "x"},
        {{"--convert", "T", "d", "--byte-range", "0", "+5"}, "+5"},
        {{"--convert", "T", "--byte-range", "0", "5"}, "--byte-range"},  // a part of standard input
        {{"--convert", "T", "-", "--byte-range", "0", "5"}, "--byte-range"},
        // The rows of an export, and the differences' report.
        {{"--export", "csv", "o", "T", "--only", "differences"}, "--only differences"},  // no reference
        {{"--export", "csv", "o", "T", "--only", "same"}, "same"},
        {{"--export", "ucm", "o", "T", "--only", "defined"}, "--only"},
        {{"--pdf", "o", "T", "--only", "defined"}, "--only"},
        {{"--dump", "T", "--compare"}, "--compare"},
        {{"--report", "o.csv", "T"}, "o.csv"},
        {{"--report", "o.xlsx"}, "FILE"},
        {{"--report", "o.xlsx", "T", "U", "V"}, "V"},
        // Many host data files into a folder: each named, by a name of its own.
        {{"--convert", "T", "--output-dir", "D"}, "HOSTDATA"},
        {{"--convert", "T", "a", "--output-dir"}, "--output-dir"},
        {{"--convert", "T", "a", "-", "--output-dir", "D"}, "-"},
        {{"--convert", "T", "a", "x/..", "--output-dir", "D"}, "x/.."},
        {{"--convert", "T", "x/a", "y/a/", "--output-dir", "D"}, "y/a/"},
        {{"--convert", "T", "a", "--output-dir", "D", "--byte-range", "0", "5"}, "--byte-range"},
        {{"--dump", "T", "--output-dir", "D"}, "--output-dir"},
        {{"--convert", "T", "a", "--force"}, "--force"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure; the streamed text
        // tells which row it was.
        EXPECT_EQ(cl.mode, CommandLine::Mode::Invalid) << c.wrong;
        EXPECT_EQ(cl.error, c.wrong);
    }
    // What the forms take stays valid.
    EXPECT_EQ(ParseCommandLine({"--diff", "T", "U"}).other, "U");
    EXPECT_EQ(ParseCommandLine({"--convert", "T", "d"}).input, "d");
    EXPECT_EQ(ParseCommandLine({"--pdf", "o", "T", "--compare", "U"}).other, "U");
    // The upper-case ending is accepted, whereas o.csv is refused in the table above.
    EXPECT_EQ(ParseCommandLine({"--report", "o.XLSX", "T", "U"}).other, "U");
    EXPECT_EQ(ParseCommandLine({"--export", "csv", "o", "T", "--only", "user-defined"}).only, ExportRows::UserDefined);
}

TEST(CommandLine, TheOptionsOfConvertAndTheCodePage) {
    // Options stand before, between and after the names here, so T and d must still be found as
    // the first and second name.
    const CommandLine cl = ParseCommandLine({"--convert", "--code-page", "930", "T", "d", "--record-length", "80",
                                             "--jobs", "3", "--byte-range", "100", "0"});
    EXPECT_EQ(cl.mode, CommandLine::Mode::Convert) << cl.error;
    EXPECT_EQ(cl.codePage, 930);
    EXPECT_EQ(cl.recordLength, 80u);
    EXPECT_FALSE(cl.rdw);
    EXPECT_EQ(cl.jobs, 3u);
    // A zero second number is valid. The ULL suffixes make the expected pair one of unsigned long
    // long.
    EXPECT_EQ(cl.byteRange, std::make_pair(100ULL, 0ULL));
    EXPECT_EQ(cl.input, "d");
    EXPECT_TRUE(ParseCommandLine({"--convert", "T", "--records", "rdw"}).rdw);
    EXPECT_EQ(ParseCommandLine({"--diff", "T", "--code-page", "1390"}).codePage, 1390);
    EXPECT_EQ(ParseCommandLine({"--export", "ucm", "o.ucm", "T", "--code-page", "1399"}).codePage, 1399);
    // Without the option the field tests as false, so a caller can tell that no code page was
    // chosen.
    EXPECT_FALSE(ParseCommandLine({"--convert", "T"}).codePage);
    // A format's name is read here once; the jobs take the format.
    EXPECT_EQ(ParseCommandLine({"--export", "xlsx", "o.xlsx", "T"}).exportFormat, ExportFormat::Xlsx);
    EXPECT_EQ(ParseCommandLine({"--import", "ucm", "IN", "OUT"}).importFormat, ImportFormat::Ucm);
}

TEST(CommandLine, ConvertingManyFilesIntoAFolder) {
    const CommandLine cl = ParseCommandLine(
        {"--convert", "T", "a", "x/b.dat", "y/c/", "--output-dir", "D", "--force", "--jobs", "2", "--to", "cp932"});
    EXPECT_EQ(cl.mode, CommandLine::Mode::Convert) << cl.error;
    EXPECT_EQ(cl.file, "T");
    // Inputs keep their order and spelling, even the trailing slash; OutputNameOf deals with that
    // when it forms a name.
    EXPECT_EQ(cl.inputs, (std::vector<std::string>{"a", "x/b.dat", "y/c/"}));
    EXPECT_EQ(cl.outputDir, "D");
    EXPECT_TRUE(cl.force);
    EXPECT_EQ(cl.jobs, 2u);
    // Nothing goes to standard output.
    EXPECT_EQ(InputsOfStandardOutputJob(cl), std::vector<std::string>{});
    struct Case {
        std::string input, output;
    };
    // The last path component gets .txt appended, not substituted: "x/b.dat" gives "b.dat.txt",
    // and "y/c/" loses its slash first. An empty result means the input offers no usable name, as
    // with "..", "x/." or "-".
    const Case names[] = {
        {"a", "a.txt"}, {"x/b.dat", "b.dat.txt"}, {"y/c/", "c.txt"}, {"/", ""}, {"x/.", ""}, {"..", ""}, {"-", ""}};
    for (const Case& c : names) EXPECT_EQ(OutputNameOf(c.input), c.output) << c.input;
}

TEST(CommandLine, TheInputsOfAJobThatWritesToStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> inputs;
    };
    // An output of "-" makes --export, --pdf and --import list what they read; a named output file
    // gives an empty list. For --convert without host data, "-" stands for standard input and is
    // listed, but as the output of --apply it is left out.
    const Case cases[] = {
        {{"--dump", "T"}, {"T"}},
        {{"--find-all", "x", "T"}, {"T"}},
        {{"--export", "csv", "-", "T"}, {"T"}},
        {{"--export", "csv", "out.csv", "T"}, {}},  // writes to a file: standard output is free
        {{"--pdf", "-", "T"}, {"T"}},
        {{"--pdf", "out.pdf", "T"}, {}},
        {{"--pdf", "-", "T", "--compare", "U"}, {"T", "U"}},
        {{"--report", "o.xlsx", "T", "U"}, {}},
        {{"--convert", "T"}, {"T", "-"}},
        {{"--convert", "T", "d"}, {"T", "d"}},
        {{"--diff", "T"}, {"T"}},
        {{"--diff", "T", "U"}, {"T", "U"}},
        // --apply always prints its conflicts: every file it reads or writes.
        {{"--apply", "D", "B", "O"}, {"D", "B", "O"}},
        {{"--apply", "D", "B", "-"}, {"D", "B"}},
        {{"--import", "csv", "I", "-", "--base", "B"}, {"I", "B"}},
        {{"--import", "csv", "I", "O"}, {}},
        {{"T"}, {}},
        {{"--help"}, {}},
        {{"--bogus"}, {}},
    };
    // Vectors compare element by element, so the order of the inputs counts too. Every row needs
    // at least one argument, because the failure message reads args[0].
    for (const Case& c : cases) EXPECT_EQ(InputsOfStandardOutputJob(ParseCommandLine(c.args)), c.inputs) << c.args[0];
}

}  // namespace
}  // namespace velmora
