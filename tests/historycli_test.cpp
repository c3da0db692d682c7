// The table's history as the command line writes it (--set, --apply,
// --import) and reads it (--log): the program copied into a scratch folder
// and started there.

#include "core/history/historyfile.h"
#include "core/system/message.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

class HistoryCli : public ::testing::Test {
protected:
    HistoryCli() {
        test::CopyProgram(VELMORA_EXE, dir / "velmora");
        std::filesystem::permissions(dir / "velmora", std::filesystem::perms::owner_all);
        std::filesystem::copy_file(VELMORA_SAMPLE, file);
    }

    Outcome Start(const std::string& args) {
        const std::string cmd =
            "'" + (dir / "velmora") + "' " + args + " >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
    }
    static std::string Message(int id, std::vector<MsgArg> args) {
        return ToDisplayLineBreaks(FormatText(LoadString(id), args)) + "\n";
    }
    static std::string UserName() {
        const passwd* pw = ::getpwuid(::geteuid());
        return pw ? pw->pw_name : std::to_string(::geteuid());
    }

    TempDir dir;
    const std::string file = dir / "IBM939.TBL";
    const std::string out = dir / "OUT.TBL";
};

TEST_F(HistoryCli, SetWithAReasonThenLogPrintsTheChangeAndProvesIt) {
    const Outcome set = Start("--set '" + out + "' '" + file + "' 4F58=889F --reason 'new kanji\tform'");
    ASSERT_LE(set.status, 1) << set.err;
    const Outcome log = Start("--log '" + out + "'");
    EXPECT_EQ(log.status, 0) << log.err;
    EXPECT_EQ(log.err, "");
    ASSERT_EQ(log.out.find('\n'), log.out.size() - 1) << log.out;  // one line
    const auto fields = Fields(log.out.substr(0, log.out.size() - 1));
    ASSERT_EQ(fields.size(), 7u) << log.out;
    EXPECT_EQ(fields[0].size(), 20u) << fields[0];  // 2026-12-18T06:36:12Z
    EXPECT_EQ(fields[0].back(), 'Z');
    EXPECT_EQ(fields[1], UserName());
    EXPECT_EQ(fields[2], "--set");
    EXPECT_EQ(fields[3], "4F58");
    EXPECT_EQ(fields[4], "8ABF");
    EXPECT_EQ(fields[5], "889F");
    EXPECT_EQ(fields[6], "new kanji\\tform");  // escaped as --dump escapes
    // Only the code asked for.
    EXPECT_EQ(Start("--log '" + out + "' 4F58").out, log.out);
    const Outcome other = Start("--log '" + out + "' 4141");
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.out, "");
    // The source had no history and still has none.
    EXPECT_FALSE(std::filesystem::exists(HistoryPathOf(file)));
    const Outcome none = Start("--log '" + file + "'");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, Message(IDS_HISTORY_NONE, {file}));
}

TEST_F(HistoryCli, LogNamesAByteEditedOutsideAndALineDeleted) {
    ASSERT_LE(Start("--set '" + out + "' '" + file + "' 4F58=889F").status, 1);
    ASSERT_LE(Start("--set '" + out + "' '" + out + "' 4141=8140 --reason second").status, 1);
    const Outcome whole = Start("--log '" + out + "'");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto newest = Fields(whole.out.substr(0, whole.out.find('\n')));
    ASSERT_EQ(newest.size(), 7u) << whole.out;
    ASSERT_EQ(newest[6], "second");  // the newest first
    const std::string time = newest[0];

    // A byte of the table edited outside.
    const std::string saved = ReadFile(out);
    std::string edited = saved;
    edited[100] ^= 1;
    WriteFile(out, edited);
    const Outcome outside = Start("--log '" + out + "'");
    EXPECT_EQ(outside.status, 1);
    EXPECT_EQ(outside.out, whole.out);
    EXPECT_EQ(outside.err, Message(IDS_HISTORY_CHANGED_OUTSIDE, {out, time}));
    WriteFile(out, saved);

    // The first line of the history deleted.
    const std::string history = ReadFile(HistoryPathOf(out));
    WriteFile(HistoryPathOf(out), history.substr(history.find('\n') + 1));
    const Outcome deleted = Start("--log '" + out + "'");
    EXPECT_EQ(deleted.status, 1);
    EXPECT_EQ(deleted.err, Message(IDS_HISTORY_LINE_CHANGED, {HistoryPathOf(out), 1LL}));
}

// --import onto an existing file appends to its history; --apply to another
// name starts from the base's history. Each names its command.
TEST_F(HistoryCli, ImportAndApplyRecordTheirCommands) {
    ASSERT_LE(Start("--set '" + out + "' '" + file + "' 4F58=889F").status, 1);
    const std::string csv = dir / "SITE.csv", diff = dir / "ours.diff", applied = dir / "APPLIED.TBL";
    ASSERT_EQ(Start("--export csv '" + csv + "' '" + out + "'").status, 0);
    ASSERT_LE(Start("--set '" + out + "' '" + out + "' 4F58=8ABF").status, 1);
    Outcome r = Start("--import csv '" + csv + "' '" + out + "' --reason back");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Start("--log '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string newest = r.out.substr(0, r.out.find('\n') + 1);
    EXPECT_EQ(newest.substr(newest.find('\t')), "\t" + UserName() + "\t--import\t4F58\t8ABF\t889F\tback\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);

    const Outcome d = Start("--diff '" + out + "' '" + file + "'");
    ASSERT_EQ(d.status, 1);
    WriteFile(diff, d.out);
    r = Start("--apply '" + diff + "' '" + file + "' '" + applied + "' --reason ours");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Start("--log '" + applied + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find('\t'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.find('\t')), "\t" + UserName() + "\t--apply\t4F58\t8ABF\t889F\tours\n");
}

TEST_F(HistoryCli, TroubleAndUsage) {
    const Outcome missing = Start("--log '" + (dir / "none.TBL") + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err, "");
    for (const std::string args : {"--log", "--log T 4F5", "--dump T --reason x", "--log T --reason x"})
        EXPECT_EQ(Start(args).status, 2) << args;
}

TEST_F(HistoryCli, HistoryOffInTheSettingsWritesNone) {
    WriteFile(dir / "Velmora.INI", "[Settings]\nHistory=0\n");
    ASSERT_LE(Start("--set '" + out + "' '" + file + "' 4F58=889F").status, 1);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(HistoryPathOf(out)));
}

}  // namespace
}  // namespace velmora
