// The check of a table: one fixture with one of each finding, the lines
// --check prints, what an edit newly creates, and the PC codes a user types.

#include "core/review/tablecheck.h"
#include "core/codes/pccode.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <variant>

namespace velmora {
namespace {

using test::TempDir;

std::vector<std::string> Lines(const HostCodeTable& table, const std::vector<Finding>& findings) {
    std::vector<std::string> lines;
    for (const Finding& f : findings) lines.push_back(FindingLine(table, f));
    return lines;
}

TEST(TableCheck, OneOfEachFindingInHostCodeOrder) {
    TempDir dir;
    // Every cell undefined but: 亜 three times (the grid, past it, the user area
    // too), codes CP932 does not decode (4142 reads as "AB"), each user-defined area mapped into
    // the other's outside, and two user-defined characters.
    const HostCodeTable table = test::LoadTableFile(dir, test::MakeTblFile({{0x4F58, 0x889F},
                                                                            {0x4867, 0x889F},
                                                                            {0x7FFE, 0x889F},
                                                                            {0x4141, 0x8540},
                                                                            {0x4142, 0x4142},
                                                                            {0x4143, 0xF041},
                                                                            {0x6941, 0xF040},
                                                                            {0x6942, 0xF042}}));
    EXPECT_EQ(
        Lines(table, CheckTable(table)),
        (std::vector<std::string>{
            "4141\tundecodable\t8540\t\tCP932に文字のないｺｰﾄﾞです。\n",
            "4142\tundecodable\t4142\tAB\t1ﾊﾞｲﾄ目は81～9FかE0～FCです。\n",
            "4143\tuser-area\tF041\t\uE001\tPCの外字域（F040～F9FC）がﾎｽﾄの外字域（6941～7FFE）外に対応しています\n",
            "4867\tduplicate\t889F\t亜\tPCｺｰﾄﾞからの変換先は4867（同じPCｺｰﾄﾞのﾎｽﾄｺｰﾄﾞが他に2件）\n",
            "4F58\tduplicate\t889F\t亜\tPCｺｰﾄﾞからの変換先は4867（同じPCｺｰﾄﾞのﾎｽﾄｺｰﾄﾞが他に2件）\n",
            "7FFE\tduplicate\t889F\t亜\tPCｺｰﾄﾞからの変換先は4867（同じPCｺｰﾄﾞのﾎｽﾄｺｰﾄﾞが他に2件）\n",
            "7FFE\tuser-area\t889F\t亜\tﾎｽﾄの外字域（6941～7FFE）がPCの外字域（F040～F9FC）外に対応しています\n",
        }));
    // The filler FCFB of every other cell is no finding; neither is the sample.
    EXPECT_TRUE(CheckTable(test::LoadTableFile(dir, test::ReadFile(VELMORA_SAMPLE), "S.TBL")).empty());
}

// However many host codes share a PC code, each one's finding says which of
// them the PC code converts back to and how many others there are, in a line of
// its own size: a table whose every code is 亜 gives a check linear in the table.
TEST(TableCheck, ADuplicateOfEveryHostCodeNamesTheOneConvertedBackAndCountsTheOthers) {
    TempDir dir;
    std::vector<std::pair<int, int>> every;
    for (int i = 0; i < kFileHostCodeCount; ++i) every.emplace_back(FileHostCodeAt(i), 0x889F);
    const HostCodeTable table = test::LoadTableFile(dir, test::MakeTblFile(every));
    int duplicates = 0;
    for (const Finding& f : CheckTable(table)) {
        if (f.kind != FindingKind::Duplicate) continue;
        ++duplicates;
        ASSERT_EQ(FindingLine(table, f),
                  HostCodeText(f.hostCode) +
                      "\tduplicate\t889F\t亜\tPCｺｰﾄﾞからの変換先は4040（同じPCｺｰﾄﾞのﾎｽﾄｺｰﾄﾞが他に11970件）\n");
    }
    EXPECT_EQ(duplicates, kFileHostCodeCount);
}

TEST(TableCheck, NewFindingsAreThoseTheBeforeDidNotHave) {
    TempDir dir;
    const HostCodeTable before = test::LoadTableFile(dir, test::MakeTblFile({{0x4867, 0x889F}, {0x4141, 0x8540}}));
    const HostCodeTable after = test::LoadTableFile(
        dir, test::MakeTblFile({{0x4867, 0x889F}, {0x4141, 0x8540}, {0x4F58, 0x889F}}), "AFTER.TBL");
    const std::vector<Finding> found = NewFindings(CheckTable(before), CheckTable(after));
    ASSERT_EQ(found.size(), 2u);  // both ends of the new duplicate; the old undecodable code is known
    EXPECT_EQ(found[0].hostCode, 0x4867);
    EXPECT_EQ(found[1].hostCode, 0x4F58);
}

TEST(PcCodeEntry, HexDigitsOrOneCharacter) {
    struct Case {
        const char* text;
        int pc;       // -1: refused
        int message;  // the refusal
    };
    const Case cases[] = {
        {"889F", 0x889F, 0},
        {"889f", 0x889F, 0},
        {"亜", 0x889F, 0},
        {"FCFC", kUndefinedPcCode, 0},
        {"\uE000", 0xF040, 0},  // a user-defined character
        {"F9FC", 0xF9FC, 0},
        {"8540", -1, IDS_PC_CODE_BAD},
        {"817F", -1, IDS_PC_CODE_BAD},
        {"A", -1, IDS_CHAR_NOT_DOUBLE_BYTE},
        {"ｱ", -1, IDS_CHAR_NOT_DOUBLE_BYTE},  // single-byte katakana
        {"亜亜", -1, IDS_CELL_ENTRY_BAD},
        {"", -1, IDS_CELL_ENTRY_BAD},
        {"88 9F", -1, IDS_CELL_ENTRY_BAD},
    };
    for (const Case& c : cases) {
        const auto parsed = ParsePcCodeEntry(c.text);
        if (c.pc >= 0) {
            ASSERT_TRUE(std::holds_alternative<int>(parsed)) << c.text;
            EXPECT_EQ(std::get<int>(parsed), c.pc) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<Message>(parsed)) << c.text;
            EXPECT_EQ(std::get<Message>(parsed).id, c.message) << c.text;
        }
    }
}

TEST(PcCodeEntry, AssignmentsOfTheCommandLine) {
    const auto good = ParseCellAssignment("7ffe=FCFC");
    ASSERT_TRUE(std::holds_alternative<CellAssignment>(good));
    EXPECT_EQ(std::get<CellAssignment>(good).hostCode, 0x7FFE);
    EXPECT_EQ(std::get<CellAssignment>(good).pc, kUndefinedPcCode);
    const std::pair<const char*, int> bad[] = {
        {"4F58", IDS_ASSIGNMENT_BAD},
        {"4F58=亜", IDS_ASSIGNMENT_BAD},
        {"4F5=889F", IDS_ASSIGNMENT_BAD},
        {"4F58=889F=1", IDS_ASSIGNMENT_BAD},
        {"4140=889F", IDS_HOST_CODE_NOT_IN_LAYOUT},  // a display filler, no code of the file
        {"8041=889F", IDS_HOST_CODE_NOT_IN_LAYOUT},
        {"4F58=8100", IDS_PC_CODE_BAD},
    };
    for (const auto& [text, id] : bad) {
        const auto parsed = ParseCellAssignment(text);
        ASSERT_TRUE(std::holds_alternative<Message>(parsed)) << text;
        EXPECT_EQ(std::get<Message>(parsed).id, id) << text;
    }
}

}  // namespace
}  // namespace velmora
