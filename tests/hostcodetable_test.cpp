/*
 * Loads .TBL files made up in a scratch folder and checks what a HostCodeTable holds afterwards,
 * what is left in temp.tbl and what the message sink was told. A load lays the file out with
 * filler in temp.tbl and fills a 19156-byte display table; the read-only load must reach the same
 * cells without writing that file. A file that does not open leaves the earlier table in place,
 * while a wrong size or a blocked temp.tbl leaves none. The last tests cover the mode of temp.tbl
 * and the way paths are recorded.
 */
#include "core/table/hostcodetable.h"
#include "core/review/tablecompare.h"
#include "core/system/posixfile.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>

namespace velmora {
namespace {

using test::ReadFile;
using test::RecordingSink;
using test::ScopedCurrentDir;
using test::TempDir;
using test::WriteFile;

// Fills the places between blocks that the file has no bytes for. IsPcCodeDefined counts this pair
// as undefined, so such a cell does not pass for a mapping.
const std::string kFiller = "\xFC\xFB";

// File bytes that differ from their neighbours, so a misplaced pair shows.
std::string Pattern(int size) {
    // i * 7 alone would repeat every 256 bytes; adding i / 256 shifts each stretch by one, so byte
    // 0 is 1 and byte 256 is 2. The values do not depend on size, so a shorter pattern is the
    // start of a longer one.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256 + 1) & 0xFF);
    return bytes;
}

// The two bytes of one cell, lead then trail, ready to compare with two bytes of the file. The
// code must have a cell, since an index of -1 is passed on unchecked.
std::string Cell(const HostCodeTable& t, int code) {
    const int i = HostCodeToIndex(code);
    return {static_cast<char>(t.LeadByte(i)), static_cast<char>(t.TrailByte(i))};
}

// One table and one sink serve a whole test, so a second Run loads over what the first left, and
// messages pile up until the test clears them.
class Load : public ::testing::Test {
protected:
    // Loads `bytes` as the table file with the configured size `size`.
    LoadResult Run(const std::string& bytes, int size) {
        // The file is written anew on each call, and size may be made to disagree with the bytes
        // really there.
        WriteFile(dir / "HOST.TBL", bytes);
        return table.LoadTblFile(dir / "HOST.TBL", size, temp(), sink);
    }
    std::string temp() const { return dir / "temp.tbl"; }

    TempDir dir;
    HostCodeTable table;
    RecordingSink sink;
};

TEST_F(Load, FullFileLaysOutTempTblInRecordsAndFillsEveryCell) {
    const std::string file = Pattern(24000);
    ASSERT_EQ(Run(file, 24000), LoadResult::Loaded);
    EXPECT_TRUE(sink.messages.empty());

    // temp.tbl: head, filler, 48 blocks each with a filler, block 0x72, 258 bytes of 0x73.
    std::string filler;
    // 66 pairs, 132 bytes, stand for the codes between two blocks: second byte FF, then 00 to 3F
    // and 40 under the next first byte, 1 + 64 + 1. With a block's 380 bytes that makes 512, two
    // for each of 256 codes.
    for (int i = 0; i < 66; ++i) filler += kFiller;
    // The head is 382 bytes because under 0x41 the file also holds second byte 40: 191 cells, 4140
    // to 41FE, where a later block has 190.
    std::string expected = file.substr(0, 382) + filler;
    for (int k = 1; k <= 48; ++k) expected += file.substr(382 + 380 * (k - 1), 380) + filler;
    // The 48 blocks end at file offset 382 + 48 * 380 = 18622. No filler parts 0x72 from 0x73, and
    // the rest of the 24000 bytes is left out: 25090 + 380 + 258 = 25728.
    expected += file.substr(18622, 380) + file.substr(19002, 258);
    const std::string written = ReadFile(temp());
    ASSERT_EQ(written.size(), 25728u);
    EXPECT_EQ(written, expected);

    ASSERT_TRUE(table.HasTable());
    EXPECT_EQ(table.DispTableSize(), 19156);
    EXPECT_EQ(Cell(table, 0x4140), file.substr(0, 2));
    EXPECT_EQ(Cell(table, 0x4141), file.substr(2, 2));
    EXPECT_EQ(Cell(table, 0x41FE), file.substr(380, 2));
    EXPECT_EQ(Cell(table, 0x4241), file.substr(382, 2));
    // 18622 + (0xE9 - 0x41) * 2 = 18958, the last pair that has a cell.
    EXPECT_EQ(Cell(table, 0x72E9), file.substr(18958, 2));
    for (int f = 0x41; f <= 0x72; ++f) {
        for (int s = 0x41; s <= 0xFE && (f << 8 | s) <= 0x72E9; ++s)
            ASSERT_EQ(Cell(table, f << 8 | s), file.substr(test::TblFileOffset(f << 8 | s), 2))
                << std::hex << (f << 8 | s);
        // 0x4140 comes from the head, not from filler. At the other end 0x72FF lies past the last
        // cell, hence the limit on f below.
        if (f > 0x41) {
            EXPECT_EQ(Cell(table, f << 8 | 0x40), kFiller) << std::hex << f;
        }
        if (f < 0x72) {
            EXPECT_EQ(Cell(table, f << 8 | 0xFF), kFiller) << std::hex << f;
        }
    }
}

TEST_F(Load, SmallerSizesStopTheWriterEarly) {
    struct Case {
        int size;
        std::size_t tempSize;
    };
    // Each size ends on a boundary: 382 is the head with its filler, 382 + 132 = 514; 762 adds one
    // block, 514 + 512 = 1026; 19002 ends with block 0x72, which has no filler; 19260 adds the
    // last 258 bytes.
    const Case cases[] = {{19260, 25728}, {19002, 25470}, {762, 1026}, {382, 514}};
    HostCodeTable full;
    RecordingSink fullSink;
    WriteFile(dir / "FULL.TBL", Pattern(24000));
    ASSERT_EQ(full.LoadTblFile(dir / "FULL.TBL", 24000, dir / "full.tbl", fullSink), LoadResult::Loaded);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string file = Pattern(c.size);
        ASSERT_EQ(Run(file, c.size), LoadResult::Loaded);
        EXPECT_EQ(ReadFile(temp()).size(), c.tempSize);
        if (c.size >= 19002) {
            // The same first 19002 bytes give the same display table as a full file.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.DispTable()), 19156),
                      std::string(reinterpret_cast<const char*>(full.DispTable()), 19156));
        }
    }

