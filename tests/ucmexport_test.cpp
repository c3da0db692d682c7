// The ICU converter source of a table: its header, which host codes are
// round trips and which only convert to Unicode, what is left out, its name.
// (tests/icu_proof.py compiles real ones with makeconv and converts with uconv.)

#include "core/ucmexport.h"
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
    test::WriteFile(dir / "SITE.TBL", test::MakeTblFile({{0x4040, 0x8140},
                                                         {0x4F58, 0x8ABF},     // 漢
                                                         {0x4F59, 0x8ABF},     // 漢 again
                                                         {0x4142, 0x8ABF},     // 漢, before both in host order
                                                         {0x6941, 0xF040},     // user-defined
                                                         {0x6A41, 0x8ABE},     // a site's own kanji, 汗
                                                         {0x4145, 0x4142},     // two characters
                                                         {0x4146, 0x4100},     // 'A', as a single byte has it
                                                         {0x4144, 0x85A0},     // does not decode
                                                         {0x4147, 0x0041}}));  // no character
    HostCodeTable table;
    test::RecordingSink sink;
    ASSERT_EQ(table.LoadTblFile(dir / "SITE.TBL", 24000, dir / "temp.tbl", sink), LoadResult::Loaded);
    const std::vector<std::string> lines = Lines(UcmSource(table, "site-939"));

    const std::size_t charmap = Find(lines, "CHARMAP");
    ASSERT_LT(charmap, lines.size());
    const std::vector<std::string> header(lines.begin(), lines.begin() + static_cast<long>(charmap));
    for (const char* line : {"<code_set_name>               \"site-939\"", "<mb_cur_max>                  2",
                             "<mb_cur_min>                  1", "<uconv_class>                 \"EBCDIC_STATEFUL\"",
                             "<subchar>                     \\xFE\\xFE", "<icu:charsetFamily>           \"EBCDIC\""})
        EXPECT_LT(Find(header, line), header.size()) << line;
    EXPECT_EQ(lines.back(), "END CHARMAP");

    // In Unicode order; of several host codes the first is the round trip.
    const std::string expected[] = {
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
