// The three-way merge: the rule over every pair of sides (unchanged, changed,
// made undefined), the choices that resolve conflicts, and the merge planned
// over a session's table, whose bytes past the host codes stay ours's.

#include "core/review/threewaymerge.h"
#include "core/history/historyentry.h"
#include "core/session/tablesession.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using test::TempDir;

// The single-cell tests vary this one host code, whose base file holds kBasePc.
constexpr int kHost = 0x4F58;
constexpr int kBasePc = 0x8ABF;

// Host code bytes of a whole file, undefined (FCFC) but at `codes`.
std::vector<std::uint8_t> Bytes(const std::vector<std::pair<int, int>>& codes) {
    // Host codes not listed read FCFC in each file built here, so base, ours and theirs agree on
    // them and they add no cell to a merge.
    std::vector<std::uint8_t> bytes(kFileHostCodeBytes, 0xFC);
    for (const auto& [host, pc] : codes) {
        // The ordinal counts two-byte cells in file order, so twice the ordinal is the byte
        // offset. The high byte comes first: 0x8ABF is stored as 8A, then BF.
        const std::size_t at = static_cast<std::size_t>(FileOrdinalOfHostCode(host)) * 2;
        bytes[at] = static_cast<std::uint8_t>(pc >> 8);
        bytes[at + 1] = static_cast<std::uint8_t>(pc);
    }
    return bytes;
}

TEST(ThreeWayMerge, EachPairOfSides) {
    // What a side did: kept the base's code, changed it (ours and theirs to
    // different codes), or made it undefined (each with its own filler).
    enum Did { Kept, Changed, Undefined };
    // The replacement code and the filler are passed in per side, so two changes never agree by
    // accident: ours turns 8ABF into 889F or FCFC, theirs into 88A1 or FCFB.
    const auto code = [](Did did, int changedTo, int filler) {
        return did == Kept ? kBasePc : did == Changed ? changedTo : filler;
    };
    struct Case {
        Did ours, theirs;
        std::optional<MergeSide> side;  // none: no cell
        int result;
    };
    // A conflict's expected result is ours's code, the value it keeps until a choice is made.
    // Where both made the cell undefined, the result is likewise ours's filler, FCFC and not FCFB.
    const Case cases[] = {
        {Kept, Kept, std::nullopt, kBasePc},
        {Kept, Changed, MergeSide::Theirs, 0x88A1},
        {Kept, Undefined, MergeSide::Theirs, 0xFCFB},
        {Changed, Kept, MergeSide::Ours, 0x889F},
        {Changed, Changed, MergeSide::Conflict, 0x889F},
        {Changed, Undefined, MergeSide::Conflict, 0x889F},
        {Undefined, Kept, MergeSide::Ours, 0xFCFC},
        {Undefined, Changed, MergeSide::Conflict, 0xFCFC},
        {Undefined, Undefined, MergeSide::Both, 0xFCFC},  // fillers differ: still the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ours " << c.ours << ", theirs " << c.theirs);
        const int ours = code(c.ours, 0x889F, 0xFCFC), theirs = code(c.theirs, 0x88A1, 0xFCFB);
        const ThreeWayMerge merge =
            MergeHostCodes(Bytes({{kHost, kBasePc}}), Bytes({{kHost, ours}}), Bytes({{kHost, theirs}}));
        // This has to be an ASSERT, since the lines below read cells[0], which does not exist when
        // the vector is empty.
        ASSERT_EQ(merge.cells.size(), c.side ? 1u : 0u);
        if (!c.side) continue;
        // The last member is the choice taken. It is empty here because the merge was called
        // without choices.
        EXPECT_EQ(merge.cells[0], (MergedCell{kHost, kBasePc, ours, theirs, *c.side, c.result, std::nullopt}));
        // The four counters add up to one, so the single cell is counted under exactly one side.
        EXPECT_EQ(merge.fromOurs + merge.fromTheirs + merge.both + merge.conflicts, 1);
        EXPECT_EQ(merge.Unresolved(), *c.side == MergeSide::Conflict ? 1 : 0);
    }
    // Changed the same way on both sides: one of them, no conflict.
    const ThreeWayMerge same =
        MergeHostCodes(Bytes({{kHost, kBasePc}}), Bytes({{kHost, 0x889F}}), Bytes({{kHost, 0x889F}}));
    ASSERT_EQ(same.cells.size(), 1u);
    EXPECT_EQ(same.cells[0].side, MergeSide::Both);
    EXPECT_EQ(same.both, 1);
}

