// The ICU converter source of a table: its header, which host codes are
// round trips and which only convert to Unicode, what is left out, its name.
// (tests/icu_proof.py compiles real ones with makeconv and converts with uconv.)

#include "core/exchange/ucmexport.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace velmora {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::size_t Find(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST(UcmSource, MappingsOfASiteTable) {
    test::TempDir dir;
    const HostCodeTable table =
        test::LoadTableFile(dir,
                            test::MakeTblFile({{0x4040, 0x8140},
                                               {0x4F58, 0x8ABF},    // 漢
                                               {0x4F59, 0x8ABF},    // 漢 again
                                               {0x4142, 0x8ABF},    // 漢, before both in host order
                                               {0x6941, 0xF040},    // user-defined
                                               {0x6A41, 0x8ABE},    // a site's own kanji, 汗
                                               {0x4145, 0x4142},    // two characters
                                               {0x4146, 0x4100},    // 'A', as a single byte has it
                                               {0x4144, 0x85A0},    // does not decode
                                               {0x4147, 0x0041}}),  // no character
                            "SITE.TBL");
    const std::vector<std::string> lines = Lines(UcmSource(table, "site-939"));

    const std::size_t charmap = Find(lines, "CHARMAP");
    ASSERT_LT(charmap, lines.size());
    const std::vector<std::string> header(lines.begin(), lines.begin() + static_cast<long>(charmap));
    for (const char* line : {"<code_set_name>               \"site-939\"", "<mb_cur_max>                  2",
                             "<mb_cur_min>                  1", "<uconv_class>                 \"EBCDIC_STATEFUL\"",
                             "<subchar>                     \\xFE\\xFE", "<subchar1>                    \\x3F",
                             "<icu:charsetFamily>           \"EBCDIC\""})
        EXPECT_LT(Find(header, line), header.size()) << line;
    EXPECT_EQ(lines.back(), "END CHARMAP");

    // In Unicode order; of several host codes the first is the round trip.
    const std::string expected[] = {
        "<U000E> \\x3F |2",      "<U000F> \\x3F |2",  // the shifts, to the single-byte substitute
        "<U0041> \\xC1 |0",      "<U0041> \\x41\\x46 |3", "<U0041><U0042> \\x41\\x45 |3",
        "<U3000> \\x40\\x40 |0", "<U6C57> \\x6A\\x41 |0", "<U6F22> \\x41\\x42 |0",
        "<U6F22> \\x4F\\x58 |3", "<U6F22> \\x4F\\x59 |3", "<UE000> \\x69\\x41 |0",
    };
    std::size_t previous = charmap;
    for (const std::string& line : expected) {
        const std::size_t at = Find(lines, line);
        EXPECT_LT(at, lines.size()) << line;
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("\\x41\\x41 "), std::string::npos) << line;  // undefined
        EXPECT_EQ(line.find("\\x41\\x44 "), std::string::npos) << line;  // does not decode
        EXPECT_EQ(line.find("\\x41\\x47 "), std::string::npos) << line;  // no character
        EXPECT_EQ(line.find("\\x41\\x40 "), std::string::npos) << line;  // the space cell is 4040
        EXPECT_EQ(line.find("\\x0E"), std::string::npos) << line;        // the shifts are the class's
        EXPECT_EQ(line.find("\\x0F"), std::string::npos) << line;
    }
}