    // 382 bytes: cells 0..190 from the file, 191 and 192 filler, the rest zero.
    const std::string head = Pattern(382);
    ASSERT_EQ(Run(head, 382), LoadResult::Loaded);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.DispTable()), 382), head);
    // Of the 66 filler pairs only this one and the next have cells; second bytes 00 to 3F have
    // none.
    EXPECT_EQ(Cell(table, 0x41FF), kFiller);
    EXPECT_EQ(Cell(table, 0x4240), kFiller);
    // Longer files went through this same table before, so the zeros also show that nothing of
    // them is left.
    for (int i = 193; i < kCellCount; ++i) ASSERT_TRUE(table.LeadByte(i) == 0 && table.TrailByte(i) == 0) << i;

    // 762 bytes: first bytes 0x41 and 0x42 complete, 0x4340 filler, the rest zero.
    const std::string two = Pattern(762);
    ASSERT_EQ(Run(two, 762), LoadResult::Loaded);
    EXPECT_EQ(Cell(table, 0x42FE), two.substr(760, 2));
    EXPECT_EQ(Cell(table, 0x42FF), kFiller);
    // The filler after block 0x42 reaches this cell; 0x4341 is the first one the file is too short
    // for.
    EXPECT_EQ(Cell(table, 0x4340), kFiller);
    for (int i = HostCodeToIndex(0x4341); i < kCellCount; ++i)
        ASSERT_TRUE(table.LeadByte(i) == 0 && table.TrailByte(i) == 0) << i;
}

TEST_F(Load, SizeErrorsNameTheFileAndTheSize) {
    struct Case {
        int fileBytes;
        int size;
        int message;
        // Compared only for IDS_TBL_WRONG_SIZE, whose arguments are the path and the size asked
        // for, not the size found.
        long long shownSize;
    };
    const Case cases[] = {
        {24000, 23999, IDS_TBL_WRONG_SIZE, 23999},
        {24000, 24001, IDS_TBL_WRONG_SIZE, 24001},
        {381, 381, IDS_TBL_SIZE_SETTING_BAD, 0},
        {24000, 381, IDS_TBL_WRONG_SIZE, 381},  // the size test comes first
        {0, 1, IDS_TBL_WRONG_SIZE, 1},
        {24000, INT_MAX, IDS_TBL_WRONG_SIZE, INT_MAX},  // no overflow in size + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        sink.messages.clear();
        EXPECT_EQ(Run(Pattern(c.fileBytes), c.size), LoadResult::Failed);
        EXPECT_FALSE(table.HasTable());
        ASSERT_EQ(sink.Ids(), std::vector<int>{c.message});
        if (c.message == IDS_TBL_WRONG_SIZE) {
            const std::vector<MsgArg> args{dir / "HOST.TBL", c.shownSize};
            EXPECT_EQ(sink.messages[0].args, args);
        }
        EXPECT_FALSE(std::filesystem::exists(temp()));
    }
}

