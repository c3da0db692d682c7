// Bad input and faults: a clear message where the user must know, no crash,
// no hang, the table file never written, the settings file keeping its lines.
// Hangs are caught by the test timeout.

#include "core/settings/settings.h"
#include "core/table/hostcodetable.h"
#include "dialogs/balloondlg.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <cstring>
#include <filesystem>

namespace velmora {
namespace {

using test::ReadFile;
using test::RecordingPlatform;
using test::RecordingSink;
using test::TempDir;
using test::WriteFile;

// A small tmpfs of its own (root only; the test is skipped where mounting is not allowed).
class ScratchMount {
public:
    // Mounts over the directory that dir_ created and keeps the result. If mounting is refused,
    // the paths from operator/ still lead into the plain directory without the size limit, so a
    // test has to check ok() before relying on the mount.
    explicit ScratchMount(const std::string& options) {
        mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    // The destructor body runs before dir_ is destroyed, so the path is back to the plain
    // directory by then. MNT_DETACH unhooks the mount even while something still holds a file open
    // on it.
    ~ScratchMount() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool ok() const { return mounted_; }
    // Remounts the same tmpfs in place with its contents kept, so whatever a test needs in the
    // folder has to be written first. A read-only mount refuses writes by root too, which plain
    // permission bits would not.
    bool MakeReadOnly() { return ::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    std::string operator/(const std::string& name) const { return dir_ / name; }
    std::string dir() const { return dir_.dir(); }

private:
    TempDir dir_;
    bool mounted_ = false;
};

TEST(BadSettings, ValuesAreRepairedAndEveryOtherLineKept) {
    struct Case {
        std::string value;
        int expected;
        bool repaired;
    };
    // Text without a leading number, zero and negative values fall back to 360 and the line is
    // rewritten. A value too large for an int reads as INT_MAX, and "12abc" reads as 12; both
    // lines stay as they were typed.
    const Case cases[] = {{"abc", 360, true},
                          {"-5", 360, true},
                          {"0", 360, true},
                          {"1", 1, false},
                          {"2147483647", INT_MAX, false},
                          {"99999999999999999999", INT_MAX, false},
                          {"-99999999999", 360, true},
                          {"12abc", 12, false},
                          {"", 360, true}};
    for (const Case& c : cases) {
        TempDir dir;
        // The comment, the second section and the CRLF line ends surround the tested key, so a
        // rewrite that drops or reformats its neighbours is noticed.
        const std::string before = "; keep me\r\n[Settings]\r\nDispFontSize=" + c.value + "\r\n[Other]\r\nk=v\r\n";
        WriteFile(dir / "Velmora.INI", before);
        // Load repairs the file as a side effect, so the file has to be read back after this call.
        const Settings s = Settings::Load(dir / "Velmora.INI");
        EXPECT_EQ(s.GetDispFontSize(), c.expected) << c.value;
        const std::string after = ReadFile(dir / "Velmora.INI");
        EXPECT_EQ(after.find("; keep me\r\n[Settings]\r\n"), 0u) << c.value;
        EXPECT_NE(after.find("\r\n[Other]\r\nk=v\r\n"), std::string::npos) << c.value;
        // The old line must be found exactly when no repair was due. The line end is part of the
        // search: for the empty value, "DispFontSize=" alone would also match the repaired
        // "DispFontSize=360".
        EXPECT_EQ(after.find("DispFontSize=" + c.value + "\r\n") != std::string::npos, !c.repaired) << c.value;
    }
}

TEST(BadSettings, FaceNames) {
    struct Case {
        std::string stored;
        std::string face;
    };
    const Case cases[] = {
        {std::string(5000, 'F'), std::string(4095, 'F')},  // read up to 4095 bytes, file untouched
        {"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", "ＭＳ ゴシック"},  // Shift-JIS
        {"\xE3\x81", "縺"},                                                      // broken UTF-8: read as Shift-JIS
        {"\xFF\xFE", "\uFFFD\uFFFD"},  // neither: shown as replacement characters
        {"IPA\xE6\x98\x8E\xE6\x9C\x9D", "IPA明朝"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The other keys carry acceptable values, so the face name is the one thing that could
        // make Load rewrite the file.
        const std::string before = "[Settings]\nShowFontName=" + c.stored +
                                   "\nDispFontSize=360\nFukidashiFontSize=1400\n"
                                   "FukidashiStringWidth=180\nHostCodeTblFileSize=24000\n";
        WriteFile(dir / "Velmora.INI", before);
        EXPECT_EQ(Settings::Load(dir / "Velmora.INI").GetShowFontName(), c.face);
        EXPECT_EQ(ReadFile(dir / "Velmora.INI"), before);  // nothing to repair: not written
    }
}

TEST(BadTableFiles, RefusedWithAMessageAndNeverWritten) {
    TempDir dir;
    HostCodeTable table;
    RecordingSink sink;
    std::filesystem::create_directory(dir / "DIR.TBL");
    ASSERT_EQ(::mkfifo((dir / "FIFO.TBL").c_str(), 0644), 0);
    struct Case {
        std::string path;
        int message;
    };
    const Case cases[] = {
        {dir / "DIR.TBL", IDS_TBL_OPEN_FAILED},
        {dir / "FIFO.TBL", IDS_TBL_OPEN_FAILED},  // refused at once: no waiting for a writer
        {dir / "GONE.TBL", IDS_TBL_OPEN_FAILED},  // vanished after the dialog
        {"/proc/self/mem", IDS_TBL_READ_FAILED},  // opens, then every read fails
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison with a one-element list below proves that a
        // failed load reports exactly one message.
        sink.messages.clear();
        table.LoadTblFile(c.path, 24000, dir / "temp.tbl", sink);
        EXPECT_EQ(sink.Ids(), std::vector<int>{c.message}) << c.path;
        EXPECT_FALSE(table.HasTable()) << c.path;
    }
    // The sink still holds the message of the last case, so the /proc/self/mem entry has to stay
    // at the end of the list.
    EXPECT_NE(sink.LastText().find("/proc/self/mem"), std::string::npos);

    // A good file is read, never written: same bytes, same time stamp.
    const std::string bytes(24000, '\x88');
    WriteFile(dir / "GOOD.TBL", bytes);
    struct stat before {
    }, after{};
    ::stat((dir / "GOOD.TBL").c_str(), &before);
    EXPECT_EQ(table.LoadTblFile(dir / "GOOD.TBL", 24000, dir / "temp.tbl", sink), LoadResult::Loaded);
    ::stat((dir / "GOOD.TBL").c_str(), &after);
    EXPECT_EQ(ReadFile(dir / "GOOD.TBL"), bytes);
    // Equal bytes alone would not reveal a rewrite with the same contents; a changed modification
    // time would. Seconds and nanoseconds are compared separately because either can differ alone.
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
}

TEST(Faults, FullDiskWhileWritingTempTbl) {
    // 16k is 16384 bytes, less than the 24000 of the table. The table itself lies in an ordinary
    // folder, so reading it works and the failure comes from writing temp.tbl.
    ScratchMount full("size=16k");
    if (!full.ok()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    TempDir dir;
    WriteFile(dir / "GOOD.TBL", std::string(24000, '\x88'));
    HostCodeTable table;
    RecordingSink sink;
    EXPECT_EQ(table.LoadTblFile(dir / "GOOD.TBL", 24000, full / "temp.tbl", sink), LoadResult::IoError);
    EXPECT_EQ(sink.Ids(), std::vector<int>{IDS_TEMP_WRITE_FAILED});
    EXPECT_NE(sink.LastText().find(full / "temp.tbl"), std::string::npos);
    // The table was readable, yet a failed temporary copy still leaves no table loaded.
    EXPECT_FALSE(table.HasTable());
}

TEST(Faults, ReadOnlyProgramFolder) {
    ScratchMount folder("size=256m");  // room for a sanitizer build of the program
    if (!folder.ok()) GTEST_SKIP() << "cannot mount a tmpfs here";
    test::CopyProgram(VELMORA_EXE, folder / "velmora");
    // Both values are bad, so Load has a reason to write and runs into the read-only folder.
    const std::string ini = "; site\n[Settings]\nDispFontSize=oops\nHostCodeTblFileSize=-1\n";
    WriteFile(folder / "Velmora.INI", ini);
    ASSERT_TRUE(folder.MakeReadOnly());

    // The settings step cannot write: defaults for this run, every line kept.
    const Settings s = Settings::Load(folder / "Velmora.INI");
    EXPECT_EQ(s.GetDispFontSize(), 360);
    EXPECT_EQ(ReadFile(folder / "Velmora.INI"), ini);

    // The program itself writes nothing there, not even as root: its settings and
    // temp.tbl go to the user's own folders, and the load works.
    TempDir home;
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.path().string()));
    // With these variables gone, the program falls back to .config and .cache under the temporary
    // HOME, where the checks below look. Inherited values would send its files elsewhere.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) env.remove(name);
    run.setProcessEnvironment(env);
    run.start(QString::fromStdString(folder / "velmora"), {"--dump", VELMORA_SAMPLE});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(folder / "Velmora.INI"), ini);
    EXPECT_FALSE(std::filesystem::exists(folder / "temp.tbl"));
    // The repaired 360 lands in the user's copy, while the file beside the program still says
    // "oops".
    EXPECT_NE(ReadFile(home / ".config/velmora/Velmora.INI").find("DispFontSize=360\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(home / ".cache/velmora/temp.tbl"), 25728u);
}

TEST(Faults, HugeFontSizesStillPaint) {
    TempDir dir;
    // Positive numbers that fit an int are not repaired, so 100000 reaches the fonts and the
    // balloon unchanged.
    WriteFile(dir / "Velmora.INI",
              "[Settings]\nDispFontSize=100000\nFukidashiFontSize=100000\nFukidashiStringWidth=100000\n");
    const Settings settings = Settings::Load(dir / "Velmora.INI");
    RecordingPlatform platform;
    VelmoraDoc doc(settings, UserPlaces::InFolder(dir.dir()), platform);
    VelmoraView view(doc);
    view.show();
    doc.LoadFile(VELMORA_SAMPLE);
    // The image takes the size of the viewport, so it stays small however large the font is. The
    // painting has no expectation of its own: getting through it without a crash or a timeout is
    // the test.
    QImage image(view.Grid().viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view.Grid().verticalScrollBar()->setValue(400);  // kanji
    view.Grid().PaintRows(painter, image.rect());
    painter.end();

    BalloonDlg balloon(QPoint(10, 10), DescribeCell(doc.Table(), HostCodeToIndex(0x4F58)),
                       settings.GetFukidashiStringWidth(),
                       CharacterFonts(PointFont("IBM MINCHO", settings.GetFukidashiFontSize()), nullptr));
    // The configured string width of 100000 plus 30 more pixels, which shows that the width is not
    // capped.
    EXPECT_EQ(balloon.width(), 100030);
    // Rendering into a small image clips the balloon and avoids allocating a picture 100030 pixels
    // wide.
    QImage small(300, 300, QImage::Format_RGB32);
    balloon.render(&small);
}

TEST(Faults, SecondStartsWhileTheFirstLoads) {
    TempDir runtime, exeDir;
    test::CopyProgram(VELMORA_EXE, exeDir / "velmora");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both processes get this environment, so they meet in one private runtime folder and cannot
    // run into an instance already open on the machine.
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QString::fromStdString(exeDir / "velmora"), {VELMORA_SAMPLE});
    ASSERT_TRUE(first.waitForStarted());
    // Whoever takes the lock first is the first instance: wait until this one
    // is up (its socket appears as its window shows, just before its load).
    const std::string socket = runtime / "velmora/__OSTRAND_APPLICATION_TAG";
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 10000));
    // Repeated starts spread over the time in which the first instance loads its table. Each
    // second instance has to end by itself, normally and with code 0, within ten seconds.
    for (int i = 0; i < 50; ++i) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QString::fromStdString(exeDir / "velmora"), {});
        ASSERT_TRUE(second.waitForFinished(10000)) << i;
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << i;
        EXPECT_EQ(second.exitCode(), 0) << i;
    }
    // The first instance must have outlived the fifty starts; it is ended only after this check.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(5000);
}

}  // namespace
}  // namespace velmora
