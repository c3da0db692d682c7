// The host code page: its names, and the standard mapping the window and
// --diff compare with, named after it in the strip and the printed header.

#include "core/codes/hostcodepage.h"
#include "core/review/standardmapping.h"
#include "core/session/tablesession.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(HostCodePage, NamesAndNumbers) {
    struct Case {
        const char* text;
        std::optional<HostCodePage> page;
    };
    const Case cases[] = {
        {"930", HostCodePage::Ibm930},
        {"939", HostCodePage::Ibm939},
        {"1390", HostCodePage::Ibm1390},
        {"1399", HostCodePage::Ibm1399},
        {"37", std::nullopt},
        {"0939", std::nullopt},
        {"IBM930", std::nullopt},
        {"", std::nullopt},
        {"930 ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHostCodePage(c.text), c.page) << c.text;
    EXPECT_STREQ(IconvName(HostCodePage::Ibm1390), "IBM1390");
    EXPECT_STREQ(IcuName(HostCodePage::Ibm930), "ibm-930");
    EXPECT_EQ(CodePageNumber(HostCodePage::Ibm1399), 1399);
}

// Each code page's standard mapping is built from ICU's converter of it, once;
// a session compares with that of its code page, named after it.
TEST(HostCodePage, TheStandardMappingOfEachCodePage) {
    for (const HostCodePage page : kHostCodePages) {
        const HostCodeTable& standard = StandardMapping(page);
        ASSERT_TRUE(standard.HasTable()) << IcuName(page);
        EXPECT_EQ(&standard, &StandardMapping(page));
        EXPECT_TRUE(standard.IsFileHostCodeDefined(0x4F58)) << IcuName(page);  // 漢
    }
    EXPECT_EQ(&StandardMapping(), &StandardMapping(HostCodePage::Ibm939));
    EXPECT_NE(&StandardMapping(HostCodePage::Ibm930), &StandardMapping(HostCodePage::Ibm939));

    test::TempDir dir;
    test::WriteFile(dir / "Velmora.INI", "[Settings]\nHostCodePage=930\n");
    TableSession session(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    test::RecordingSink sink;
    ASSERT_EQ(session.Load(VELMORA_SAMPLE, sink), LoadResult::Loaded);
    EXPECT_EQ(session.CodePage(), HostCodePage::Ibm930);
    ASSERT_TRUE(session.CompareWithStandard(sink));
    EXPECT_EQ(session.Reference(), &StandardMapping(HostCodePage::Ibm930));
    EXPECT_EQ(session.Comparison().ReferenceName(), "標準ﾏｯﾋﾟﾝｸﾞ（IBM930→CP932）");
    session.SetCodePage(HostCodePage::Ibm1399);
    ASSERT_TRUE(session.CompareWithStandard(sink));
    EXPECT_EQ(session.Comparison().ReferenceName(), "標準ﾏｯﾋﾟﾝｸﾞ（IBM1399→CP932）");
    session.SetCodePage(HostCodePage::Ibm939);
    ASSERT_TRUE(session.CompareWithStandard(sink));
    EXPECT_EQ(session.Comparison().ReferenceName(), "標準ﾏｯﾋﾟﾝｸﾞ（IBM939→CP932）");
}

}  // namespace
}  // namespace velmora
