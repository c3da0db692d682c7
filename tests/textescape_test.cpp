#include "core/codes/textescape.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(EscapeField, ControlsBecomeEscapesAndTheRestStays) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"漢", "漢"},
        {"a b~", "a b~"},
        {"\\", "\\\\"},
        {"\t", "\\t"},
        {"\n", "\\n"},
        {"\r", "\\r"},
        {"\nA", "\\nA"},
        {"\r\n", "\\r\\n"},
        {std::string(1, '\0'), "\\x00"},
        {"\x01\x1B\x1F", "\\x01\\x1B\\x1F"},
        {"\x7F", "\\x7F"},
        {"\u0080", "\\x80"},  // C1 controls by their code point
        {"\u0085x\u009B", "\\x85x\\x9B"},
        {"\u00A0\u3000\uE000", "\u00A0\u3000\uE000"},  // spaces and private use are characters
        {"\\x41", "\\\\x41"},                          // a backslash of the text cannot start an escape
        {"\x80\xFF", "\\x80\\xFF"},                    // bytes that are not UTF-8: each by its value
        {"\xE6\xBC", "\\xE6\\xBC"},                    // a cut character
        {"漢a\\\t\n\r\x01\x7F\u0085\u00A0", "漢a\\\\\\t\\n\\r\\x01\\x7F\\x85\u00A0"},  // all in one text
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeField(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace velmora