TEST(ThreeWayMerge, ChoicesResolveConflictsOwnFirst) {
    // Two conflicts, a change of ours and one of theirs, in file order.
    const auto base = Bytes({{0x4141, 0x8140}, {0x4260, 0x817C}, {0x4F58, 0x8ABF}, {0x7FFE, 0xFCFC}});
    // Against the base, ours alone changes 4141 (8140 to 8141), both change 4260 and 4F58 to
    // different codes, and theirs alone fills 7FFE, which was undefined.
    const auto ours = Bytes({{0x4141, 0x8141}, {0x4260, 0x88A0}, {0x4F58, 0x889F}, {0x7FFE, 0xFCFC}});
    const auto theirs = Bytes({{0x4141, 0x8140}, {0x4260, 0x88A1}, {0x4F58, 0x88A2}, {0x7FFE, 0x8ABF}});

    const ThreeWayMerge open = MergeHostCodes(base, ours, theirs);
    std::vector<int> hosts;
    for (const MergedCell& cell : open.cells) hosts.push_back(cell.hostCode);
    EXPECT_EQ(hosts, (std::vector<int>{0x4141, 0x4260, 0x4F58, 0x7FFE}));
    EXPECT_EQ(open.fromOurs, 1);
    EXPECT_EQ(open.fromTheirs, 1);
    EXPECT_EQ(open.conflicts, 2);
    EXPECT_EQ(open.resolved, 0);
    // Theirs's code is taken without a choice, because ours left 7FFE as the base had it.
    EXPECT_EQ(open.cells[3].result, 0x8ABF);

    struct Case {
        MergeChoices choices;
        int at4260, at4F58, resolved;
    };
    // The second member is the PC code for Take::Pc; the choices that name a side or the base
    // carry 0 there.
    const MergeChoice theirsChoice{MergeChoice::Take::Theirs, 0}, baseChoice{MergeChoice::Take::Base, 0},
        pc{MergeChoice::Take::Pc, 0x8140};
    // The first member holds choices by host code, the second an optional choice for the remaining
    // conflicts. In the second row 4260 goes back to the base's 817C, while 4F58 has no choice,
    // stays at ours's 889F and leaves the count at 1. In the last row a default MergeChoice takes
    // ours: the result 88A0 equals the unresolved one, yet the conflict counts as resolved.
    const Case cases[] = {
        {{{}, theirsChoice}, 0x88A1, 0x88A2, 2},
        {{{{0x4260, baseChoice}}, std::nullopt}, 0x817C, 0x889F, 1},
        {{{{0x4F58, pc}}, theirsChoice}, 0x88A1, 0x8140, 2},  // the host code's own choice wins
        {{{{0x4260, MergeChoice{}}}, std::nullopt}, 0x88A0, 0x889F, 1},
    };
    for (const Case& c : cases) {
        const ThreeWayMerge merge = MergeHostCodes(base, ours, theirs, c.choices);
        EXPECT_EQ(merge.cells[1].result, c.at4260);
        EXPECT_EQ(merge.cells[2].result, c.at4F58);
        EXPECT_EQ(merge.resolved, c.resolved);
        // The choice for the remaining conflicts is not reported as unused, although it passes
        // over 4141 and 7FFE, which are no conflicts.
        EXPECT_TRUE(merge.unusedChoices.empty());
    }
    // A choice for a host code that is no conflict is named.
    const ThreeWayMerge unused = MergeHostCodes(base, ours, theirs, {{{0x4141, theirsChoice}, {0x4260, pc}}, {}});
    // 4260 is a conflict, so its choice is used and does not appear here.
    EXPECT_EQ(unused.unusedChoices, std::vector<int>{0x4141});
}