// The cells as a list: every host code of the file's layout (beyond the
// grid's 72E9 too), never a code outside it; the first of a host code counts.
TEST(UcmSource, CellsOfTheWholeFileLayout) {
    const std::vector<UcmCell> cells = {
        {0x7FFE, 0x8A, 0xBF},  // 漢, the file's last host code
        {0x7341, 0x8A, 0xBE},  // 汗, past the grid's last code
        {0x4F58, 0x88, 0x9F},  // 亜
        {0x4F58, 0x8A, 0xBE},  // the same host code again: the first counts
        {0x4240, 0x8A, 0xC0},  // a display filler
        {0x41FF, 0x8A, 0xC1},  // a display filler
        {0x8041, 0x8A, 0xC2},  // past the layout
        {0x4140, 0x8A, 0xC3},  // the space's cell, not a host code of the file
        {0x4040, 0x81, 0x40},  // the host space
        {0x4E41, 0xFC, 0xFC},  // undefined
    };
    const std::vector<std::string> lines = Lines(UcmSource(cells, "site-939", "/data/SITE.TBL"));
    EXPECT_EQ(lines.front(), "# ICU converter source of the host code table SITE.TBL,");
    const struct {
        const char* line;
        bool present;
    } cases[] = {
        {"<U3000> \\x40\\x40 |0", true}, {"<U4E9C> \\x4F\\x58 |0", true},  {"<U6C57> \\x73\\x41 |0", true},
        {"<U6F22> \\x7F\\xFE |0", true}, {"<U6C57> \\x4F\\x58 |3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(lines, c.line) < lines.size(), c.present) << c.line;
    for (const std::string& line : lines) {
        for (const char* host : {"\\x42\\x40 ", "\\x41\\xFF ", "\\x80\\x41 ", "\\x41\\x40 ", "\\x4E\\x41 "})
            EXPECT_EQ(line.find(host), std::string::npos) << line;
    }
    // The table's wrapper gives the same source as its cells: every host code of the file.
    test::TempDir dir;
    const HostCodeTable table =
        test::LoadTableFile(dir, test::MakeTblFile({{0x4040, 0x8140}, {0x4F58, 0x889F}, {0x72E9, 0x8ABF}}), "SITE.TBL");
    EXPECT_EQ(UcmSource(table, "x"), UcmSource(UcmCellsOf(table), "x", table.TblFilePath()));
    EXPECT_EQ(UcmCellsOf(table).size(), static_cast<std::size_t>(kFileHostCodeCount));  // past the grid too
}

// The single bytes, the comment and ICU's fallbacks follow the host code page;
// the double bytes are the table's whatever the code page.
TEST(UcmSource, TheHostCodePagesSingleBytes) {
    const std::vector<UcmCell> cells = {{0x4F58, 0x8A, 0xBF}};
    struct Case {
        HostCodePage page;
        const char* comment;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {HostCodePage::Ibm939, "the system's IBM-939 conversion", {"<U0061> \\x81 |0", "<U0041> \\xC1 |0"}},
        {HostCodePage::Ibm930, "the system's IBM-930 conversion", {"<UFF71> \\x81 |0", "<U0041> \\xC1 |0"}},
        {HostCodePage::Ibm1390, "the system's IBM-1390 conversion", {"<UFF71> \\x81 |0"}},
        {HostCodePage::Ibm1399, "the system's IBM-1399 conversion", {"<U0061> \\x81 |0"}},
    };
    for (const Case& c : cases) {
        const std::string source = UcmSource(cells, "site", "SITE.TBL", c.page);
        const std::vector<std::string> lines = Lines(source);
        EXPECT_NE(source.find(c.comment), std::string::npos) << c.comment;
        for (const std::string& line : c.lines) EXPECT_LT(Find(lines, line), lines.size()) << c.comment << line;
        EXPECT_LT(Find(lines, "<U6F22> \\x4F\\x58 |0"), lines.size()) << c.comment;
    }
    EXPECT_EQ(UcmSource(cells, "site", "SITE.TBL"), UcmSource(cells, "site", "SITE.TBL", HostCodePage::Ibm939));
    // A byte the code page leaves unassigned maps nothing, as in ICU's own
    // converter; SUB is the code page's 0x3F alone.
    for (const HostCodePage page : kHostCodePages) {
        std::vector<std::string> subs;
        for (const std::string& line : Lines(UcmSource(cells, "site", "SITE.TBL", page)))
            if (line.rfind("<U001A> ", 0) == 0) subs.push_back(line);
        EXPECT_EQ(subs, std::vector<std::string>{"<U001A> \\x3F |0"}) << IcuName(page);
    }
}

// Of each pair ICU's own IBM-939 converter takes to one host code, the one the
// table lacks converts to the host code of the other, wherever the table has
// moved it; nothing is added for what the table maps itself.
TEST(UcmSource, FallbacksOfIcusIbm939) {
    const std::vector<UcmCell> cells = {
        {0x4260, 0x81, 0x7C},  // FF0D, its usual place
        {0x444A, 0x81, 0x5C},  // 2015
        {0x447C, 0x81, 0x61},  // 2225
        {0x426A, 0xFA, 0x55},  // FFE4
        {0x43A1, 0xFC, 0xFC},  // the usual place of FF5E left undefined ...
        {0x7041, 0x81, 0x60},  // ... and FF5E moved to the site's area
        {0x52EC, 0x8B, 0xA0},  // 侠 U+4FA0, whose variant U+4FE0 ICU takes to 52EC
    };
    const std::vector<std::string> lines = Lines(UcmSource(cells, "site-939", "SITE.TBL"));
    const struct {
        const char* line;
        bool present;
    } cases[] = {
        {"<U2212> \\x42\\x60 |1", true}, {"<U2014> \\x44\\x4A |1", true},  {"<U2016> \\x44\\x7C |1", true},
        {"<U00A6> \\x42\\x6A |1", true}, {"<U301C> \\x70\\x41 |1", true},  {"<U301C> \\x43\\xA1 |1", false},
        {"<UFF5E> \\x70\\x41 |0", true}, {"<UFF5E> \\x70\\x41 |1", false}, {"<U4FE0> \\x52\\xEC |1", true},
        {"<U4FA0> \\x52\\xEC |0", true}, {"<U4FA0> \\x52\\xEC |1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(lines, c.line) < lines.size(), c.present) << c.line;
}

// A converter name makeconv cannot take, or one ICU already has, is refused.
TEST(UcmSource, ConverterNamesRefused) {
    const struct {
        std::string name;
        int refusal;  // 0: taken
    } cases[] = {
        {"site-939", 0},
        {"My_Site", 0},
        {"velmora-sample", 0},
        {std::string(59, 'a'), 0},
        {"ibm-939", IDS_UCM_NAME_KNOWN},
        {"IBM939", IDS_UCM_NAME_KNOWN},
        {"cp939", IDS_UCM_NAME_KNOWN},
        {"939", IDS_UCM_NAME_KNOWN},
        {"x-IBM939", IDS_UCM_NAME_KNOWN},
        {"ibm-939_P120-1999", IDS_UCM_NAME_KNOWN},
        {"Shift_JIS", IDS_UCM_NAME_KNOWN},
        {"utf-8", IDS_UCM_NAME_KNOWN},
        {"", IDS_UCM_NAME_BAD},
        {"My Site", IDS_UCM_NAME_BAD},
        {"サイト", IDS_UCM_NAME_BAD},
        {"a.b", IDS_UCM_NAME_BAD},
        {"ab@c", IDS_UCM_NAME_BAD},
        {std::string(60, 'a'), IDS_UCM_NAME_BAD},
    };
    for (const auto& c : cases) {
        const std::optional<Message> refused = CheckConverterName(c.name);
        EXPECT_EQ(refused ? refused->id : 0, c.refusal) << c.name;
        if (refused) {
            ASSERT_FALSE(refused->args.empty());
            EXPECT_EQ(std::get<std::string>(refused->args[0]), c.name);
        }
    }
    const std::optional<Message> known = CheckConverterName("cp939");
    ASSERT_TRUE(known && known->args.size() == 2);
    EXPECT_EQ(std::get<std::string>(known->args[1]), "ibm-939_P120-1999");  // ICU's own name of it
}

TEST(UcmSource, ConverterNameOfTheSourceFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"/data/out/site-939.ucm", "site-939"},
        {"My Site.ucm", "My Site"},
        {"サイト.ucm", "サイト"},
        {"v1.2.ucm", "v1.2"},
        {"noext", "noext"},
        {"/x/.ucm", ".ucm"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(ConverterNameOfFile(path), name) << path;
}

TEST(UcmSource, ConverterNameFromTheFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/data/out/site-939.ucm", "site-939"},
        {"IBM939.TBL", "IBM939"},
        {"a/b c+d.ucm", "b_c_d"},
        {"noext", "noext"},
        {"/x/.ucm", "_ucm"},
        {"表.ucm", "___"},
        {"v1.2.ucm", "v1_2"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(ConverterNameFor(path), name) << path;
}

}  // namespace
}  // namespace velmora
