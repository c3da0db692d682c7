// The command line's parsing: a usage error names the argument that is wrong.

#include "app/commandline.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CommandLine, AUsageErrorNamesTheWrongArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string wrong;
    };
    const Case cases[] = {
        {{"--diff", "T", "T", "extra"}, "extra"},  // one name more than --diff takes
        {{"--convert", "T", "a", "b"}, "b"},
        {{"--convert", "T", "a", "b", "c"}, "b"},
        {{"--dump", "T", "extra"}, "extra"},
        {{"A.TBL", "B.TBL"}, "B.TBL"},
        {{"--export", "xml", "o", "T"}, "xml"},
        {{"--readings", "--dump", "T"}, "--readings"},
        {{"--dump"}, "FILE"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.mode, CommandLine::Mode::Invalid) << c.wrong;
        EXPECT_EQ(cl.error, c.wrong);
    }
    // What the forms take stays valid.
    EXPECT_EQ(ParseCommandLine({"--diff", "T", "U"}).other, "U");
    EXPECT_EQ(ParseCommandLine({"--convert", "T", "d"}).input, "d");
}

TEST(CommandLine, TheInputsOfAJobThatWritesToStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {{"--dump", "T"}, {"T"}},
        {{"--find-all", "x", "T"}, {"T"}},
        {{"--export", "csv", "-", "T"}, {"T"}},
        {{"--export", "csv", "out.csv", "T"}, {}},  // writes to a file: standard output is free
        {{"--pdf", "-", "T"}, {"T"}},
        {{"--pdf", "out.pdf", "T"}, {}},
        {{"--convert", "T"}, {"T", "-"}},
        {{"--convert", "T", "d"}, {"T", "d"}},
        {{"--diff", "T"}, {"T"}},
        {{"--diff", "T", "U"}, {"T", "U"}},
        {{"T"}, {}},
        {{"--help"}, {}},
        {{"--bogus"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(InputsOfStandardOutputJob(ParseCommandLine(c.args)), c.inputs) << c.args[0];
}

}  // namespace
}  // namespace velmora
