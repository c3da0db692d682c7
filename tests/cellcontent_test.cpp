// What a cell shows, decided once for the grid, the page and the command line.

#include "core/table/cellcontent.h"
#include "core/table/tabledump.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

TEST(CellContent, OneAnswerPerKindOfCell) {
    test::TempDir dir;
    const HostCodeTable table = test::LoadTableFile(dir, test::MakeTblFile({{0x4040, 0x8140},
                                                                            {0x4F58, 0x8ABF},  // 漢
                                                                            {0x4142, 0x0041},  // a zero first byte
                                                                            {0x4143, 0x4100},  // a zero second byte
                                                                            {0x4144, 0x85A0},  // does not decode
                                                                            {0x4145, 0xFCFA},  // just below the filler
                                                                            {0x6941, 0xF040}}));  // the user area

    struct Case {
        int host;
        CellKind kind;
        const char* label;
        const char* text;
        bool userDefined;
        bool onPaper;
    };
    const Case cases[] = {
        {0x4140, CellKind::Space, "8140", "\u3000", false, true},
        {0x4F58, CellKind::Character, "8ABF", "漢", false, true},
        {0x4142, CellKind::Character, "  41", "", false, false},
        {0x4143, CellKind::Character, "4100", "A", false, false},
        {0x4144, CellKind::Character, "85A0", "", false, true},
        {0x4145, CellKind::Character, "FCFA", "", false, true},
        {0x4141, CellKind::Undefined, "", "", false, false},
        {0x6941, CellKind::Character, "F040", "\uE000", true, true},
        {0x72E9, CellKind::Undefined, "", "", true, false},
    };
    for (const Case& c : cases) {
        const CellContent cell = DescribeCell(table, HostCodeToIndex(c.host));
        EXPECT_EQ(cell.kind, c.kind) << std::hex << c.host;
        EXPECT_EQ(cell.hostCode, c.host);
        EXPECT_EQ(cell.pcLabel, c.label) << std::hex << c.host;
        EXPECT_EQ(cell.text, c.text) << std::hex << c.host;
        EXPECT_EQ(cell.userDefined, c.userDefined) << std::hex << c.host;
        EXPECT_EQ(cell.IsPrintedOnPaper(), c.onPaper) << std::hex << c.host;
    }
    const CellContent space = DescribeCell(table, HostCodeToIndex(0x4140));
    EXPECT_EQ(space.ShownHostCode(), 0x4040);
    EXPECT_EQ(space.spaceMark, "(4040)");
    EXPECT_EQ(space.spaceName, "空白");
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x4F58)).spaceMark, "");
}

TEST(CellContent, ReadingCodeWithoutDescribingTheCell) {
    test::TempDir dir;
    const HostCodeTable table = test::LoadTableFile(dir, test::MakeTblFile({{0x4040, 0x8140},
                                                                            {0x4F58, 0x8ABF},  // 漢
                                                                            {0x4142, 0x0041},  // a zero first byte
                                                                            {0x4143, 0x4100},  // a zero second byte
                                                                            {0x4144, 0x85A0},  // does not decode
                                                                            {0x4145, 0xFCFA},  // just below the filler
                                                                            {0x6941, 0xF040},  // the user area
                                                                            {0x68FE, 0x8ABF}}));  // just before it
    const std::pair<int, int> cases[] = {
        {0x4140, 0x8140}, {0x4F58, 0x8ABF}, {0x4142, -1}, {0x4143, 0x4100}, {0x4144, 0x85A0},
        {0x4145, 0xFCFA}, {0x4141, -1},     {0x6941, -1}, {0x68FE, 0x8ABF}, {0x72E9, -1},
    };
    for (const auto& [host, code] : cases)
        EXPECT_EQ(ReadingPcCodeOfCell(table, HostCodeToIndex(host)), code) << std::hex << host;
    // The same answer as the described cell's, on every cell and past them.
    for (int i = -1; i <= kCellCount; ++i) {
        const CellContent cell = DescribeCell(table, i);
        EXPECT_EQ(ReadingPcCodeOfCell(table, i), CellHasReadings(cell) ? cell.lead << 8 | cell.trail : -1) << i;
    }
    EXPECT_EQ(ReadingPcCodeOfCell(HostCodeTable{}, 0), -1);
}

