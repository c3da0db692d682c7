// Host data through a table: single bytes by the system's mapping of the host
// code page, double-byte codes by the cells, the shifts, the substitutes and
// their count, however the stream is cut into pieces.

#include "core/hostdata/hostdataconverter.h"
#include "core/codes/hostsinglebyte.h"
#include "core/system/iconvconverter.h"
#include "core/system/posixfile.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::TempDir;

struct Result {
    std::string out;
    ConversionStats stats;
};

// Converts `input` handed over in pieces of `piece` bytes (0: in one go).
Result ConvertInPieces(const HostCodeTable& table, OutputEncoding encoding, const std::string& input, std::size_t piece,
                       HostCodePage page = kDefaultHostCodePage) {
    HostDataConverter converter(table, encoding, page);
    std::string out;
    std::size_t at = 0;
    do {
        const std::size_t n = piece == 0 ? input.size() : std::min(piece, input.size() - at);
        std::string buffer(HostDataConverter::OutputCapacity(n), '\0');
        buffer.resize(converter.Convert(reinterpret_cast<const unsigned char*>(input.data()) + at, n, buffer.data()));
        out += buffer;
        at += n;
    } while (at < input.size());
    std::string tail(HostDataConverter::OutputCapacity(0), '\0');
    tail.resize(converter.Finish(tail.data()));
    return {out + tail, converter.Stats()};
}

class HostData : public ::testing::Test {
protected:
    HostData() {
        table = test::LoadTableFile(dir, test::MakeTblFile({{0x4040, 0x8140},
                                                            {0x4F58, 0x8ABF},     // 漢
                                                            {0x4145, 0x4142},     // two characters, "AB"
                                                            {0x6941, 0xF040},     // user-defined, U+E000
                                                            {0x4144, 0x85A0},     // defined, does not decode
                                                            {0x4142, 0x0041},     // defined, no character
                                                            {0x4146, 0x8100},     // one byte, a first byte alone
                                                            {0x72EA, 0xF9FC},     // past the grid, U+E757
                                                            {0x7FFE, 0x8ABF}}));  // the file's last code
    }

    TempDir dir;
    HostCodeTable table;
};

struct Case {
    OutputEncoding encoding;
    std::string input;
    std::string out;
    unsigned long long characters;
    unsigned long long substitutions;
    unsigned long long first;
};

TEST_F(HostData, ConvertsAndCountsInAnyPieces) {
    constexpr auto kUtf8 = OutputEncoding::Utf8;
    constexpr auto kCp932 = OutputEncoding::Cp932;
    const Case cases[] = {
        {kUtf8, "", "", 0, 0, 0},
        {kUtf8, "\xC1\x81\xF0\x40\x25", "Aa0 \n", 5, 0, 0},
        {kUtf8, "\x0E\x4F\x58\x40\x40\x0F\xC1", "漢\u3000A", 3, 0, 0},
        {kUtf8, "\x0E\x41\x45\x69\x41\x0F", "AB\uE000", 2, 0, 0},
        {kUtf8, "\x0E\x72\xEA\x7F\xFE\x0F", "\uE757漢", 2, 0, 0},     // every host code of the file
        {kUtf8, "\x0F\xC1\x0E\x0E\x4F\x58\x0F\x0F", "A漢", 2, 0, 0},  // shifts that change nothing
        // No defined cell, or a cell without a character: one substitute per code.
        {kUtf8, "\xC1\x0E\x41\x41\x41\x44\x41\x42\x75\x75\x0F", "A\uFFFD\uFFFD\uFFFD\uFFFD", 5, 4, 2},
        // A bad character of one byte is SUB (U+001A), as ICU reads it; of two, U+FFFD.
        {kUtf8, "\x41\xC1",
         "\x1A"
         "A",
         2, 1, 0},  // a single byte the system does not map
        // Pairs that are no code: the second byte stays when it could start a character.
        {kUtf8, "\x0E\x41\x40\x40\x40\x0F", "\x1A\u3000\x1A", 3, 2, 1},
        {kUtf8, "\x0E\x4F\x0F\xC1",
         "\x1A"
         "A",
         2, 1, 1},
        {kUtf8, std::string("\x0E\x00\x10\x4F\x58\x41\xFF\x0F", 8), "\uFFFD漢\uFFFD", 3, 2, 1},
        {kUtf8, "\xC1\x0E\x4F", "A\x1A", 2, 1, 2},  // a first byte alone at the end
        {kCp932, "\xC1\x0E\x4F\x58\x40\x40\x0F", "A\x8A\xBF\x81\x40", 3, 0, 0},
        {kCp932, "\x0E\x41\x41\x41\x42\x0F\x41\x15", "\x81\xAC\x81\xAC??", 4, 4, 1},
        // A PC code that is no CP932 double-byte code does not convert: it would
        // take the next character along on the terminal, or not keep the width.
        {kCp932, "\x0E\x41\x44\x0F", "\x81\xAC", 1, 1, 1},
        {kCp932, "\x0E\x41\x46\x0F\xC1",
         "\x81\xAC"
         "A",
         2, 1, 1},
        {kCp932, "\x0E\x41\x45\x0F", "\x81\xAC", 1, 1, 1},
        {kCp932, "\x0E\x69\x41\x72\xEA\x0F", "\xF0\x40\xF9\xFC", 2, 0, 0},  // user-defined: CP932 has them
    };
    for (const Case& c : cases) {
        const Result whole = ConvertInPieces(table, c.encoding, c.input, 0);
        EXPECT_EQ(whole.out, c.out) << testing::PrintToString(c.input);
        EXPECT_EQ(whole.stats.bytesIn, c.input.size());
        EXPECT_EQ(whole.stats.characters, c.characters) << testing::PrintToString(c.input);
        EXPECT_EQ(whole.stats.substitutions, c.substitutions) << testing::PrintToString(c.input);
        EXPECT_EQ(whole.stats.firstSubstitution, c.first) << testing::PrintToString(c.input);
        for (std::size_t piece = 1; piece < c.input.size(); ++piece) {
            const Result cut = ConvertInPieces(table, c.encoding, c.input, piece);
            EXPECT_EQ(cut.out, c.out) << testing::PrintToString(c.input) << " in pieces of " << piece;
            EXPECT_EQ(cut.stats.characters, c.characters);
            EXPECT_EQ(cut.stats.substitutions, c.substitutions);
            EXPECT_EQ(cut.stats.firstSubstitution, c.first);
        }
    }
}

