// Editing a loaded table and saving it: what an edit reaches, the bytes a
// save writes (every byte not edited exactly as it was), the backup, a file
// changed by someone else, and the writer's refusals.

#include "core/codes/pccode.h"
#include "core/session/tablesession.h"
#include "core/table/tablesave.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <random>

namespace velmora {
namespace {

using test::TempDir;

// 24000 bytes of anything: control bytes, zeros, fillers, lone lead bytes, a tail.
std::string HostileTable() {
    // The seed is fixed and the C++ standard lays down this engine's sequence, so every run gets
    // the same bytes and a failure can be repeated.
    std::mt19937 random(23);
    std::string bytes(24000, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A folder with the program's settings (`ini`) and a session over it.
struct Site {
    // The settings file has to be on disk before Settings::Load reads it, so the session is an
    // optional that the body fills in after the write.
    explicit Site(const std::string& ini = "") {
        if (!ini.empty()) test::WriteFile(dir / "Velmora.INI", ini);
        session.emplace(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    }
    // A failed ASSERT_EQ returns from this function only: the test is marked as failed, but its
    // body goes on after the call.
    void Load(const std::string& bytes, const std::string& name = "SITE.TBL") {
        test::WriteFile(dir / name, bytes);
        ASSERT_EQ(session->Load(dir / name, sink), LoadResult::Loaded);
    }

    // Members are destroyed in reverse order, so the session goes while its folder and sink still
    // exist. Keep it last.
    TempDir dir;
    test::RecordingSink sink;
    std::optional<TableSession> session;
};

// Tests use the inherited site directly. Those that need other settings, or a fresh start for each
// case, make further Sites, each with a folder of its own.
class Editing : public ::testing::Test, public Site {};

TEST_F(Editing, AnEditIsSeenBySearchesComparisonAndExportAtOnce) {
    Load(test::ReadFile(VELMORA_SAMPLE));
    ASSERT_TRUE(session->CompareWithStandard(sink));
    // SetPcCode, Export and Save return a refusal, so false means success. CompareWithStandard,
    // Import and LoadImported are the other way round: true means success.
    EXPECT_FALSE(session->SetPcCode(0x4F58, 0x889F));
    EXPECT_FALSE(session->SetPcCode(0x7FFE, 0x8ABF));  // beyond the grid
    EXPECT_EQ(session->PcCodeOf(0x4F58), 0x889F);
    EXPECT_EQ(session->Table().LeadByte(HostCodeToIndex(0x4F58)), 0x88);  // the grid's cell too
    // 4867 has 亜 in the sample and 4F58 has just gained it. 4F58 was 漢 until the edit, so the next
    // search finds only 7FFE.
    EXPECT_EQ(session->FindAll(ParseSearchText("亜")), (std::vector<int>{0x4867, 0x4F58}));
    EXPECT_EQ(session->FindAll(ParseSearchText("漢")), (std::vector<int>{0x7FFE}));
    // The comparison was asked for once, before the edits, so it has to follow each SetPcCode by
    // itself.
    EXPECT_EQ(session->Comparison().Differences(), (std::vector<int>{0x4F58, 0x7FFE}));
    EXPECT_EQ(session->EditedHostCodes(), (std::vector<int>{0x4F58, 0x7FFE}));
    ASSERT_FALSE(session->Export(dir / "out.csv", ExportFormat::Csv, false));
    // The leading line break ties the match to the start of a row, so the same text further along
    // a line would not pass.
    EXPECT_NE(test::ReadFile(dir / "out.csv").find("\r\n4F58,889F,U+4E9C,亜,"), std::string::npos);

    // Back to what the file holds: nothing edited any more.
    EXPECT_FALSE(session->SetPcCode(0x4F58, 0x8ABF));
    EXPECT_FALSE(session->SetPcCode(0x7FFE, kUndefinedPcCode));
    // Edited is judged by value against the file, not by the number of edits: four calls were
    // made, and nothing is left to save.
    EXPECT_FALSE(session->IsEdited());
    EXPECT_TRUE(session->Comparison().Differences().empty());
}

TEST_F(Editing, RefusedEditsChangeNothing) {
    // A file of 20000 bytes holds host codes up to 0x6C0B only.
    Site small("[Settings]\nHostCodeTblFileSize=20000\n");
    // The text is cut to the size the settings name. 7FFE is the last of the 11971 host codes, so
    // its pair starts at byte 23940, past the 20000 this file has.
    small.Load(test::ReadFile(VELMORA_SAMPLE).substr(0, 20000));
    struct Case {
        int host, pc, message;
    };
    const Case cases[] = {
        {0x7FFE, 0x889F, IDS_GOTO_NOT_IN_FILE},  // past the file's end
        {0x4F58, 0x8100, IDS_PC_CODE_BAD},       // trail byte
        {0x4F58, 0x4142, IDS_PC_CODE_BAD},       // no lead byte
        {0x4F58, 0x8540, IDS_PC_CODE_BAD},       // no character there
        {0x4F58, 0xFCFB, IDS_PC_CODE_BAD},       // undefined is FCFC
    };
    for (const Case& c : cases) {
        const auto refused = small.session->SetPcCode(c.host, c.pc);
        ASSERT_TRUE(refused) << std::hex << c.host << " " << c.pc;
        EXPECT_EQ(refused->id, c.message);
    }
    EXPECT_FALSE(small.session->IsEdited());
}

TEST_F(Editing, SaveChangesOnlyTheEditedPairs) {
    const std::string original = HostileTable();
    Load(original);
    // The first pair of the file, one inside the grid, the first code past the grid and the last
    // code of all. The host codes take 2 * 11971 = 23942 bytes, which leaves a tail of 58 that no
    // edit reaches.
    const std::vector<std::pair<int, int>> edits = {
        {0x4040, 0x8140}, {0x4F58, 0x889F}, {0x72EA, 0xF040}, {0x7FFE, kUndefinedPcCode}};
    for (const auto& [host, pc] : edits) ASSERT_FALSE(session->SetPcCode(host, pc));
    ASSERT_FALSE(session->Save(dir / "NEW.TBL"));
    const std::string saved = test::ReadFile(dir / "NEW.TBL");
    EXPECT_EQ(saved, test::WithCodes(original, edits));  // the tail and every malformed cell as they were
    // The table's file is the new one now, as saved; the old one is untouched.
    EXPECT_EQ(session->Table().TblFilePath(), dir / "NEW.TBL");
    EXPECT_FALSE(session->IsEdited());
    EXPECT_FALSE(session->FileChangedOnDisk());
    EXPECT_EQ(test::ReadFile(dir / "SITE.TBL"), original);
    EXPECT_FALSE(test::Names(dir).count("NEW.TBL~"));  // a file this run made needs no copy
}

TEST_F(Editing, SavingOverTheFileKeepsTheOldOneOnceARun) {
    const std::string original = test::ReadFile(VELMORA_SAMPLE);
    Load(original);
    ::chmod((dir / "SITE.TBL").c_str(), 0640);
    ASSERT_FALSE(session->SetPcCode(0x4F58, 0x889F));
    ASSERT_FALSE(session->Save(dir / "SITE.TBL"));
    const std::string first = test::WithCodes(original, {{0x4F58, 0x889F}});
    EXPECT_EQ(test::ReadFile(dir / "SITE.TBL"), first);
    // The mask keeps the permission bits and drops the file type, which st_mode also carries.
    EXPECT_EQ(test::Stat(dir / "SITE.TBL").st_mode & 0777, 0640u);
    EXPECT_EQ(test::ReadFile(dir / "SITE.TBL~"), original);
    // A second edit and save in the same run: a backup taken at every save would now replace the
    // original with the first save's result.
    ASSERT_FALSE(session->SetPcCode(0x4F59, 0x889F));
    ASSERT_FALSE(session->Save(dir / "SITE.TBL"));
    EXPECT_EQ(test::ReadFile(dir / "SITE.TBL~"), original);  // not the first save's result

    Site noBackup("[Settings]\nKeepBackup=0\n");
    noBackup.Load(original);
    ASSERT_FALSE(noBackup.session->SetPcCode(0x4F58, 0x889F));
    ASSERT_FALSE(noBackup.session->Save(noBackup.dir / "SITE.TBL"));
    EXPECT_EQ(test::Names(noBackup.dir).count("SITE.TBL~"), 0u);
}

TEST_F(Editing, AFileChangedSinceTheLoadIsToldAndAHardLinkedOneIsRefused) {
    const std::string original = test::ReadFile(VELMORA_SAMPLE);
    Load(original);
    EXPECT_FALSE(session->FileChangedOnDisk());
    ::utimensat(AT_FDCWD, (dir / "SITE.TBL").c_str(), nullptr, 0);  // only touched
    EXPECT_FALSE(session->FileChangedOnDisk());
    // One pair differs and the length stays the same, so the size cannot give the change away.
    test::WriteFile(dir / "SITE.TBL", test::WithCodes(original, {{0x4141, 0x8140}}));
    EXPECT_TRUE(session->FileChangedOnDisk());
    ::unlink((dir / "SITE.TBL").c_str());
    EXPECT_TRUE(session->FileChangedOnDisk());

    Load(original, "LINKED.TBL");
    // From here on two names lead to one file, and the save is refused with its contents left
    // alone.
    ASSERT_EQ(::link((dir / "LINKED.TBL").c_str(), (dir / "OTHER-NAME.TBL").c_str()), 0);
    ASSERT_FALSE(session->SetPcCode(0x4F58, 0x889F));
    const auto refused = session->Save(dir / "LINKED.TBL");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->id, IDS_TBL_SAVE_FAILED);
    EXPECT_EQ(test::ReadFile(dir / "LINKED.TBL"), original);
    EXPECT_TRUE(session->IsEdited());  // nothing saved: the edit is still to be saved
}

TEST_F(Editing, TheBackupReplacesWhatHasItsNameAndTakesTheTablesModeAndOwner) {
    // Someone else's names in a folder anyone may write: a link to a private
    // file, and a file of theirs; neither is written through or kept.
    ASSERT_EQ(::chmod(dir.dir().c_str(), 0777), 0);
    const std::string original = HostileTable();
    test::WriteFile(dir / "PRIVATE", "root's own\n");
    ASSERT_EQ(::chmod((dir / "PRIVATE").c_str(), 0600), 0);
    // Giving a file to another user needs root, so the owner steps and checks run only then. The
    // modes, the contents and the fate of the link are checked for any user.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* planted;
        bool link;
        unsigned tableOwner;  // root only: the table belongs to this user
    };
    for (const Case& c : {Case{"a link", true, 0}, Case{"a file of another user", false, 65534},
                          Case{"a link, the table another user's", true, 65534}}) {
        // Each round has a new folder and a new session, since a session keeps a backup only once.
        // PRIVATE lies in the fixture's folder and serves all rounds.
        Site site;
        site.Load(original);
        const std::string table = site.dir / "SITE.TBL", backup = table + "~";
        ASSERT_EQ(::chmod(site.dir.dir().c_str(), 0777), 0);
        ASSERT_EQ(::chmod(table.c_str(), 0640), 0);
        if (c.link) {
            ASSERT_EQ(::symlink((dir / "PRIVATE").c_str(), backup.c_str()), 0);
        } else {
            test::WriteFile(backup, "theirs\n");
            ::chmod(backup.c_str(), 0666);
        }
        if (root) {
            ASSERT_EQ(::chown(table.c_str(), c.tableOwner, c.tableOwner), 0);
            if (!c.link) {
                ASSERT_EQ(::chown(backup.c_str(), 4242, 4242), 0);
            }
        }
        ASSERT_FALSE(site.session->SetPcCode(0x4F58, 0x889F));
        ASSERT_FALSE(site.session->Save(table)) << c.planted;
        EXPECT_EQ(test::ReadFile(dir / "PRIVATE"), "root's own\n") << c.planted;
        EXPECT_EQ(test::ReadFile(table), test::WithCodes(original, {{0x4F58, 0x889F}})) << c.planted;
        struct stat kept {};
        // lstat looks at the name itself. stat would follow a link left in place and report the
        // regular file behind it.
        ASSERT_EQ(::lstat(backup.c_str(), &kept), 0);
        EXPECT_TRUE(S_ISREG(kept.st_mode)) << c.planted;
        // 0640 is the table's mode. 0666 would come from the planted file and 0600 from PRIVATE.
        EXPECT_EQ(kept.st_mode & 0777, 0640u) << c.planted;
        EXPECT_EQ(test::ReadFile(backup), original) << c.planted;
        if (root) {
            EXPECT_EQ(kept.st_uid, c.tableOwner) << c.planted;
            EXPECT_EQ(kept.st_gid, c.tableOwner) << c.planted;
        }
    }
    // The skip comes last, so every check that works without root has run by now, and the result
    // still shows that the owners went untested.
    if (!root) GTEST_SKIP() << "the owners were not changed: that needs root";
}

TEST_F(Editing, ASaveThatWritesNothingLeavesNoBackup) {
    const std::string original = test::ReadFile(VELMORA_SAMPLE);
    struct Case {
        const char* what;
        std::function<void(const std::string& table)> make;
    };
    // Mode 0444 does not keep root from writing, so under root the refusal cannot rest on the
    // system's own permission check.
    const Case cases[] = {
        {"read-only", [](const std::string& table) { ::chmod(table.c_str(), 0444); }},
        {"hard-linked", [](const std::string& table) { ::link(table.c_str(), (table + ".other").c_str()); }},
    };
    for (const Case& c : cases) {
        Site site;
        site.Load(original);
        const std::string table = site.dir / "SITE.TBL";
        // Done after the load, so only the save meets the changed file.
        c.make(table);
        ASSERT_FALSE(site.session->SetPcCode(0x4F58, 0x889F));
        const auto refused = site.session->Save(table);
        ASSERT_TRUE(refused) << c.what;
        EXPECT_EQ(refused->id, IDS_TBL_SAVE_FAILED) << c.what;
        EXPECT_EQ(test::ReadFile(table), original) << c.what;
        EXPECT_FALSE(test::Names(site.dir).count("SITE.TBL~")) << c.what;
        // Once it may be written, the save keeps the copy after all.
        ::chmod(table.c_str(), 0644);
        ::unlink((table + ".other").c_str());
        // Both calls above run in both cases, and unlink simply fails where no second name was
        // made. The edit outlived the refusal, so the save can be repeated, and the failed try did
        // not use up the run's one backup.
        ASSERT_FALSE(site.session->Save(table)) << c.what;
        EXPECT_EQ(test::ReadFile(table + "~"), original) << c.what;
    }
}

TEST_F(Editing, TheTableIsHeldWholeSoItSavesWhenItsFileIsGone) {
    const std::string original = HostileTable();  // bytes past the host codes too
    const std::string edited = test::WithCodes(original, {{0x4F58, 0x889F}});
    struct Case {
        const char* what;
        const char* target;
    };
    for (const Case& c : {Case{"removed, saved over", "SITE.TBL"}, Case{"moved, saved elsewhere", "NEW.TBL"}}) {
        Site site;
        site.Load(original);
        const std::string table = site.dir / "SITE.TBL";
        ASSERT_FALSE(site.session->SetPcCode(0x4F58, 0x889F));
        // The session still knows the table by its old path and is not told of the new one, so the
        // bytes it saves can only come from memory.
        ASSERT_EQ(::rename(table.c_str(), (site.dir / "MOVED.TBL").c_str()), 0);
        const SavePlan over = site.session->PlanSave(table);
        EXPECT_TRUE(over.fileGone) << c.what;
        ASSERT_TRUE(over.FileGoneQuestion()) << c.what;
        EXPECT_EQ(over.FileGoneQuestion()->id, IDS_TBL_GONE_SAVE_AS) << c.what;
        EXPECT_EQ(over.backup, "") << c.what;  // nothing there to keep
        // NEW.TBL does not exist either, but it is not the file the table came from, so it does
        // not count as gone.
        EXPECT_FALSE(site.session->PlanSave(site.dir / "NEW.TBL").fileGone) << c.what;

        ASSERT_FALSE(site.session->Save(site.dir / c.target)) << c.what;
        EXPECT_TRUE(test::ReadFile(site.dir / c.target) == edited) << c.what;
        EXPECT_FALSE(site.session->IsEdited()) << c.what;
        // What was just written is the new state to compare with, so the loss of the old file no
        // longer counts as a change.
        EXPECT_FALSE(site.session->FileChangedOnDisk()) << c.what;
        EXPECT_TRUE(test::ReadFile(site.dir / "MOVED.TBL") == original) << c.what;
        EXPECT_FALSE(test::Names(site.dir).count(std::string(c.target) + "~")) << c.what;
    }
}

TEST_F(Editing, AnImportOverItsBaseKeepsTheBaseAsABackup) {
    const std::string original = test::ReadFile(VELMORA_SAMPLE);
    test::WriteFile(dir / "BASE.TBL", original);
    test::WriteFile(dir / "in.csv", "host,pc\n4F58,889F\n");
    // The import starts from the base's bytes and replaces only the codes the CSV lists, here the
    // one pair of 4F58.
    ASSERT_TRUE(session->Import(dir / "in.csv", ImportFormat::Csv, dir / "BASE.TBL", sink)) << sink.LastText();
    // The plan names a backup before anything is written: BASE.TBL exists and is not this run's
    // work, while OTHER.TBL does not exist and leaves nothing to keep.
    EXPECT_EQ(session->PlanSave(dir / "BASE.TBL").backup, dir / "BASE.TBL~");
    EXPECT_EQ(session->PlanSave(dir / "OTHER.TBL").backup, "");
    ASSERT_FALSE(session->Save(dir / "BASE.TBL"));
    EXPECT_TRUE(test::ReadFile(dir / "BASE.TBL") == test::WithCodes(original, {{0x4F58, 0x889F}}));
    EXPECT_TRUE(test::ReadFile(dir / "BASE.TBL~") == original);
}

TEST_F(Editing, AnImportHasNoFileUntilSavedAndKeepsEveryByte) {
    const std::string bytes = HostileTable();
    ASSERT_TRUE(session->LoadImported(bytes));
    // No file holds these bytes yet, so the table counts as edited before the first SetPcCode.
    EXPECT_TRUE(session->IsEdited());
    EXPECT_EQ(session->Table().TblFilePath(), "");
    EXPECT_FALSE(session->SetPcCode(0x7FFE, 0x889F));
    ASSERT_FALSE(session->Save(dir / "IMPORTED.TBL"));
    EXPECT_TRUE(test::ReadFile(dir / "IMPORTED.TBL") == test::WithCodes(bytes, {{0x7FFE, 0x889F}}));
    EXPECT_EQ(session->Table().TblFilePath(), dir / "IMPORTED.TBL");
    EXPECT_FALSE(session->IsEdited());
    EXPECT_FALSE(session->FileChangedOnDisk());
    // Five bytes are too few for a table, and the import is refused.
    EXPECT_FALSE(session->LoadImported("short"));
}

TEST(CheckingASite, UserDefinedCharactersWithoutAGlyphAndAFontThatIsNone) {
    Site site(std::string("[Settings]\nEudcFontFile=") + VELMORA_EUDC_FIXTURE + "\n");
    // U+E000 and U+E001 are in the site's font, U+E002 is not.
    site.Load(test::MakeTblFile({{0x6941, 0xF040}, {0x6942, 0xF041}, {0x6943, 0xF042}}));
    CheckOutcome checked = site.session->Check();
    ASSERT_FALSE(checked.problem);
    // All three codes map user area to user area and none is repeated, so the missing glyph is the
    // only finding.
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(FindingLine(site.session->Table(), checked.findings[0]),
              "6943\tno-glyph\tF042\t\uE002\t外字ﾌｫﾝﾄにU+E002の字形がありません\n");
    // What an edit newly makes, with the font asked the same way.
    ASSERT_FALSE(site.session->SetPcCode(0x6941, 0xF043));
    // F043 is U+E003, three past F040's U+E000, and the font lacks it. 6943 had no glyph before
    // the edit either, so it is not new and only 6941 is reported.
    checked = site.session->NewFindings({FindingKind::NoGlyph});
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].hostCode, 0x6941);

    test::WriteFile(site.dir / "not-a-font.ttf", "text");
    // The font is changed on the running session, without loading the table again. The next check
    // then reports the font as its problem, since a text file cannot say which glyphs exist.
    site.session->SetUserFontFile(site.dir / "not-a-font.ttf");
    checked = site.session->Check();
    ASSERT_TRUE(checked.problem);
    EXPECT_EQ(checked.problem->id, IDS_EUDC_NOT_A_FONT);
}

}  // namespace
}  // namespace velmora
