// The search forms beyond the kanji search: classification of the text,
// every occurrence, next and previous with wrapping, Unicode, readings, and
// going to a host code.

#include "core/search/cellsearch.h"
#include "core/search/gotohostcode.h"
#include "core/search/readingindex.h"
#include "core/table/tabledump.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <map>

namespace velmora {
namespace {

HostCodeTable LoadTable(const std::string& file) {
    test::TempDir dir;
    return test::LoadTableFile(dir, file);
}

// The sample with one PC code kept at three host codes (a retired code beside its new place).
HostCodeTable SampleWithDuplicates() {
    return LoadTable(test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x4242, 0x8ABF}, {0x6A41, 0x8ABF}}));
}

std::vector<int> Hosts(const std::vector<int>& cells) {
    std::vector<int> hosts;
    for (int i : cells) hosts.push_back(ShownHostCode(IndexToHostCode(i)));
    return hosts;
}

TEST(SearchText, ClassifiesCodeFormsFirst) {
    struct Case {
        const char* text;
        bool prefix;
        SearchForm form;
        int value;           // PcCode
        char32_t codePoint;  // Unicode
        const char* reading;
        int error;
    };
    const Case cases[] = {
        // The kanji search's forms, exactly as before.
        {"漢", false, SearchForm::PcCode, 0x8ABF, 0, "", 0},
        {"8abf", false, SearchForm::PcCode, 0x8ABF, 0, "", 0},
        {"AB", false, SearchForm::PcCode, 0x4142, 0, "", 0},
        {"U+", false, SearchForm::PcCode, 0x552B, 0, "", 0},    // 2 bytes of anything
        {"か", false, SearchForm::PcCode, 0x82A9, 0, "", 0},    // one kana is a character...
        {"か", true, SearchForm::Reading, 0, 0, "か", 0},       // ...unless readings are matched as prefixes
        {"FCFB", false, SearchForm::PcCode, 0xFCFB, 0, "", 0},  // a form, though never found
        // Unicode.
        {"U+9AD9", false, SearchForm::Unicode, 0, 0x9AD9, "", 0},
        {"u+9ad9", false, SearchForm::Unicode, 0, 0x9AD9, "", 0},
        {"U+0041", false, SearchForm::Unicode, 0, 0x41, "", 0},
        {"U+10FFFF", false, SearchForm::Unicode, 0, 0x10FFFF, "", 0},
        {"U+20B9F", false, SearchForm::Unicode, 0, 0x20B9F, "", 0},
        {"U+9AD", false, SearchForm::Invalid, 0, 0, "", IDS_UNICODE_TEXT_BAD},
        {"U+1234567", false, SearchForm::Invalid, 0, 0, "", IDS_UNICODE_TEXT_BAD},
        {"U+110000", false, SearchForm::Invalid, 0, 0, "", IDS_UNICODE_TEXT_BAD},
        {"U+D800", false, SearchForm::Invalid, 0, 0, "", IDS_UNICODE_TEXT_BAD},
        {"U+9G00", false, SearchForm::Invalid, 0, 0, "", IDS_UNICODE_TEXT_BAD},
        {"U+ 9AD9", false, SearchForm::Invalid, 0, 0, "", IDS_UNICODE_TEXT_BAD},
        // Readings, in either kana.
        {"たか", false, SearchForm::Reading, 0, 0, "たか", 0},
        {"タカ", false, SearchForm::Reading, 0, 0, "たか", 0},
        {"コウ", true, SearchForm::Reading, 0, 0, "こう", 0},
        {"ジョウ", false, SearchForm::Reading, 0, 0, "じょう", 0},
        // Anything else.
        {"abc", false, SearchForm::Invalid, 0, 0, "", IDS_SEARCH_TEXT_BAD},
        {"漢字", false, SearchForm::Invalid, 0, 0, "", IDS_SEARCH_TEXT_BAD},
        {"たか字", false, SearchForm::Invalid, 0, 0, "", IDS_SEARCH_TEXT_BAD},
        {"ｶﾀｶﾅ", false, SearchForm::Invalid, 0, 0, "", IDS_SEARCH_TEXT_BAD},  // half-width kana are no reading
        {"", true, SearchForm::Invalid, 0, 0, "", IDS_SEARCH_TEXT_BAD},
        {"\xFF\xFE", false, SearchForm::Invalid, 0, 0, "", IDS_SEARCH_TEXT_BAD},
    };
    for (const Case& c : cases) {
        const SearchQuery q = ParseSearchText(c.text, c.prefix);
        EXPECT_EQ(q.form, c.form) << c.text;
        EXPECT_EQ(q.text, c.text);
        EXPECT_EQ(q.value, c.value) << c.text;
        EXPECT_EQ(q.codePoint, c.codePoint) << c.text;
        EXPECT_EQ(q.reading, c.reading) << c.text;
        EXPECT_EQ(q.error, c.error) << c.text;
        EXPECT_EQ(q.prefix, c.prefix && c.form == SearchForm::Reading) << c.text;
    }
}

