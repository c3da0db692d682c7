// The check as a gate: the accepted findings' lines read and matched, the
// stale ones, the kinds asked for, no-glyph only in the user-defined areas,
// and the free codes of those areas.

#include "core/review/acceptlist.h"
#include "core/review/freecodes.h"
#include "core/session/tablesession.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <variant>

namespace velmora {
namespace {

using test::TempDir;

std::vector<AcceptedLine> Read(std::string_view text) {
    auto read = ReadAcceptLines(text);
    if (const auto* bad = std::get_if<Message>(&read)) {
        ADD_FAILURE() << TableSession::TerminalText(*bad) << "\n" << text;
        return {};
    }
    return std::get<std::vector<AcceptedLine>>(read);
}

std::string Bad(std::string_view text) {
    auto read = ReadAcceptLines(text);
    const auto* bad = std::get_if<Message>(&read);
    return bad ? TableSession::TerminalText(*bad) : std::string("(read)");
}

TEST(AcceptList, ReadsCheckOutputWithCommentsBlankLinesAndAnyRest) {
    const auto lines = Read(
        "\xEF\xBB\xBF# accepted by the site\n"
        "4867\tduplicate\t889F\t亜\tanything at all \\x01\r\n"
        "\n"
        "   \t \n"
        "  # indented comment\n"
        "7ffe\tuser-area\n"
        "6941\tno-glyph\tF040\t\xFF\xFE\taccepted");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, 2);
    EXPECT_EQ(lines[0].hostCode, 0x4867);
    EXPECT_EQ(lines[0].kind, FindingKind::Duplicate);
    EXPECT_EQ(lines[1].line, 6);
    EXPECT_EQ(lines[1].hostCode, 0x7FFE);
    EXPECT_EQ(lines[1].kind, FindingKind::UserArea);
    EXPECT_EQ(lines[2].kind, FindingKind::NoGlyph);
}

TEST(AcceptList, ABadLineIsNamedAndNothingIsRead) {
    const struct {
        std::string text;
        std::string said;  // in the message
    } cases[] = {
        {"4867\tduplicate\n4867 duplicate\n", "2行目"},           // no tab
        {"4867\n", "1行目"},                                      // no kind
        {"#\n486\tduplicate\n", "2行目"},                         // three digits
        {"486G\tduplicate\n", "1行目"},                           // no hex
        {"8041\tduplicate\n", "8041"},                            // no host code of the file
        {"4867\tDuplicate\n", "Duplicate"},                       // kinds are as --check writes them
        {"4867\tdup\x1b[2J\n", "dup\\x1B[2J"},                    // a control is escaped
        {"4867\tduplicate\n" + std::string(5000, '#'), "2行目"},  // too long, comment or not
    };
    for (const auto& c : cases) {
        const std::string said = Bad(c.text);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    }
    EXPECT_NE(Bad(std::string(kMaxAcceptSize + 1, '\n')), "(read)");
}

TEST(AcceptList, AcceptedFindingsStaleLinesAndTheKindsChecked) {
    const std::vector<Finding> findings = {{0x4867, FindingKind::Duplicate, 0x889F},
                                           {0x4F58, FindingKind::Duplicate, 0x889F},
                                           {0x7FFE, FindingKind::Duplicate, 0x889F},
                                           {0x7FFE, FindingKind::UserArea, 0x889F}};
    const auto lines = Read(
        "4867\tduplicate\n"
        "7FFE\tuser-area\n"
        "4F58\tuser-area\n"   // stale: 4F58's finding is a duplicate
        "6941\tno-glyph\n");  // stale unless no-glyph is not checked
    AcceptMatch match = MatchAccepted(findings, lines);
    EXPECT_EQ(match.accepted, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(match.open, 2u);
    ASSERT_EQ(match.stale.size(), 2u);
    EXPECT_EQ(match.stale[0].line, 3);
    EXPECT_EQ(match.stale[1].line, 4);
    EXPECT_FALSE(match.Passes());
    EXPECT_NE(TableSession::TerminalText(StaleLineMessage("S.TBL.accept", match.stale[0]))
                  .find("S.TBL.accept: 3行目 (4F58 user-area)"),
              std::string::npos);

    // Only duplicates checked: the lines of other kinds are neither matched nor stale.
    const std::vector<Finding> duplicates(findings.begin(), findings.begin() + 3);
    match = MatchAccepted(duplicates, Read("4867\tduplicate\n4F58\tduplicate\n7FFE\tduplicate\n6941\tno-glyph\n"),
                          {FindingKind::Duplicate});
    EXPECT_TRUE(match.Passes());
    EXPECT_TRUE(MatchAccepted({}, {}).Passes());
}

struct Site {
    explicit Site(const std::string& ini = "") {
        if (!ini.empty()) test::WriteFile(dir / "Velmora.INI", ini);
        session.emplace(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    }
    void Load(const std::string& bytes) {
        test::WriteFile(dir / "SITE.TBL", bytes);
        ASSERT_EQ(session->Load(dir / "SITE.TBL", sink), LoadResult::Loaded);
    }
    std::vector<std::string> Lines(const CheckOutcome& outcome) const {
        std::vector<std::string> lines;
        for (const Finding& f : outcome.findings)
            lines.push_back(HostCodeText(f.hostCode) + ' ' + FindingKindName(f.kind));
        return lines;
    }

    TempDir dir;
    test::RecordingSink sink;
    std::optional<TableSession> session;
};

TEST(CheckGate, NoGlyphOnlyWhereBothUserDefinedAreasMeet) {
    Site site(std::string("[Settings]\nEudcFontFile=") + VELMORA_EUDC_FIXTURE + "\n");
    // U+E002 and U+E003 are in no font: at 6943 both areas meet; 4143 is a standard host
    // code (its user-area finding says enough), 7FFE holds a standard character.
    site.Load(test::MakeTblFile({{0x6941, 0xF040}, {0x6943, 0xF042}, {0x4143, 0xF043}, {0x7FFE, 0x889F}}));
    EXPECT_EQ(site.Lines(site.session->Check()),
              (std::vector<std::string>{"4143 user-area", "6943 no-glyph", "7FFE user-area"}));
    EXPECT_EQ(site.Lines(site.session->Check({FindingKind::NoGlyph})), (std::vector<std::string>{"6943 no-glyph"}));
    EXPECT_EQ(site.Lines(site.session->Check({FindingKind::UserArea, FindingKind::Duplicate})),
              (std::vector<std::string>{"4143 user-area", "7FFE user-area"}));
}

TEST(CheckGate, KindsWithoutNoGlyphDoNotReadTheFont) {
    Site site("[Settings]\nEudcFontFile=/nonexistent/font.ttf\n");
    site.Load(test::MakeTblFile({{0x4867, 0x889F}, {0x4F58, 0x889F}}));
    EXPECT_TRUE(site.session->Check().problem);
    EXPECT_TRUE(site.session->Check({FindingKind::NoGlyph}).problem);
    const CheckOutcome duplicates = site.session->Check({FindingKind::Duplicate});
    EXPECT_FALSE(duplicates.problem);
    EXPECT_EQ(site.Lines(duplicates), (std::vector<std::string>{"4867 duplicate", "4F58 duplicate"}));
}

TEST(CheckGate, GateLinesLeaveOutOrMarkTheAccepted) {
    Site site;
    site.Load(test::MakeTblFile({{0x4867, 0x889F}, {0x4F58, 0x889F}}));
    const CheckOutcome outcome = site.session->Check();
    const AcceptMatch match = MatchAccepted(outcome.findings, Read("4867\tduplicate\n"));
    const std::string open = "4F58\tduplicate\t889F\t亜\tPCｺｰﾄﾞからの変換先は4867（同じPCｺｰﾄﾞのﾎｽﾄｺｰﾄﾞが他に1件）\n";
    EXPECT_EQ(site.session->GateLines(outcome.findings, match, false), open);
    const std::string all = site.session->GateLines(outcome.findings, match, true);
    EXPECT_EQ(all,
              "4867\tduplicate\t889F\t亜\tPCｺｰﾄﾞからの変換先は4867（同じPCｺｰﾄﾞのﾎｽﾄｺｰﾄﾞが他に1件）\taccepted\n" + open);
    // --all's output is an accepted findings' file itself.
    EXPECT_TRUE(MatchAccepted(outcome.findings, Read(all)).Passes());
}

// The window's accept: the lines of the findings chosen appended to the file
// beside the table, what it held kept (its CR LF, a last line without a
// break), a finding it already accepts not written twice; a file that does not
// read is left as it is.
TEST(CheckGate, AcceptingFindingsKeepsTheFileAndAddsTheirLines) {
    Site site;
    site.Load(test::MakeTblFile({{0x4867, 0x889F}, {0x4F58, 0x889F}, {0x5041, 0x889F}}));
    const std::vector<Finding> findings = site.session->Check().findings;
    ASSERT_EQ(findings.size(), 3u);
    const std::string accept = site.dir / "SITE.TBL.accept";
    ASSERT_EQ(site.session->AcceptFile(), accept);
    EXPECT_EQ(site.session->AcceptedFindings(findings), std::vector<bool>(3, false));

    // No file yet: made with the two lines.
    ASSERT_FALSE(site.session->AcceptFindings({findings[0], findings[2]}));
    const std::string first = FindingLine(site.session->Table(), findings[0]);
    const std::string third = FindingLine(site.session->Table(), findings[2]);
    EXPECT_EQ(test::ReadFile(accept), first + third);
    EXPECT_EQ(site.session->AcceptedFindings(findings), (std::vector<bool>{true, false, true}));

    // A file with a comment, CR LF and no last break: kept, the held finding not repeated.
    test::WriteFile(accept, "# site\r\n4867\tduplicate");
    ASSERT_FALSE(site.session->AcceptFindings(findings));
    const std::string second = FindingLine(site.session->Table(), findings[1]);
    const auto crlf = [](const std::string& line) { return line.substr(0, line.size() - 1) + "\r\n"; };
    EXPECT_EQ(test::ReadFile(accept), "# site\r\n4867\tduplicate\r\n" + crlf(second) + crlf(third));
    EXPECT_EQ(site.session->AcceptedFindings(findings), std::vector<bool>(3, true));

    // A bad file says so and stays.
    test::WriteFile(accept, "4867 duplicate\n");
    EXPECT_TRUE(site.session->AcceptFindings(findings));
    EXPECT_EQ(test::ReadFile(accept), "4867 duplicate\n");
}

// A table without a file has no accept file to write.
TEST(CheckGate, AnUntitledTableHasNoAcceptFile) {
    Site site;
    EXPECT_FALSE(site.session->AcceptFile());
    EXPECT_TRUE(site.session->AcceptFindings({}));
}

TEST(FreeCodes, TheHolesOfBothUserDefinedAreas) {
    // Every host code defined (8140) but three of the host's user area; the
    // PC's user area taken but for F040's neighbours and a whole lead byte.
    std::vector<std::pair<int, int>> codes;
    std::vector<int> pcs;
    for (int pc = 0xF040; pc <= 0xF9FC; ++pc)
        if (const int trail = pc & 0xFF; trail >= 0x40 && trail <= 0xFC && trail != 0x7F) pcs.push_back(pc);
    std::size_t next = 0;
    for (int i = 0; i < kFileHostCodeCount; ++i) {
        const int host = FileHostCodeAt(i);
        if (host == 0x6941 || host == 0x6A80 || host == 0x7FFE) continue;
        int pc = 0x8140;
        while (next < pcs.size() && (pcs[next] == 0xF041 || pcs[next] == 0xF7FC || pcs[next] >> 8 == 0xF9)) ++next;
        if (IsUserDefinedHostCode(host) && next < pcs.size()) pc = pcs[next++];
        codes.emplace_back(host, pc);
    }
    TempDir dir;
    const FreeCodes free = FindFreeCodes(test::LoadTableFile(dir, test::MakeTblFile(codes)));
    EXPECT_EQ(free.hostCodes, (std::vector<int>{0x6941, 0x6A80, 0x7FFE}));
    std::vector<int> pcFree = {0xF041, 0xF7FC};
    for (int trail = 0x40; trail <= 0xFC; ++trail)
        if (trail != 0x7F) pcFree.push_back(0xF900 | trail);
    EXPECT_EQ(free.pcCodes, pcFree);
    const std::string lines = FreeCodeLines(free);
    EXPECT_EQ(lines.substr(0, lines.find("6A80")), "# ﾎｽﾄのﾕｰｻﾞｰ定義域 (6941-7FFE) の未定義のﾎｽﾄｺｰﾄﾞ: 3件\n6941\n");
    EXPECT_NE(
        lines.find("7FFE\n# PCのﾕｰｻﾞｰ定義域 (F040-F9FC) のどのﾎｽﾄｺｰﾄﾞも使っていないPCｺｰﾄﾞ: 190件\nF041\nF7FC\nF940\n"),
        std::string::npos);
}

}  // namespace
}  // namespace velmora