TEST(CellContent, NoCellOutsideTheTableOrWithoutOne) {
    EXPECT_EQ(DescribeCell(HostCodeTable{}, 0).kind, CellKind::Outside);
    test::TempDir dir;
    const HostCodeTable table = test::LoadTableFile(dir, test::MakeTblFile({}));
    for (int index : {-1, kCellCount, kCellCount + 100}) EXPECT_EQ(DescribeCell(table, index).kind, CellKind::Outside);
}

// The faces of a surface as sets of characters.
class FakeFaces : public GlyphCoverage {
public:
    std::set<char32_t> face, fallbacks, user;
    bool DisplayFaceHasGlyph(char32_t c) const override { return face.count(c) > 0; }
    bool SystemHasGlyph(char32_t c) const override { return face.count(c) > 0 || fallbacks.count(c) > 0; }
    bool UserFontHasGlyph(char32_t c) const override { return user.count(c) > 0; }
};

TEST(CellContent, GlyphsComeFromTheFacesThatHaveThem) {
    test::TempDir dir;
    const HostCodeTable table =
        test::LoadTableFile(dir, test::MakeTblFile({{0x4141, 0x8ABF},     // 漢: the display face
                                                    {0x4142, 0x83BF},     // α: only a fallback face
                                                    {0x4143, 0x819F},     // ◆: no face
                                                    {0x4144, 0x819A},     // ★: only the user font
                                                    {0x4145, 0x1B1B},     // ESC ESC
                                                    {0x4146, 0x01A3},     // ^A and ｣
                                                    {0x6941, 0xF040},     // U+E000: the user font
                                                    {0x6942, 0xF041},     // U+E001: the display face itself
                                                    {0x6943, 0xF042}}));  // U+E002: only a fallback face

    FakeFaces faces;
    faces.face = {U'漢', U'｣', 0xE001, 0x1B, 0x01};  // a font may claim controls: they stay undrawn
    faces.fallbacks = {U'α', 0xE002, 0x1B};
    faces.user = {U'★', 0xE000, 0xE001, 0xE002};
    FakeFaces none;
    struct Case {
        int host;
        const char* withFaces;
        bool userFont;
        const char* withoutFaces;  // no face has anything
        const char* anyFace;       // the two-argument answer
    };
    const Case cases[] = {
        {0x4141, "漢", false, "", "漢"},
        {0x4142, "α", false, "", "α"},
        {0x4143, "", false, "", "◆"},
        {0x4144, "★", true, "", "★"},
        {0x4145, "", false, "", ""},
        {0x4146, "｣", false, "", "｣"},
        {0x6941, "\uE000", true, "", "\uE000"},
        {0x6942, "\uE001", true, "", "\uE001"},  // the user font wins in its own area
        {0x6943, "\uE002", true, "", "\uE002"},
    };
    for (const Case& c : cases) {
        const int index = HostCodeToIndex(c.host);
        const CellContent cell = DescribeCell(table, index, faces);
        EXPECT_EQ(cell.glyphs, c.withFaces) << std::hex << c.host;
        EXPECT_EQ(cell.useUserFont, c.userFont) << std::hex << c.host;
        EXPECT_EQ(DescribeCell(table, index, none).glyphs, c.withoutFaces) << std::hex << c.host;
        EXPECT_FALSE(DescribeCell(table, index, none).useUserFont);
        EXPECT_EQ(DescribeCell(table, index).glyphs, c.anyFace) << std::hex << c.host;
        EXPECT_FALSE(DescribeCell(table, index).useUserFont);
        EXPECT_EQ(cell.text, DescribeCell(table, index).text);  // what the cell holds does not change
    }

    // Without the user font, a private-use character comes only from the display face itself.
    faces.user.clear();
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x6941), faces).glyphs, "");
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x6942), faces).glyphs, "\uE001");
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x6943), faces).glyphs, "");
    EXPECT_EQ(DescribeCell(table, HostCodeToIndex(0x4144), faces).glyphs, "");
}