TEST(SearchText, LongFormsWhileTyped) {
    for (const char* text : {"U+", "u+9", "U+9AD9", "U+10FFFF", "U+zz", "た", "たかい", "カタカナ", "ー"})
        EXPECT_TRUE(IsLongFormText(text)) << text;
    for (const char* text : {"", "U", "U+10FFFF0", "U+漢", "9AD9", "漢", "たか字", "ｶﾅ",
                             "ああああああああああああああああa", "あああああああああああああああああ"})
        EXPECT_FALSE(IsLongFormText(text)) << text;
    EXPECT_TRUE(IsLongFormText("ああああああああああああああああ"));  // 16 kana
}

TEST(FindCells, EveryOccurrenceThenNextAndPreviousWrap) {
    const HostCodeTable t = SampleWithDuplicates();
    const ReadingIndex none;
    const std::vector<int> matches = GridCellsOf(FindHostCodes(t, ParseSearchText("8ABF"), none));
    ASSERT_EQ(Hosts(matches), (std::vector<int>{0x4242, 0x4F58, 0x6A41}));
    EXPECT_EQ(GridCellsOf(FindHostCodes(t, ParseSearchText("漢"), none)), matches);

    const int a = matches[0], b = matches[1], c = matches[2];
    const int before = HostCodeToIndex(0x4141), between = HostCodeToIndex(0x5000), after = HostCodeToIndex(0x72E9);
    struct Case {
        int from;
        FindDirection direction;
        int expected;
    };
    const Case cases[] = {
        {-1, FindDirection::Next, a},        {-1, FindDirection::Previous, c},  // no current cell
        {before, FindDirection::Next, a},    {before, FindDirection::Previous, c},  {a, FindDirection::Next, b},
        {b, FindDirection::Next, c},         {c, FindDirection::Next, a},  // wraps
        {c, FindDirection::Previous, b},     {b, FindDirection::Previous, a},       {a, FindDirection::Previous, c},
        {between, FindDirection::Next, c},   {between, FindDirection::Previous, b}, {after, FindDirection::Next, a},
        {after, FindDirection::Previous, c},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FindNextCell(matches, k.from, k.direction), k.expected)
            << k.from << (k.direction == FindDirection::Next ? " next" : " previous");

    // One occurrence: the current cell itself is the answer (no other); none: -1.
    const std::vector<int> one = GridCellsOf(FindHostCodes(t, ParseSearchText("8D82"), none));  // 高
    ASSERT_EQ(Hosts(one), std::vector<int>{0x4571});
    EXPECT_EQ(FindNextCell(one, one[0], FindDirection::Next), one[0]);
    EXPECT_EQ(FindNextCell(one, one[0], FindDirection::Previous), one[0]);
    EXPECT_EQ(FindNextCell({}, 5, FindDirection::Next), -1);
    for (const char* never : {"FCFB", "0000", "FFFF", "abc"})
        EXPECT_TRUE(FindHostCodes(t, ParseSearchText(never), none).empty()) << never;
    EXPECT_TRUE(FindHostCodes(HostCodeTable{}, ParseSearchText("8ABF"), none).empty());
}

TEST(FindCells, ByUnicode) {
    const HostCodeTable t =
        LoadTable(test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x4242, 0x4142},     // two characters: "AB"
                                                                   {0x4243, 0x4100},     // "A" and a zero byte
                                                                   {0x4244, 0xFBFC},     // a second 髙
                                                                   {0x7FFE, 0x8D81}}));  // a second 香, past the grid
    const ReadingIndex none;
    struct Case {
        const char* text;
        std::vector<int> hosts;
    };
    const Case cases[] = {
        {"U+9AD9", {0x4244, 0x676B}},  // 髙, an IBM extension
        {"U+9AD8", {0x4571}},          // 高
        {"U+0041", {0x4242, 0x4243}},  // either character of a two-character cell
        {"U+0042", {0x4242}},
        {"U+3000", {0x4040}},  // the space cell, under the host space
        {"U+E000", {0x6941}},  // the user area's private use
        {"U+0043", {}},
        {"U+20B9F", {}},
        {"U+9999", {0x46BD, 0x7FFE}},  // and beyond the grid, at the file's last host code
    };
    for (const Case& c : cases) EXPECT_EQ(FindHostCodes(t, ParseSearchText(c.text), none), c.hosts) << c.text;
}

