// The kanji search, the reading message and the KANJIDIC line reader: plain
// functions over bytes.

#include "core/codes/cp932.h"
#include "core/search/cellsearch.h"
#include "core/search/kanjidic.h"
#include "core/search/kanjisearch.h"
#include "core/search/reading.h"
#include "core/system/iconvconverter.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <random>

namespace velmora {
namespace {

// A display table built in memory through a real load: every cell FILLER
// except the ones a test sets.
class TableBuilder {
public:
    TableBuilder() : file_(test::MakeTblFile({})) {}
    // Sets the PC code of host code (f, s), s from 0x41 to 0xFE, or of 0x4040 (the space).
    TableBuilder& Set(int host, int b0, int b1) {
        // Two bytes make one 16-bit code, high byte first: 0x82 and 0xA0 give 0x82A0. Each call
        // patches the image left by the one before.
        file_ = test::WithCodes(std::move(file_), {{host, b0 << 8 | b1}});
        return *this;
    }
    HostCodeTable Build() { return test::LoadTableFile(dir_, file_); }

private:
    test::TempDir dir_;
    std::string file_;
};

// Two bytes pass as one code, whether they are a kanji, two letters or two half-width kana. Four
// bytes pass only as hex digits in either case, so two kanji, also four bytes, are refused.
TEST(KanjiSearch, TextRule) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The last literal is split after \xB1 because a hex escape takes in every hex digit that
    // follows: written in one piece, the 0 would join the escape.
    const Case cases[] = {{"\x82\xA0", true},
                          {"AB", true},
                          {"\xB1\xB2", true},
                          {"82A0", true},
                          {"82a0", true},
                          {"fcFB", true},
                          {"", false},
                          {"A", false},
                          {"ABC", false},
                          {"82G0", false},
                          {"\x82\xA0\x82\xA2", false},
                          {"12345", false},
                          {"82\xB1"
                           "0",
                           false}};
    for (const Case& c : cases) EXPECT_EQ(IsValidSearchText(c.text), c.valid) << c.text;
}

// Two failures are told apart: four characters with a non-hex one among them give -1, while a
// wrong length gives 0. That 0 is also the value of 0000.
TEST(KanjiSearch, HexToInt) {
    EXPECT_EQ(HexToInt("12G4"), -1);
    EXPECT_EQ(HexToInt("00ff"), 255);
    EXPECT_EQ(HexToInt("FFFF"), 0xFFFF);
    EXPECT_EQ(HexToInt("82a0"), 0x82A0);
    EXPECT_EQ(HexToInt("123"), 0);
    EXPECT_EQ(HexToInt("12345"), 0);
}

// The search goes by the PC code in the cells: 82A0 sits at 4381 and 4F58, and 4381 must come out
// in front. AB is taken as the single code 0x4142, and あ, typed as text, leads to the same cell as
// 82A0.
TEST(KanjiSearch, FindsTheFirstCellHoldingTheCode) {
    HostCodeTable t = TableBuilder()
                          .Set(0x4040, 0x81, 0x40)
                          .Set(0x4381, 0x82, 0xA0)
                          .Set(0x4F58, 0x82, 0xA0)  // a duplicate further on
                          .Set(0x4441, 0x41, 0x42)
                          .Set(0x4442, 0xFC, 0xFA)
                          .Set(0x4443, 0x00, 0x41)
                          .Build();
    struct Case {
        std::string text;
        int host;  // 0: not found
    };
    const Case cases[] = {
        {"82A0", 0x4381}, {"82a0", 0x4381}, {"あ", 0x4381}, {"8140", 0x4040}, {"AB", 0x4441},
        {"FCFA", 0x4442}, {"0041", 0x4443}, {"0000", 0},    {"FCFB", 0},      {"FCFC", 0},
        {"FFFF", 0},      {"FD00", 0},      {"12G4", 0},    {"8ABF", 0},
    };
    const ReadingIndex none;
    for (const Case& c : cases) {
        const std::vector<int> found = FindHostCodes(t, ParseSearchText(c.text), none);
        EXPECT_EQ(found.empty() ? 0 : found.front(), c.host) << c.text;
    }
    EXPECT_TRUE(FindHostCodes(HostCodeTable{}, ParseSearchText("82A0"), none).empty());
}

TEST(KanjiSearch, Messages) {
    const auto text = [](int value, int host) { return FormatMessageText(KanjiFoundMessage(value, host)); };
    EXPECT_EQ(text(0x82A0, 0x4381), "指定の漢字「あ」（PCコード 82A0）はホストコード「4381」に見つかりました。");
    EXPECT_EQ(text(0x8140, 0x4040), "指定の漢字「\u3000」（PCコード 8140）はホストコード「4040」に見つかりました。");
    // A code with a zero high byte shows no character between the brackets, and the number is
    // padded to four places with blanks, not zeros: 0x41 becomes two blanks and 41.
    EXPECT_EQ(text(0x41, 0x4443), "指定の漢字「」（PCコード   41）はホストコード「4443」に見つかりました。");
    EXPECT_EQ(KanjiFoundMessage(0x8140, 0x4040).icon, MsgIcon::Information);
    EXPECT_EQ(FormatMessageText(KanjiNotFoundMessage("82a0")), "指定の文字またはコード「82a0」は見つかりません。");
    EXPECT_EQ(KanjiNotFoundMessage("x").icon, MsgIcon::Warning);
}

// Stands in for a dictionary: it gives the same canned readings for every cell and records the
// bytes it was asked for, so a test can also see that it was not asked at all.
class FakeConverter : public ReverseConverter {
public:
    std::vector<std::string> ReverseConvert(std::string_view cell) override {
        asked.emplace_back(cell);
        return readings;
    }
    std::vector<std::string> readings;
    std::vector<std::string> asked;
};

TEST(Reading, SilentWhereThereIsNothingToRead) {
    HostCodeTable t = TableBuilder()
                          .Set(0x4040, 0x81, 0x40)
                          .Set(0x4441, 0x88, 0x9F)
                          .Set(0x4442, 0x00, 0x41)
                          .Set(0x6941, 0xF0, 0x40)
                          .Set(0x72E9, 0x88, 0x9F)
                          .Build();
    FakeConverter conv;
    conv.readings = {"a"};
    // A reading is ready, so silence here comes from the cell and not from a lack of readings.
    // 0x72E9 holds the same code 889F as 0x4441, which does get a message in the next test; it is
    // the host position that rules it out.
    for (int index : {-1, HostCodeToIndex(0x4443) /* filler */, HostCodeToIndex(0x4442) /* zero byte */,
                      HostCodeToIndex(0x6941), HostCodeToIndex(0x72E9), 9578, 9583})
        EXPECT_FALSE(ReadingMessage(index, t, conv)) << index;
    EXPECT_TRUE(conv.asked.empty());
    HostCodeTable empty;
    EXPECT_FALSE(ReadingMessage(0, empty, conv));

    const auto space = ReadingMessage(0, t, conv);
    ASSERT_TRUE(space);
    EXPECT_EQ(FormatMessageText(*space),
              "指定の漢字「\u3000」（ホストコード 4040）の読みは\r\n\r\n「a」\r\n\r\nです。");
    EXPECT_EQ(space->icon, MsgIcon::Information);
}

// The limit is tested before a reading is added, not after, so the text may run past 255 bytes by
// its last reading. Bytes are counted as in Shift-JIS, though the strings here are UTF-8.
TEST(Reading, ReadingsStopOnceThe255ByteLimitIsCrossed) {
    HostCodeTable t = TableBuilder().Set(0x4441, 0x88, 0x9F).Build();
    const int index = HostCodeToIndex(0x4441);
    FakeConverter conv;
    const auto readingsOf = [&](std::vector<std::string> readings) {
        conv.readings = std::move(readings);
        const auto m = ReadingMessage(index, t, conv);
        return std::get<std::string>(m->args[2]);
    };
    EXPECT_EQ(readingsOf({"a", "b", "c"}), "「a」「b」「c」");
    EXPECT_EQ(conv.asked.back(), "\x88\x9F");
    EXPECT_EQ(readingsOf({}), "");

    // 「」 is 4 bytes in Shift-JIS: 246 ASCII bytes make a 250-byte piece.
    const std::string r250(246, 'x');
    const std::string r8(8, 'y');                                              // 12 bytes with its brackets
    EXPECT_EQ(readingsOf({r250, r8, "z"}), "「" + r250 + "」「" + r8 + "」");  // 262 bytes: z dropped
    // 251 + 4 = 255 does not exceed the limit, so z is added and makes 260, which stops w. Counted
    // in UTF-8 the brackets take 6 bytes, 257 in all, and z would be lost.
    const std::string r251(251, 'x');  // exactly 255 bytes: the next one still comes
    EXPECT_EQ(readingsOf({r251, "z", "w"}), "「" + r251 + "」「z」");
    // Kana count two bytes each.
    const std::string kana62 = [] {
        std::string s;
        for (int i = 0; i < 62; ++i) s += "カ";
        return s;
    }();  // 124 bytes + 4 = 128 per reading
    EXPECT_EQ(readingsOf({kana62, kana62, "z"}), "「" + kana62 + "」「" + kana62 + "」");  // 256 > 255
}

TEST(Kanjidic, LineReader) {
    // The first field is the kanji. Fields such as 4038, U751f and G1 are skipped, T1 ends the
    // readings, so あさ and いき after it are left out, and the dots and hyphens in kun readings are
    // kept.
    const auto entry =
        ParseKanjidicLine("生 4038 U751f B100 G1 セイ ショウ い.きる -う なま- T1 あさ いき {life} {genuine}");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kanji, "生");
    EXPECT_EQ(entry->readings, (std::vector<std::string>{"セイ", "ショウ", "い.きる", "-う", "なま-"}));