TEST_F(HostData, RestartForgetsTheLastStream) {
    HostDataConverter converter(table, OutputEncoding::Utf8);
    char out[64];
    const unsigned char first[] = {0x0E, 0x4F};  // ends in double-byte mode, a first byte waiting
    converter.Convert(first, sizeof first, out);
    converter.Restart();
    const unsigned char second[] = {0xC1};
    EXPECT_EQ(std::string(out, converter.Convert(second, sizeof second, out)), "A");
    EXPECT_EQ(converter.Finish(out), 0u);
    EXPECT_EQ(converter.Stats().bytesIn, 1u);
    EXPECT_EQ(converter.Stats().characters, 1u);
}

TEST_F(HostData, StreamsBetweenDescriptors) {
    // A code straddles the 64 KiB read: offsets 65535 and 65536.
    std::string input = "\x0E";
    for (int i = 0; i < 40000; ++i) input += "\x4F\x58";
    test::WriteFile(dir / "in", input);
    std::string expected;
    for (int i = 0; i < 40000; ++i) expected += "漢";

    const UniqueFd in(::open((dir / "in").c_str(), O_RDONLY));
    const UniqueFd out(::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    HostDataConverter converter(table, OutputEncoding::Utf8);
    int error = 0;
    ASSERT_EQ(ConvertStream(converter, in.get(), out.get(), error), StreamStatus::Ok);
    EXPECT_EQ(test::ReadFile(dir / "out"), expected);
    EXPECT_EQ(converter.Stats().characters, 40000u);

    const UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
    EXPECT_EQ(ConvertStream(converter, folder.get(), out.get(), error), StreamStatus::ReadFailed);
    EXPECT_EQ(error, EISDIR);
    const UniqueFd readOnly(::open((dir / "in").c_str(), O_RDONLY));
    const UniqueFd again(::open((dir / "in").c_str(), O_RDONLY));
    EXPECT_EQ(ConvertStream(converter, again.get(), readOnly.get(), error), StreamStatus::WriteFailed);
    EXPECT_EQ(error, EBADF);
}

// The single bytes of each host code page are what glibc's conversion of the
// same bytes gives, as one stream; the double bytes come from the table
// whatever the code page.
TEST_F(HostData, SingleBytesOfEachCodePageAsGlibcConvertsThem) {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        if (b != 0x0E && b != 0x0F) bytes += static_cast<char>(b);
    for (const HostCodePage page : kHostCodePages) {
        IconvConverter glibc("UTF-8", IconvName(page));
        ASSERT_TRUE(glibc.ok()) << IconvName(page);
        // A byte glibc does not map is one SUB, as the converter writes it.
        const auto expected = glibc.Convert(bytes, "\x1A");
        ASSERT_TRUE(expected) << IconvName(page);
        EXPECT_EQ(ConvertInPieces(table, OutputEncoding::Utf8, bytes, 0, page).out, *expected) << IconvName(page);
        EXPECT_EQ(ConvertInPieces(table, OutputEncoding::Utf8, "\x0E\x4F\x58\x0F", 0, page).out, "漢");
    }
    struct Case {
        HostCodePage page;
        std::string in, utf8, cp932;
    };
    const Case cases[] = {
        {HostCodePage::Ibm930, "\x81\x82\x83", "ｱｲｳ", "\xB1\xB2\xB3"},  // katakana in the single bytes
        {HostCodePage::Ibm1390, "\x81\x82\x83", "ｱｲｳ", "\xB1\xB2\xB3"},
        {HostCodePage::Ibm939, "\x81\x82\x83", "abc", "abc"},
        {HostCodePage::Ibm1399, "\x81\x82\x83", "abc", "abc"},
        {HostCodePage::Ibm930, "\xC1\xF1", "A1", "A1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertInPieces(table, OutputEncoding::Utf8, c.in, 0, c.page).out, c.utf8) << IconvName(c.page);
        EXPECT_EQ(ConvertInPieces(table, OutputEncoding::Cp932, c.in, 0, c.page).out, c.cp932) << IconvName(c.page);
    }
    EXPECT_EQ(&HostSingleBytes(), &HostSingleBytes(HostCodePage::Ibm939));
}

// The bytes a code page leaves unassigned: glibc gives them SUB as if they
// were the code page's own SUB (0x3F); they are substitutes, counted, as
// ICU's converters leave them unmapped. 0x3F itself is SUB, no substitute.
TEST_F(HostData, BytesTheCodePageLeavesUnassignedAreSubstitutes) {
    const std::string range =
        "\xCA\xCB\xCC\xCD\xCE\xCF\xDA\xDB\xDC\xDD\xDE\xDF\xEA\xEB\xEC\xED\xEE\xEF\xFA\xFB\xFC\xFD\xFE";
    struct Case {
        HostCodePage page;
        std::string unassigned;
    };
    const Case cases[] = {
        {HostCodePage::Ibm1390, "\x57\x59\x6A\x9C" + range},
        {HostCodePage::Ibm1399, "\x41\x6A\x80\x90" + range},
        {HostCodePage::Ibm930, ""},
        {HostCodePage::Ibm939, ""},
    };
    for (const Case& c : cases) {
        for (const unsigned char b : c.unassigned) EXPECT_EQ(HostSingleBytes(c.page)[b], "") << IconvName(c.page) << b;
        EXPECT_EQ(HostSingleBytes(c.page)[0x3F], "\x1A") << IconvName(c.page);
        const std::string in = "\xF1\x3F" + c.unassigned;
        const Result utf8 = ConvertInPieces(table, OutputEncoding::Utf8, in, 0, c.page);
        EXPECT_EQ(utf8.out, "1\x1A" + std::string(c.unassigned.size(), '\x1A')) << IconvName(c.page);
        EXPECT_EQ(utf8.stats.substitutions, c.unassigned.size()) << IconvName(c.page);
        if (!c.unassigned.empty()) {
            EXPECT_EQ(utf8.stats.firstSubstitution, 2u) << IconvName(c.page);
        }
        const Result cp932 = ConvertInPieces(table, OutputEncoding::Cp932, in, 0, c.page);
        EXPECT_EQ(cp932.out, "1\x1A" + std::string(c.unassigned.size(), '?')) << IconvName(c.page);
        EXPECT_EQ(cp932.stats.substitutions, c.unassigned.size()) << IconvName(c.page);
    }
}

// The code host data carries for a grid cell: the file's host code it shows.
TEST(HostDataCode, TheSpaceCellAndCellsNoDataReaches) {
    EXPECT_EQ(FileHostCodeOfCell(HostCodeToIndex(0x4140)), 0x4040);
    EXPECT_EQ(FileHostCodeOfCell(HostCodeToIndex(0x4F58)), 0x4F58);
    EXPECT_EQ(FileHostCodeOfCell(HostCodeToIndex(0x4240)), 0);
    EXPECT_EQ(FileHostCodeOfCell(HostCodeToIndex(0x41FF)), 0);
}

}  // namespace
}  // namespace velmora