TEST(Readings, KanaFoldAndDictionaryMarks) {
    EXPECT_EQ(ToHiragana("カタカナとひらがなヴヵヶヽヾー漢A"), "かたかなとひらがなゔゕゖゝゞー漢A");
    // The ends of the katakana that have a twin, those that have none, and
    // bytes that are no character, which stay as they are.
    const std::pair<std::string, std::string> folds[] = {
        {"ァヿ", "ぁヿ"},
        {"ヷヸヹヺ・ヿ", "ヷヸヹヺ・ヿ"},
        {"ｶｷ", "ｶｷ"},
        {"\xE3\x82", "\xE3\x82"},
        {"\xE3\x82\x41カ", "\xE3\x82\x41か"},
        {"\x82\xA1カ\xE3", "\x82\xA1か\xE3"},
        {"\xE3\xE3\x82\xA2", "\xE3あ"},
    };
    for (const auto& [katakana, hiragana] : folds) EXPECT_EQ(ToHiragana(katakana), hiragana) << katakana;
    struct Case {
        const char* reading;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"コウ", {"こう"}},
        {"たか", {"たか"}},
        {"たか.い", {"たか", "たかい"}},
        {"うま.れる", {"うま", "うまれる"}},
        {"-だか", {"だか"}},
        {"なま-", {"なま"}},
        {"-つ.ける", {"つ", "つける"}},
        {"-", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadingKeys(c.reading), c.keys) << c.reading;
    EXPECT_TRUE(IsKanaText("たかイー"));
    EXPECT_FALSE(IsKanaText("たか."));
}

TEST(Readings, IndexOverTheTable) {
    const HostCodeTable t =
        LoadTable(test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x4242, 0x8D82},     // 高 again
                                                                   {0x6A41, 0x8D82}}));  // and in the host's own area
    test::ReadingsByCharacter conv;
    conv.readings = {{"\x8D\x82", {"コウ", "たか.い", "たか", "-だか", "たか.まる"}},  // 高
                     {"\x8B\xAA", {"キョウ", "たか.い"}},                              // 喬 (4C5F)
                     {"\x8A\xBF", {"カン"}},                                           // 漢
                     {"\xFB\xFC", {"コウ", "たか"}}};                                  // 髙
    const ReadingIndex index = ReadingIndex::Build(t, conv);
    // Each character asked once, however many cells hold it; the host's own area never.
    EXPECT_EQ(conv.asked.at("\x8D\x82"), 1);
    EXPECT_EQ(conv.asked.count("\xF0\x40"), 0u);
    EXPECT_EQ(conv.asked.count(std::string("\xFC\xFB")), 0u);

    struct Case {
        const char* text;
        bool prefix;
        std::vector<int> hosts;
    };
    const int kyo = 0x4C5F;
    const std::vector<int> taka = {0x4242, 0x4571, kyo, 0x676B};
    const std::vector<int> takaiPrefix = {0x4242, 0x4571, kyo};
    const Case cases[] = {
        {"たか", false, taka},              // the stem of たか.い, and たか itself
        {"タカ", false, taka},              // katakana alike
        {"たかい", false, takaiPrefix},     // the whole word
        {"だか", false, {0x4242, 0x4571}},  // '-' dropped
        {"こう", false, {0x4242, 0x4571, 0x676B}},
        {"コウ", false, {0x4242, 0x4571, 0x676B}},
        {"たかま", false, {}},
        {"たかま", true, {0x4242, 0x4571}},  // たかまる
        {"たかい", true, takaiPrefix},
        {"か", true, {0x4F58}},  // かん
        {"カ", true, {0x4F58}},
        {"き", true, {kyo}},  // きょう
        {"かんじ", false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hosts(index.Find(c.text, c.prefix)), c.hosts) << c.text << (c.prefix ? " prefix" : "");
    // Through the search text: the same cells, in table order.
    EXPECT_EQ(FindHostCodes(t, ParseSearchText("タカ"), index), taka);
    EXPECT_TRUE(ReadingIndex::Build(HostCodeTable{}, conv).Find("たか", false).empty());
}

