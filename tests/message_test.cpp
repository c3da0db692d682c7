/*
 * Checks the text that messages turn into: single conversions first, then whole messages from the
 * string table, then an added reason and the line breaks for display. Most of the whole-message
 * checks spell out the table's wording, so a change to that wording must be made here too.
 */
#include "core/system/message.h"
#include "res/strings.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(FormatText, Conversions) {
    struct Case {
        const char* format;
        std::vector<MsgArg> args;
        const char* expected;
    };
    // "%1" takes its argument by position, counted from 1. The -1 row expects eight Fs, so only 32
    // bits of the long long are printed; all 64 would give sixteen.
    const Case cases[] = {
        {"%4X", {0x82A0LL}, "82A0"},
        {"%4X", {0x41LL}, "  41"},  // padded with spaces, not zeros
        {"%4X", {0x1A3LL}, " 1A3"},
        {"%4X", {0x12345LL}, "12345"},  // wider than 4: nothing cut
        {"%04X", {0x41LL}, "0041"},
        {"%x", {255LL}, "ff"},
        {"%X", {-1LL}, "FFFFFFFF"},  // an int's bit pattern
        {"%d", {24000LL}, "24000"},
        {"%d", {-5LL}, "-5"},
        {"%s|%s", {std::string("a"), std::string("漢")}, "a|漢"},
        {"%s and %d", {}, " and 0"},  // missing arguments format as nothing
        {"100%%", {}, "100%"},
        {"%1 文字", {4LL}, "4 文字"},
        {"%q%", {}, "%q%"},  // not ours: kept as written
    };
    for (const Case& c : cases) EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.format;
}

TEST(FormatText, LoadMessagesReadAsTheUserSeesThem) {
    EXPECT_EQ(FormatMessageText({IDS_TBL_WRONG_SIZE, {std::string("/t/HOST.TBL"), 24001LL}}),
              "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n/t/HOST.TBL\r\nは内容が24001ﾊﾞｲﾄではありません。");
    EXPECT_EQ(FormatMessageText({IDS_TBL_OPEN_FAILED, {std::string("x"), std::string("No such file or directory")}}),
              "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\nx\r\nがｵｰﾌﾟﾝできません。\r\nNo such file or directory");
    EXPECT_EQ(FormatMessageText({IDS_TEMP_CREATE_FAILED, {std::string("/p/temp.tbl")}}),
              "表示用のテンポラリファイル「/p/temp.tbl」が作成できません。");
    // An empty argument still leaves its brackets in place.
    EXPECT_EQ(FormatMessageText({IDS_KANJI_FOUND, {std::string(""), 0x41LL, 0x4040LL}}),
              "指定の漢字「」（PCコード   41）はホストコード「4040」に見つかりました。");
    // An id without an entry gives null, not an empty string, so callers must check before reading
    // it.
    EXPECT_EQ(LoadString(12345), nullptr);
}

TEST(FormatText, AReasonFollowsOnALineOfItsOwn) {
    Message busy(IDS_TEMP_CREATE_FAILED, {std::string("/p/temp.tbl")});
    busy.detail = "別のVelmoraが使用中です。";
    EXPECT_EQ(FormatMessageText(busy),
              "表示用のテンポラリファイル「/p/temp.tbl」が作成できません。\r\n別のVelmoraが使用中です。");
    // Any message can carry one; without one the text is the table's alone.
    Message found(IDS_KANJI_FOUND, {std::string("漢"), 0x8ABFLL, 0x4F58LL});
    // Taken before the detail is set, so the comparison below needs no copy of the wording.
    const std::string plain = FormatMessageText(found);
    found.detail = "x";
    EXPECT_EQ(FormatMessageText(found), plain + "\r\nx");
}

// "\r\n" must count as one break: replacing each character alone would give "a\n\nb".
TEST(FormatText, DisplayLineBreaks) { EXPECT_EQ(ToDisplayLineBreaks("a\r\nb\rc\nd"), "a\nb\nc\nd"); }

}  // namespace
}  // namespace velmora
