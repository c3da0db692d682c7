// The import and the standard mapping against what a hostile user or
// system hands them: memory that runs out, a text built to take memory,
// controls meant for the terminal, a converter planted where ICU looks.
// Its own program: it replaces the allocator to make memory run out.

#include "core/exchange/tableimport.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>
#include <unicode/utypes.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

// An allocation larger than this fails, while it is not zero.
std::size_t g_failAbove = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (g_failAbove != 0 && size > g_failAbove) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // its shadow memory takes more address space than any limit
#else
constexpr bool kSanitized = false;
#endif

TEST(ImportMemory, RunningOutIsTheOneMessageNeverAnAbort) {
    std::string text = "host,pc\n";
    for (int i = 0; i < 100000; ++i) text += "4141,889F\n";  // a vector of cells past 1 MiB
    for (const ImportFormat format : {ImportFormat::Csv, ImportFormat::Tsv}) {
        std::string read = text;
        if (format == ImportFormat::Tsv)
            for (char& c : read) c = c == ',' ? '\t' : c;
        g_failAbove = 1 << 20;
        const auto made = ImportTable(read, format, nullptr, 24000);
        g_failAbove = 0;
        ASSERT_TRUE(std::holds_alternative<Message>(made));
        EXPECT_EQ(std::get<Message>(made).id, IDS_NO_INPUT_BUFFER);
        EXPECT_EQ(std::get<Message>(made).detail, LoadString(IDS_IMPORT_NO_MEMORY));
    }
}

// The program copied into a scratch folder, run by the shell.
class ImportProgram : public ::testing::Test {
protected:
    ImportProgram() {
        test::CopyProgram(VELMORA_EXE, dir / "velmora");
        std::filesystem::permissions(dir / "velmora", std::filesystem::perms::owner_all);
    }
    int Run(const std::string& args, const std::string& prefix = "") {
        const std::string cmd =
            prefix + "'" + (dir / "velmora") + "' " + args + " >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
        const int raw = std::system(cmd.c_str());
        err = ReadFile(dir / "err");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    TempDir dir;
    std::string err;
};

// 8 MB of "[" took some 600 MB in a document of arrays; under a limit of
// address space the program ended on std::bad_alloc (status 134).
TEST_F(ImportProgram, DeepNestingIsRefusedWithinALimitOfMemory) {
    if (kSanitized) GTEST_SKIP() << "no address space limit under the sanitizers";
    WriteFile(dir / "deep.json", std::string(8u << 20, '['));
    EXPECT_EQ(Run("--import json deep.json OUT.TBL", "ulimit -v 400000; cd '" + dir.path().string() + "' && "), 2)
        << err;
    EXPECT_NE(err.find(FormatText(LoadString(IDS_IMPORT_TOO_DEEP), {static_cast<long long>(kMaxImportDepth)})),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.TBL"));
}

// What an import's message quotes of its input reaches the terminal escaped:
// no control character, and no line break of its own.
TEST_F(ImportProgram, MessagesPutNoControlOnTheTerminal) {
    const std::pair<const char*, std::string> inputs[] = {
        {"csv", "host,pc,char\n4141,889F,\x1b[31mX\n"},
        {"csv", "host,pc,char\n4141,889F,\"a\nb\"\n"},
        {"json", "{\"cells\": [{\"host\": \"4141\", \"pc\": \"889F\", \"char\": \"\\u001b]0;pwned\\u0007\"}]}"},
        {"tsv", "host\tpc\tchar\n4141\t889F\t\x1b[31mX\n"},
    };
    for (const auto& [format, text] : inputs) {
        WriteFile(dir / "IN", text);
        EXPECT_EQ(Run(std::string("--import ") + format + " '" + (dir / "IN") + "' '" + (dir / "OUT.TBL") + "'"), 2);
        for (const char c : err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;  // the message and the line's fault
    }
}

// ICU_DATA names a folder ICU would read converters from before its own: the
// standard mapping takes ICU's built-in ibm-939 whatever lies there.
TEST_F(ImportProgram, APlantedConverterLeavesTheStandardMappingAlone) {
    const std::string icu = dir / "icu";
    std::filesystem::create_directories(icu + "/" U_ICUDATA_NAME);
    // A converter of the name ICU looks up, mapping 4141 to U+4E00: made by makeconv where it is installed.
    WriteFile(dir / "ibm-939_P120-1999.ucm",
              "<code_set_name> \"ibm-939_P120-1999\"\n<mb_cur_max> 2\n<mb_cur_min> 1\n"
              "<uconv_class> \"EBCDIC_STATEFUL\"\n<subchar> \\xFE\\xFE\n<icu:charsetFamily> \"EBCDIC\"\n"
              "CHARMAP\n<U0020> \\x40 |0\n<U4E00> \\x41\\x41 |0\nEND CHARMAP\n");
    const std::string made = "makeconv -d '" + icu + "/" U_ICUDATA_NAME "' '" + (dir / "ibm-939_P120-1999.ucm") + "'";
    if (std::system((made + " 2>/dev/null").c_str()) != 0)
        WriteFile(icu + "/" U_ICUDATA_NAME "/ibm-939_P120-1999.cnv", "not a converter");
    for (const std::string& folder : {icu, icu + "/" U_ICUDATA_NAME})
        std::filesystem::copy(icu + "/" U_ICUDATA_NAME "/ibm-939_P120-1999.cnv",
                              folder + "/" U_ICUDATA_NAME "-ibm-939_P120-1999.cnv");
    EXPECT_EQ(Run("--diff '" VELMORA_SAMPLE "'", "ICU_DATA='" + icu + "' "), 0) << err;
    EXPECT_EQ(ReadFile(dir / "out"), "");
    EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace velmora
