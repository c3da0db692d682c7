/*
 * Checks the conversion between CP932 and UTF-8 in both directions, one string at a time, and the
 * table that decodes the double-byte codes in one pass. The strict conversions return an empty
 * optional for input they cannot convert, while the lenient decoder puts U+FFFD in its place. The
 * one-pass table is held against the single conversion code by code, so the two must agree.
 */
#include "core/codes/cp932.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Cp932, DecodesAndEncodesBothWays) {
    struct Case {
        const char* sjis;
        const char* utf8;
    };
    // The user-defined area has ten lead bytes, F0 to F9, with 188 trail bytes each. That makes
    // 1880 codes, 758 in hex, so the last one lands on E757.
    const Case cases[] = {
        {"\x8A\xBF", "漢"},     {"\x81\x40", "\u3000"}, {"\x82\xA0", "あ"}, {"\xB1", "ｱ"},  // half-width katakana
        {"\x87\x40", "①"},                                                                  // NEC row 13
        {"\xFA\x40", "ⅰ"},                                                                  // IBM extension
        {"\xF0\x40", "\uE000"},                                                             // user-defined area, first
        {"\xF9\xFC", "\uE757"},                                                             // user-defined area, last
        {"AB", "AB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932ToUtf8(c.sjis).value_or("?"), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp932(c.utf8).value_or("?"), c.sjis) << c.utf8;
    }
}

TEST(Cp932, EveryDoubleByteCodeDecodedInOnePass) {
    const Cp932DoubleByteCharacters all = DecodeCp932DoubleByteCodes();
    ASSERT_EQ(all.codes.size(), all.ends.size());
    std::size_t k = 0;
    for (int lead = 0; lead <= 0xFF; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const auto one = Cp932ToUtf8({bytes, 2});
            // Two single-byte characters such as AB convert as well, so a conversion that succeeds
            // does not by itself prove a double-byte code.
            const bool pair = IsCp932LeadByte(static_cast<unsigned char>(lead)) &&
                              IsCp932TrailByte(static_cast<unsigned char>(trail));
            if (!pair || !one) continue;
            ASSERT_LT(k, all.codes.size());
            EXPECT_EQ(all.codes[k], lead << 8 | trail);
            // ends[k] is where character k stops in the joined text, so it starts where the one
            // before it stopped, or at 0 for the first.
            const std::size_t from = k == 0 ? 0 : all.ends[k - 1];
            EXPECT_EQ(all.text.substr(from, all.ends[k] - from), *one) << std::hex << (lead << 8 | trail);
            ++k;
        }
    EXPECT_EQ(k, all.codes.size());
    EXPECT_GT(k, 9000u);  // JIS X 0208, the NEC and IBM rows, the user-defined area
}

TEST(Cp932, RejectsWhatDoesNotConvert) {
    EXPECT_FALSE(Cp932ToUtf8("\x82"));      // lead byte alone
    EXPECT_FALSE(Cp932ToUtf8("\xFC\xFB"));  // the filler pair
    EXPECT_FALSE(Utf8ToCp932("\xC3"));      // broken UTF-8
    EXPECT_FALSE(Utf8ToCp932("😀"));         // no CP932 code
    EXPECT_EQ(Cp932ToUtf8Lenient("A\x82"), "A\uFFFD");
    EXPECT_EQ(Cp932ToUtf8Lenient("\xFC\xFB"
                                 "\x8A\xBF"),
              "\uFFFD漢");
    // Replacements longer than what they replace outgrow the first buffer.
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "\uFFFDA";
    std::string bad;
    // Each round adds two bytes that decode to four, so 6000 bytes in give 12000 out. The literal
    // is split because the hex escape would otherwise take the A as another digit.
    for (int i = 0; i < 3000; ++i)
        bad +=
            "\x80"
            "A";
    EXPECT_EQ(Cp932ToUtf8Lenient(bad), expected);
}

TEST(Cp932, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("IBM MINCHO ＭＳ ゴシック"));
    EXPECT_FALSE(IsValidUtf8("\x82\x6C\x82\x72"));  // Shift-JIS ＭＳ
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
}

}  // namespace
}  // namespace velmora