// The status bar's line and the copies of a cell: codes, characters and the kind where it says more.
TEST(CellContent, StatusLineAndCopiesOfACell) {
    test::TempDir dir;
    const HostCodeTable table = test::LoadTableFile(dir, test::MakeTblFile({{0x4040, 0x8140},
                                                                            {0x4F58, 0x8ABF},     // 漢
                                                                            {0x4142, 0x1B5B},     // ESC [
                                                                            {0x4F59, 0xF041},     // a PC user character
                                                                            {0x6941, 0xF040}}));  // the user area
    struct Case {
        int host;
        const char* status;
        const char* pc;
        const char* character;
        const char* unicode;
        const char* dump;
    };
    const Case cases[] = {
        {0x4F58, "ﾎｽﾄｺｰﾄﾞ 4F58  PCｺｰﾄﾞ 8ABF  U+6F22", "8ABF", "漢", "U+6F22", "4F58\t8ABF\t漢\n"},
        {0x4140, "ﾎｽﾄｺｰﾄﾞ 4040  PCｺｰﾄﾞ 8140  U+3000", "8140", "\u3000", "U+3000", "4040\t8140\t\u3000\n"},
        {0x4141, "ﾎｽﾄｺｰﾄﾞ 4141  PCｺｰﾄﾞ FCFB  未定義", "FCFB", "", "", "4141\tFCFB\t\n"},
        {0x4142, "ﾎｽﾄｺｰﾄﾞ 4142  PCｺｰﾄﾞ 1B5B  U+001B  U+005B  制御文字", "1B5B", "\x1B[", "U+001B U+005B",
         "4142\t1B5B\t\\x1B[\n"},
        {0x4F59, "ﾎｽﾄｺｰﾄﾞ 4F59  PCｺｰﾄﾞ F041  U+E001  外字域", "F041", "\uE001", "U+E001", "4F59\tF041\t\uE001\n"},
        {0x6941, "ﾎｽﾄｺｰﾄﾞ 6941  PCｺｰﾄﾞ F040  U+E000  ﾕｰｻﾞｰ定義域", "F040", "\uE000", "U+E000", "6941\tF040\t\uE000\n"},
    };
    for (const Case& c : cases) {
        const CellContent cell = DescribeCell(table, HostCodeToIndex(c.host));
        EXPECT_EQ(CellStatusText(cell), c.status) << std::hex << c.host;
        EXPECT_EQ(CellCopyText(cell, CopyForm::Character), c.character) << std::hex << c.host;
        EXPECT_EQ(CellCopyText(cell, CopyForm::HostCode), HostCodeText(cell.ShownHostCode())) << std::hex << c.host;
        EXPECT_EQ(CellCopyText(cell, CopyForm::PcCode), c.pc) << std::hex << c.host;
        EXPECT_EQ(CellCopyText(cell, CopyForm::Unicode), c.unicode) << std::hex << c.host;
        EXPECT_EQ(CellCopyText(cell, CopyForm::DumpLine), c.dump) << std::hex << c.host;
    }
    // No cell: nothing to say, nothing to copy.
    EXPECT_EQ(CellStatusText(CellContent{}), "");
    EXPECT_EQ(CellCopyText(CellContent{}, CopyForm::HostCode), "");

    // While comparing: what the reference holds where the cell differs.
    CellContent removed = DescribeCell(table, HostCodeToIndex(0x4141));
    removed.diff = DiffKind::Removed;
    const CellContent kanji = DescribeCell(table, HostCodeToIndex(0x4F58));
    EXPECT_EQ(CellStatusText(removed, &kanji), "ﾎｽﾄｺｰﾄﾞ 4141  PCｺｰﾄﾞ FCFB  未定義  削除（比較先 PCｺｰﾄﾞ 8ABF 漢）");
    CellContent added = kanji;
    added.diff = DiffKind::Added;
    EXPECT_EQ(ReferenceText(added, DescribeCell(table, HostCodeToIndex(0x4141))), "追加（比較先は未定義）");
    EXPECT_EQ(ReferenceText(kanji, kanji), "");
}

}  // namespace
}  // namespace velmora