TEST(ThreeWayMerge, ShortFilesHoldUndefinedCodes) {
    // Theirs ends before 4F58: there it holds nothing, as if undefined.
    auto theirs = Bytes({});
    // The extra byte leaves the first half of 4F58's cell in the file. Half a cell must count as
    // absent, not be read as a code.
    theirs.resize(static_cast<std::size_t>(FileOrdinalOfHostCode(0x4F58)) * 2 + 1);
    const ThreeWayMerge merge = MergeHostCodes(Bytes({{kHost, kBasePc}}), Bytes({{kHost, kBasePc}}), theirs);
    ASSERT_EQ(merge.cells.size(), 1u);
    EXPECT_EQ(merge.cells[0].side, MergeSide::Theirs);
    EXPECT_EQ(merge.cells[0].result, kUndefinedPcCode);
}

TEST(ThreeWayMerge, ResolutionsAreReadStrictly) {
    struct Case {
        const char* text;
        std::optional<MergeChoice> choice;  // none: refused
        int refusal = 0;
    };
    // FCFC is accepted, so a conflict can be resolved to undefined. The refusals keep two cases
    // apart: a malformed text, such as the three-digit 426, and a well-formed host code that the
    // file layout lacks, such as 4140, whatever follows the equals sign.
    const Case cases[] = {
        {"4260=ours", MergeChoice{MergeChoice::Take::Ours, 0}},
        {"4260=theirs", MergeChoice{MergeChoice::Take::Theirs, 0}},
        {"4260=base", MergeChoice{MergeChoice::Take::Base, 0}},
        {"4260=889F", MergeChoice{MergeChoice::Take::Pc, 0x889F}},
        {"4260=FCFC", MergeChoice{MergeChoice::Take::Pc, 0xFCFC}},
        {"4260", std::nullopt, IDS_MERGE_RESOLVE_BAD},
        {"4260=mine", std::nullopt, IDS_MERGE_RESOLVE_BAD},
        {"426=ours", std::nullopt, IDS_MERGE_RESOLVE_BAD},
        {"4140=ours", std::nullopt, IDS_HOST_CODE_NOT_IN_LAYOUT},
        {"4140=889F", std::nullopt, IDS_HOST_CODE_NOT_IN_LAYOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseMergeResolution(c.text);
        if (c.choice) {
            // The extra parentheses keep the comma in the template arguments from splitting the
            // macro's argument. The ASSERT comes first because std::get throws when the variant
            // holds the other type.
            ASSERT_TRUE((std::holds_alternative<std::pair<int, MergeChoice>>(parsed)));
            EXPECT_EQ((std::get<std::pair<int, MergeChoice>>(parsed)), (std::pair{0x4260, *c.choice}));
        } else {
            ASSERT_TRUE(std::holds_alternative<Message>(parsed));
            EXPECT_EQ(std::get<Message>(parsed).id, c.refusal);
        }
    }
    // The names are the same words and hex digits that ParseMergeResolution reads after the equals
    // sign.
    EXPECT_EQ(MergeChoiceName({MergeChoice::Take::Pc, 0x889F}), "889F");
    EXPECT_EQ(MergeChoiceName({MergeChoice::Take::Theirs, 0}), "theirs");
}

TEST(ThreeWayMerge, HistoryRecordsHowConflictsWereResolved) {
    HistoryEntry entry;
    entry.command = "--merge";
    entry.sha256Before = entry.sha256After = entry.previousLine = kNoPreviousLine;
    entry.changes = {{0x4260, 0x88A0, 0x88A1}};
    // Without resolutions the line has no such field: older lines read and chain as they did.
    const std::string plain = HistoryLine(entry);
    EXPECT_EQ(plain.find("resolved"), std::string::npos);
    // One entry for each form of the field: a side's name, a PC code and a conflict left open.
    entry.resolved = {{0x4260, "theirs"}, {0x4F58, "8140"}, {0x7FFE, "unresolved"}};
    const std::string line = HistoryLine(entry);
    // The searched text stops after the second resolution; the third is covered by the round trip
    // below.
    EXPECT_NE(line.find(R"("resolved":[{"host":"4260","took":"theirs"},{"host":"4F58","took":"8140"})"),
              std::string::npos)
        << line;
    EXPECT_EQ(ParseHistoryLine(line), entry);
    // The entry gained its resolutions after the plain line was made, so they are cleared again
    // for the comparison.
    auto withoutResolved = entry;
    withoutResolved.resolved.clear();
    EXPECT_EQ(ParseHistoryLine(plain), withoutResolved);
    // A resolution of another form is no entry.
    for (const char* bad : {R"("took":"mine")", R"("took":"81")", R"("took":3)"}) {
        std::string broken = line;
        // 15 is the length of the replaced text, quotes included. The rest of the line stays
        // valid, so the refusal comes from the new value alone: an unknown word, two hex digits
        // instead of four, or a number instead of a string.
        broken.replace(broken.find(R"("took":"theirs")"), 15, bad);
        EXPECT_FALSE(ParseHistoryLine(broken)) << broken;
    }
}

TEST(ThreeWayMerge, PlannedOverOursKeepsOursTail) {
    TempDir dir;
    const std::string old = test::ReadFile(VELMORA_SAMPLE);
    // Without bytes past the host codes the three tails would be empty, and the final comparison
    // could not tell whose was kept.
    ASSERT_GT(old.size(), static_cast<std::size_t>(kFileHostCodeBytes));
    // Each file's tail different: the merge keeps ours's.
    const auto withTail = [&](std::string file, char tail) {
        for (std::size_t i = kFileHostCodeBytes; i < file.size(); ++i) file[i] = tail;
        return file;
    };
    test::WriteFile(dir / "BASE.TBL", withTail(old, 'b'));
    test::WriteFile(dir / "OURS.TBL", withTail(test::WithCodes(old, {{0x4260, 0x88A0}}), 'o'));
    // 4260 differs on both sides and becomes the conflict; 7FFE is changed by theirs alone.
    test::WriteFile(dir / "THEIRS.TBL", withTail(test::WithCodes(old, {{0x4260, 0x88A1}, {0x7FFE, 0x8ABF}}), 't'));
    TableSession session(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    test::RecordingSink sink;
    ASSERT_EQ(session.Load(dir / "OURS.TBL", sink), LoadResult::Loaded);

    // A file that cannot be read gives no plan and a message in the sink. The session stays
    // usable, as the next plan shows.
    EXPECT_FALSE(session.PlanMerge(dir / "BASE.TBL", dir / "MISSING.TBL", {}, sink));
    EXPECT_FALSE(sink.messages.empty());

    const auto plan = session.PlanMerge(dir / "BASE.TBL", dir / "THEIRS.TBL", {}, sink);
    ASSERT_TRUE(plan);
    // The open conflict is not among the changes: it keeps 88A0, which the loaded table already
    // holds.
    EXPECT_EQ(plan->changes.cells, (std::vector<CellChange>{{0x7FFE, 0xFCFC, 0x8ABF}}));
    // The text up to the first line break is skipped. The row gives the host code, the PC codes of
    // base, ours and theirs, then their characters in the same order.
    EXPECT_EQ(plan->ConflictLines().substr(plan->ConflictLines().find('\n') + 1),
              "4260\t817C\t88A0\t88A1\t－\t唖\t娃\n");
    // The leading line break ties the match to the start of a row. The characters of base and ours
    // are empty because FCFC has none.
    EXPECT_NE(plan->Diff3Lines().find("\n7FFE\ttheirs\tFCFC\tFCFC\t8ABF\t\t\t漢\n"), std::string::npos);
    ASSERT_TRUE(plan->ConflictsLeft());

    session.ApplyChanges(plan->changes);
    ASSERT_FALSE(session.Save(dir / "OUT.TBL"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files, as
    // EXPECT_EQ would.
    EXPECT_TRUE(test::ReadFile(dir / "OUT.TBL") ==
                withTail(test::WithCodes(old, {{0x4260, 0x88A0}, {0x7FFE, 0x8ABF}}), 'o'));
}

}  // namespace
}  // namespace velmora