// The second load meets the first one's temp.tbl and a table already filled; neither may show in
// the result.
TEST_F(Load, RepeatedLoadIsByteIdentical) {
    const std::string file = Pattern(24000);
    ASSERT_EQ(Run(file, 24000), LoadResult::Loaded);
    const std::string temp1 = ReadFile(temp());
    const std::string table1(reinterpret_cast<const char*>(table.DispTable()), 19156);
    ASSERT_EQ(Run(file, 24000), LoadResult::Loaded);
    EXPECT_EQ(ReadFile(temp()), temp1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.DispTable()), 19156), table1);
}

TEST_F(Load, LongerOldTempTblIsOverwrittenAndCutToWhatWasWritten) {
    for (const int size : {24000, 382}) {
        SCOPED_TRACE(size);
        const std::string file = Pattern(size);
        HostCodeTable fresh;
        RecordingSink freshSink;
        WriteFile(dir / "FRESH.TBL", file);
        // The second pass would otherwise find the first pass's 25728-byte file, and the yardstick
        // would itself be a file that had to be cut.
        std::filesystem::remove(dir / "fresh.tbl");
        ASSERT_EQ(fresh.LoadTblFile(dir / "FRESH.TBL", size, dir / "fresh.tbl", freshSink), LoadResult::Loaded);

        // 30000 bytes outlast both layouts, 25728 and 514, so a load that did not cut the file
        // would leave a tail of 5A.
        WriteFile(temp(), std::string(30000, '\x5A'));
        ASSERT_EQ(Run(file, size), LoadResult::Loaded);
        EXPECT_EQ(ReadFile(temp()), ReadFile(dir / "fresh.tbl"));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.DispTable()), 19156),
                  std::string(reinterpret_cast<const char*>(fresh.DispTable()), 19156));
    }
}

// The size and the path outlive a failed load, so neither tells whether there are cells to read;
// HasTable does.
TEST_F(Load, FailureAfterSuccessDropsTheTableButKeepsItsSize) {
    ASSERT_EQ(Run(Pattern(24000), 24000), LoadResult::Loaded);
    EXPECT_EQ(Run(Pattern(100), 24000), LoadResult::Failed);
    EXPECT_FALSE(table.HasTable());
    EXPECT_EQ(table.DispTableSize(), 19156);
    EXPECT_EQ(table.TblFilePath(), dir / "HOST.TBL");
}

TEST_F(Load, FileThatDoesNotOpenChangesNothing) {
    ASSERT_EQ(Run(Pattern(24000), 24000), LoadResult::Loaded);
    // The system lets a directory be opened for reading, so a successful open alone does not rule
    // this case out.
    std::filesystem::create_directory(dir / "DIR.TBL");
    // The message names the file and gives the system's reason.
    const std::pair<std::string, std::string> cases[] = {{dir / "MISSING.TBL", "No such file or directory"},
                                                         {dir / "DIR.TBL", "Is a directory"}};
    for (const auto& [path, reason] : cases) {
        sink.messages.clear();
        EXPECT_EQ(table.LoadTblFile(path, 24000, temp(), sink), LoadResult::OpenFailed);
        EXPECT_EQ(sink.LastText(), "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n" + path + "\r\nがｵｰﾌﾟﾝできません。\r\n" + reason);
        EXPECT_TRUE(table.HasTable());
        EXPECT_EQ(table.TblFilePath(), dir / "HOST.TBL");
    }
}

TEST_F(Load, ReadOnlyLoadGivesTheLoadsCellsAndWritesNothing) {
    // Sizes that end inside a block, on a block, past what temp.tbl can take, and the head alone.
    for (const int size : {24000, 30000, 19261, 19260, 19002, 1000, 762, 382}) {
        SCOPED_TRACE(size);
        // 1000 ends 238 bytes into block 0x43, since 382 + 380 = 762; both loads must treat the
        // cut block alike.
        ASSERT_EQ(Run(Pattern(size), size), LoadResult::Loaded);
        // Run has just written temp.tbl; with it gone, the check below can only find one made by
        // the read-only load.
        std::filesystem::remove(temp());
        HostCodeTable readOnly;
        ASSERT_EQ(readOnly.LoadTblFileReadOnly(dir / "HOST.TBL", size, sink), LoadResult::Loaded);
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_FALSE(std::filesystem::exists(temp()));
        EXPECT_EQ(readOnly.TblFilePath(), dir / "HOST.TBL");
        ASSERT_EQ(readOnly.DispTableSize(), table.DispTableSize());
        EXPECT_EQ(std::memcmp(readOnly.DispTable(), table.DispTable(), kDispTableSize), 0);
        EXPECT_TRUE(TableComparison(table, readOnly, "").Differences().empty());
    }
}