    // Kun readings come after every on reading, whatever the line's order.
    EXPECT_EQ(ParseKanjidicLine("亜 3021 Wa ア つ.ぐ T1 や")->readings, (std::vector<std::string>{"ア", "つ.ぐ"}));
    EXPECT_EQ(ParseKanjidicLine("漢 3441 カン T1 はん")->readings, std::vector<std::string>{"カン"});
    // A kanji without readings is still an entry; a comment, an empty line or a line starting with
    // a blank is none.
    EXPECT_TRUE(ParseKanjidicLine("字 B1")->readings.empty());
    EXPECT_FALSE(ParseKanjidicLine("# KANJIDIC comment"));
    EXPECT_FALSE(ParseKanjidicLine(""));
    EXPECT_FALSE(ParseKanjidicLine(" leading space"));
}

TEST(Kanjidic, MissingDictionaryGivesNoReadings) {
    KanjidicConverter missing("/nonexistent/kanjidic");
    EXPECT_TRUE(missing.ReverseConvert("\x8A\xBF").empty());
    // The output vector is emptied even when there is no dictionary; a caller that reuses it must
    // not see the last answer.
    std::vector<std::string_view> readings = {"left over"};
    missing.ReadingsOfPcCode(0x8ABF, readings);
    EXPECT_TRUE(readings.empty());
}