TEST(GoTo, HostCodeText) {
    struct Case {
        const char* text;
        int index;  // -1: refused
        int error;
    };
    const Case cases[] = {
        {"4040", 0, 0},  // the host space: the first cell
        {"4140", 0, 0},
        {"4141", 1, 0},
        {"41ff", 191, 0},
        {"4240", 192, 0},
        {"4F58", HostCodeToIndex(0x4F58), 0},
        {"72E9", 9577, 0},
        {"72EA", -1, 0},  // host codes of the file past the grid: no cell, no error
        {"7ffe", -1, 0},
        {"72FF", -1, IDS_GOTO_OUTSIDE},  // a display filler past the grid
        {"7FFF", -1, IDS_GOTO_OUTSIDE},
        {"8041", -1, IDS_GOTO_OUTSIDE},
        {"7340", -1, IDS_GOTO_OUTSIDE},
        {"423F", -1, IDS_GOTO_OUTSIDE},  // second byte below 40
        {"4100", -1, IDS_GOTO_OUTSIDE},
        {"4041", -1, IDS_GOTO_OUTSIDE},
        {"0000", -1, IDS_GOTO_OUTSIDE},
        {"FFFF", -1, IDS_GOTO_OUTSIDE},
        {"4F5", -1, IDS_GOTO_TEXT_BAD},
        {"4F588", -1, IDS_GOTO_TEXT_BAD},
        {"4G58", -1, IDS_GOTO_TEXT_BAD},
        {"", -1, IDS_GOTO_TEXT_BAD},
        {" 4F5", -1, IDS_GOTO_TEXT_BAD},
        {"漢字", -1, IDS_GOTO_TEXT_BAD},
    };
    for (const Case& c : cases) {
        const GoToTarget target = ParseGoToText(c.text);
        EXPECT_EQ(target.index, c.index) << c.text;
        EXPECT_EQ(target.error ? target.error->id : 0, c.error) << c.text;
    }
    EXPECT_EQ(ParseGoToText("72ea").hostCode, 0x72EA);
    EXPECT_EQ(FormatMessageText(*ParseGoToText("7fff").error),
              "指定のホストコード「7fff」はホストコードテーブルにありません。\r\n"
              "4040、4140～72E9（２バイト目は40～FF）、または72EA～7FFE（２バイト目は41～FE）で指定して下さい。");
}

TEST(FindCells, Messages) {
    const HostCodeTable t = SampleWithDuplicates();
    EXPECT_EQ(FormatMessageText(NotFoundMessage(ParseSearchText("U+0043"))),
              "指定の文字またはコード「U+0043」は見つかりません。");
    EXPECT_EQ(FormatMessageText(NotFoundMessage(ParseSearchText("タカ"))),
              "指定の読み「タカ」の漢字は見つかりません。");
    EXPECT_EQ(FormatMessageText(NoOtherOccurrenceMessage(ParseSearchText("高"))),
              "指定の文字またはコード「高」は、ほかには見つかりません。");
    EXPECT_EQ(FormatMessageText(NoOtherOccurrenceMessage(ParseSearchText("たか"))),
              "指定の読み「たか」の漢字は、ほかには見つかりません。");
    EXPECT_EQ(FormatMessageText(CellFoundMessage(t, 0x676B)),
              "指定の漢字「髙」（PCコード FBFC）はホストコード「676B」に見つかりました。");
}

TEST(Dump, OneLinePerCellWithEscapes) {
    const HostCodeTable t = LoadTable(test::MakeTblFile({{0x4040, 0x8140}, {0x4141, 0x0900}, {0x4F58, 0x8ABF}}));
    EXPECT_EQ(DumpLine(DescribeCell(t, 0)), "4040\t8140\t\u3000\n");
    EXPECT_EQ(DumpLine(DescribeCell(t, 1)), "4141\t0900\t\\t\n");
    EXPECT_EQ(DumpLine(DescribeCell(t, 2)), "4142\tFCFB\t\n");
    EXPECT_EQ(DumpLine(DescribeCell(t, HostCodeToIndex(0x4F58))), "4F58\t8ABF\t漢\n");
}

}  // namespace
}  // namespace velmora