TEST_F(Load, ReadOnlyLoadFailsAsTheLoadDoes) {
    std::filesystem::create_directory(dir / "DIR.TBL");
    WriteFile(dir / "SHORT.TBL", Pattern(23999));
    WriteFile(dir / "TINY.TBL", Pattern(381));
    struct Case {
        std::string path;
        int size;
        LoadResult result;
    };
    const Case cases[] = {
        {dir / "MISSING.TBL", 24000, LoadResult::OpenFailed},
        {dir / "DIR.TBL", 24000, LoadResult::OpenFailed},
        {dir / "SHORT.TBL", 24000, LoadResult::Failed},
        {dir / "TINY.TBL", 381, LoadResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // New objects for each case, so no table, path or message of an earlier case can make the
        // two loads look alike.
        HostCodeTable loaded, readOnly;
        RecordingSink loadSink, readOnlySink;
        EXPECT_EQ(loaded.LoadTblFile(c.path, c.size, temp(), loadSink), c.result);
        EXPECT_EQ(readOnly.LoadTblFileReadOnly(c.path, c.size, readOnlySink), c.result);
        ASSERT_EQ(readOnlySink.messages.size(), 1u);
        EXPECT_EQ(readOnlySink.Ids(), loadSink.Ids());
        EXPECT_EQ(readOnlySink.LastText(), loadSink.LastText());
        EXPECT_FALSE(readOnly.HasTable());
        EXPECT_EQ(readOnly.TblFilePath(), loaded.TblFilePath());
    }
    // LoadTblFile was given this name in each case as well, so its failures must leave no file
    // behind either.
    EXPECT_FALSE(std::filesystem::exists(temp()));
}

TEST_F(Load, BlockedTempTblIsReportedAndLeftUntouched) {
    // A load that followed the symbolic link would overwrite this text.
    WriteFile(dir / "target", "keep me");
    ::mkfifo((dir / "fifo").c_str(), 0644);
    struct Blocker {
        const char* name;
        std::function<void(const std::string&)> make;
        // Empty for the fifo, where the message must end after its own text.
        std::string reason;  // the system's text after the message, where there is one
    };
    const Blocker blockers[] = {
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }, ErrnoText(EISDIR)},
        {"symbolic link", [&](const std::string& p) { std::filesystem::create_symlink(dir / "target", p); },
         ErrnoText(ELOOP)},
        {"dangling link", [&](const std::string& p) { std::filesystem::create_symlink(dir / "nowhere", p); },
         ErrnoText(ELOOP)},
        {"fifo", [&](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, ""},
        {"read-only file",
         [](const std::string& p) {
             // This blocker comes last so that its file is still there for the check after the
             // loop. The mode binds an ordinary user; root could write the file all the same.
             WriteFile(p, "old");
             std::filesystem::permissions(p, std::filesystem::perms::owner_read);
         },
         ErrnoText(EACCES)},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        // Removes a link itself and not what it points at, so the target is still there to be
        // checked at the end.
        std::filesystem::remove_all(temp());
        b.make(temp());
        sink.messages.clear();
        EXPECT_EQ(Run(Pattern(24000), 24000), LoadResult::Failed);
        EXPECT_FALSE(table.HasTable());
        EXPECT_EQ(sink.LastText(), "表示用のテンポラリファイル「" + temp() + "」が作成できません。" +
                                       (b.reason.empty() ? "" : "\r\n" + b.reason));
    }
    EXPECT_EQ(ReadFile(dir / "target"), "keep me");
    // Creating through the dangling link would have made this file.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    EXPECT_EQ(ReadFile(temp()), "old");
}