TEST(Kanjidic, ByPcCodeAsByString) {
    // A character two PC codes decode to (纊, ≒), one byte codes, a key of two
    // characters, and a kanji's second line, which is not read.
    const std::string utf8 = "漢 3441 カン かん.じ\n纊 コウ\n≒ ニア\nｱ ア\nA エー\nAB エービー\n漢 ダブリ\n字 B1\n";
    IconvConverter eucjp("EUC-JP", "UTF-8");
    const auto file = eucjp.Convert(utf8, nullptr);
    ASSERT_TRUE(file);
    test::TempDir dir;
    test::WriteFile(dir / "dic", *file);
    KanjidicConverter dic(dir / "dic");

    using Readings = std::vector<std::string_view>;
    // A one-byte code stands in the high byte with a zero low byte: half-width ｱ is 0xB100 and A
    // is 0x4100, while 0x0041 finds nothing. 漢 must not show ダブリ from its second line.
    const std::pair<int, Readings> cases[] = {
        {0x8ABF, {"カン", "かん.じ"}},
        {0xED40, {"コウ"}},
        {0xFA5C, {"コウ"}},
        {0x81E0, {"ニア"}},
        {0x8790, {"ニア"}},
        {0xB100, {"ア"}},
        {0x4100, {"エー"}},
        {0x4142, {"エービー"}},
        {0x8E9A, {}},  // 字, without readings
        {0x8A00, {}},  // a lead byte alone
        {0x0041, {}},
    };
    Readings readings;
    for (const auto& [code, expected] : cases) {
        dic.ReadingsOfPcCode(code, readings);
        EXPECT_EQ(readings, expected) << std::hex << code;
    }
    // Runs through all 65536 codes, including those that are no character: the lookup by number
    // and the one by string must agree in readings and order.
    for (int code = 0; code <= 0xFFFF; ++code) {
        dic.ReadingsOfPcCode(code, readings);
        const auto byString =
            dic.ReverseConvert(PcCodeString(static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)));
        EXPECT_EQ(readings, Readings(byString.begin(), byString.end())) << std::hex << code;
    }
}

TEST(Kanjidic, StrayBytesAreDroppedAndAFileOfThemIsNoDictionary) {
    test::TempDir dir;
    const std::string entry = "\xB4\xC1 3441 \xA5\xC6\xA5\xB9\xA5\xC8\n";  // 漢 テスト, in EUC-JP
    // One stray byte goes before the kanji and one after the first 7 bytes, that is between 3441
    // and the blank. Both must vanish without harming the entry.
    test::WriteFile(dir / "stray", "\xFF" + entry.substr(0, 7) + "\x80" + entry.substr(7));
    EXPECT_EQ(KanjidicConverter(dir / "stray").ReverseConvert("\x8A\xBF"), std::vector<std::string>{"テスト"});
    // Random bytes, mostly not EUC-JP, before the same entry: not the dictionary at all.
    std::mt19937 random(1);
    std::string noise(1 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // The line break puts the good entry on a line of its own, so losing it means the whole file
    // was turned down.
    test::WriteFile(dir / "noise", noise + "\n" + entry);
    EXPECT_TRUE(KanjidicConverter(dir / "noise").ReverseConvert("\x8A\xBF").empty());
}

TEST(Kanjidic, InstalledDictionary) {
    KanjidicConverter dic;
    const auto readings = dic.ReverseConvert("\x8A\xBF");  // 漢
    EXPECT_NE(std::find(readings.begin(), readings.end(), "カン"), readings.end());
    EXPECT_TRUE(dic.ReverseConvert("\xFC\xFB").empty());
}

}  // namespace
}  // namespace velmora