TEST_F(Load, TempTblHeldByAnotherLoaderIsReported) {
    WriteFile(temp(), "busy");
    // A flock lock belongs to the open file description, so this descriptor can stand for another
    // program although it is in the same process.
    const int holder = ::open(temp().c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(Run(Pattern(24000), 24000), LoadResult::Failed);
    EXPECT_EQ(sink.Ids(), std::vector<int>{IDS_TEMP_CREATE_FAILED});
    // Message 3003 as it stands, and why: another program holds the file.
    EXPECT_EQ(sink.LastText(),
              "表示用のテンポラリファイル「" + temp() + "」が作成できません。\r\n別のVelmoraが使用中です。");
    // The lock has to be tried before the file is cut: a load that truncated on opening would
    // leave it empty. The lock is advisory and does not hinder this read.
    EXPECT_EQ(ReadFile(temp()), "busy");
    ::close(holder);

    // Released, the next load goes through.
    EXPECT_EQ(Run(Pattern(24000), 24000), LoadResult::Loaded);
}

// Sets the process's file mode creation mask for its lifetime.
class ScopedUmask {
public:
    // umask sets the new mask and hands back the old one, which the destructor restores even when
    // an ASSERT leaves the test early.
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

TEST_F(Load, TempTblTheLoadCreatesStaysUsableWhateverTheUmask) {
    // Each mask takes writing away from the owner: a file created with mode 0600 would come out as
    // 0400 under 0277 or 0222, and as 0 under 0777.
    for (const mode_t mask : {mode_t{0277}, mode_t{0222}, mode_t{0777}}) {
        SCOPED_TRACE(mask);
        std::filesystem::remove(temp());
        const ScopedUmask guard(mask);
        // The first load can write through the descriptor it created the file with, whatever the
        // mode. The second has to open that file again, and without owner write permission would
        // fail as the read-only file does above.
        for (int load = 1; load <= 2; ++load) {
            sink.messages.clear();
            ASSERT_EQ(Run(Pattern(24000), 24000), LoadResult::Loaded) << "load " << load << ": " << sink.LastText();
            EXPECT_EQ(ReadFile(temp()).size(), 25728u);
            struct stat st {};
            ASSERT_EQ(::stat(temp().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0600, 0600u);
            // 0177 keeps the owner's read and write out of this check, since those are granted
            // against the mask. Under 0222 it looks at the bits 0022.
            EXPECT_EQ(st.st_mode & 0177 & mask, 0u);  // nothing the mask withholds is given to others
        }
    }
}

// Shortening the text instead of following the link gives lx/sub/HOST.TBL, which is absent in the
// first pass and has other bytes in the second.
TEST_F(Load, PathsKeepTheirDotDotsAsTheSystemResolvesThem) {
    // lx/sub/link points at other/deep, so lx/sub/link/.. is other, not lx/sub.
    std::filesystem::create_directories(dir / "lx/sub");
    std::filesystem::create_directories(dir / "other/deep");
    std::filesystem::create_directory_symlink(dir / "other/deep", dir / "lx/sub/link");
    const std::string file = Pattern(24000);
    WriteFile(dir / "other/HOST.TBL", file);
    const ScopedCurrentDir here(dir.path());
    // Taken from the system, because its answer can differ from dir.path() where the scratch
    // folder is reached through a link.
    const std::string cwd = std::filesystem::current_path().string();
    const std::string spelled = "lx/sub/link/../HOST.TBL";
    struct Case {
        std::string given;
        std::string recorded;  // the current directory put in front, nothing removed
    };
    const Case cases[] = {
        {dir / spelled, dir / spelled},
        {spelled, cwd + "/" + spelled},
        {"./" + spelled, cwd + "/./" + spelled},
    };
    // Then again with another file at the spelling's lexical form, which must not be taken instead.
    for (const bool decoy : {false, true}) {
        // The decoy has the right size and would load without a message; its cells give it away,
        // with 78 78 at 4141 instead of 0F 16.
        if (decoy) WriteFile(dir / "lx/sub/HOST.TBL", std::string(24000, 'x'));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.given + (decoy ? " with a decoy" : ""));
            sink.messages.clear();
            ASSERT_EQ(table.LoadTblFile(c.given, 24000, temp(), sink), LoadResult::Loaded) << sink.LastText();
            EXPECT_EQ(table.TblFilePath(), c.recorded);
            EXPECT_EQ(Cell(table, 0x4141), file.substr(2, 2));
        }
    }
    // A file that does not open is named by the same recorded path.
    sink.messages.clear();
    EXPECT_EQ(table.LoadTblFile("lx/sub/link/../NONE.TBL", 24000, temp(), sink), LoadResult::OpenFailed);
    EXPECT_EQ(sink.messages.at(0).args,
              (std::vector<MsgArg>{cwd + "/lx/sub/link/../NONE.TBL", std::string("No such file or directory")}));
}

}  // namespace
}  // namespace velmora
