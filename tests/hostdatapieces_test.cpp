// Host data in records (fixed length, RDW) and in pieces: where a piece may
// start, and that pieces converted on their own, by byte ranges or on several
// threads, give the whole file's output and counts.

#include "core/hostdata/hostdatapieces.h"
#include "core/hostdata/hostrecords.h"
#include "core/session/tablesession.h"
#include "core/system/posixfile.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <random>
#include <thread>

namespace velmora {
namespace {

using test::TempDir;

class HostDataPieces : public ::testing::Test {
protected:
    HostDataPieces() { table = test::LoadTableFile(dir, test::MakeTblFile({{0x4040, 0x8140}, {0x4F58, 0x8ABF}})); }

    // `input` in records, handed over in pieces of `piece` bytes (0: in one go).
    std::pair<std::string, ConversionStats> ConvertRecords(RecordLayout layout, const std::string& input,
                                                           std::size_t piece) {
        HostDataConverter converter(table, OutputEncoding::Utf8);
        RecordConverter records(converter, layout);
        std::string out;
        std::size_t at = 0;
        do {
            const std::size_t n = piece == 0 ? input.size() : std::min(piece, input.size() - at);
            std::string buffer(RecordConverter::OutputCapacity(n), '\0');
            buffer.resize(records.Convert(reinterpret_cast<const unsigned char*>(input.data()) + at, n, buffer.data()));
            out += buffer;
            at += n;
        } while (at < input.size());
        std::string tail(RecordConverter::OutputCapacity(0), '\0');
        tail.resize(records.Finish(tail.data()));
        return {out + tail, records.Stats()};
    }

    // The file `path` converted as `how` says.
    std::string ConvertPart(const std::string& path, const FileConversion& how, ConversionStats& stats) {
        const HostDataConverter converter(table, OutputEncoding::Utf8);
        const UniqueFd in(::open(path.c_str(), O_RDONLY));
        const UniqueFd out(::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        int error = 0;
        EXPECT_EQ(ConvertFile(converter, how, in.get(), out.get(), stats, error), StreamStatus::Ok);
        return test::ReadFile(dir / "out");
    }

    TempDir dir;
    HostCodeTable table;
};

constexpr RecordLayout kFixed4{RecordFormat::Fixed, 4};
constexpr RecordLayout kRdw{RecordFormat::Rdw, 0};

FileConversion Whole(RecordLayout layout) {
    FileConversion how;
    how.layout = layout;
    return how;
}

TEST_F(HostDataPieces, RecordsBecomeLinesInAnyPieces) {
    struct Case {
        RecordLayout layout;
        std::string input, out;
        unsigned long long records, shortRecords, firstShort, firstShortOffset, substitutions;
        std::optional<unsigned long long> badWord;
    };
    const Case cases[] = {
        {kFixed4, "", "", 0, 0, 0, 0, 0, {}},
        {kFixed4, "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8", "ABCD\nEFGH\n", 2, 0, 0, 0, 0, {}},
        // Each record starts in single-byte mode; one that ends in double-byte mode is short.
        {kFixed4, "\x0E\x4F\x58\x0F\xC1\x0E\x4F\x58\xC1\xC1\xC1\xC1", "漢\nA漢\nAAAA\n", 3, 1, 2, 4, 0, {}},
        // A pair cut by the record's end: its first byte is a substitute, the next record whole.
        {kFixed4, "\x0E\x4F\x58\x4F\xC1\xC1\xC1\xC1", "漢\x1A\nAAAA\n", 2, 1, 1, 3, 1, {}},
        // The last record cut off by the end of the data.
        {kFixed4, "\xC1\xC2\xC3\xC4\xC5\xC6", "ABCD\nEF\n", 2, 1, 2, 2, 0, {}},
        {kRdw, std::string("\x00\x06\x00\x00\xC1\xC2", 6), "AB\n", 1, 0, 0, 0, 0, {}},
        {kRdw,
         std::string("\x00\x06\x00\x00\xC1\xC2\x00\x04\x00\x00\x00\x07\x00\x00\x0E\x4F\x58", 17),
         "AB\n\n漢\n",
         3,
         1,
         3,
         3,
         0,
         {}},
        // An RDW that is none stops the conversion at its offset.
        {kRdw, std::string("\x00\x05\x00\x00\xC1\x00\x03\x00\x00\xC1", 10), "A\n", 1, 0, 0, 0, 0, 5},
        {kRdw, std::string("\x00\x05\x00\x01\xC1", 5), "", 0, 0, 0, 0, 0, 0},
        {kRdw, std::string("\x00\x05\x00\x00\xC1\x00\x05", 7), "A\n", 1, 0, 0, 0, 0, 5},  // cut inside an RDW
        {kRdw, std::string("\x00\x08\x00\x00\xC1\xC2", 6), "AB\n", 1, 1, 1, 2, 0, 0},     // a record cut off
    };
    for (const Case& c : cases) {
        for (std::size_t piece = 0; piece < std::max<std::size_t>(c.input.size(), 1); ++piece) {
            const auto [out, stats] = ConvertRecords(c.layout, c.input, piece);
            const std::string what = testing::PrintToString(c.input) + " in pieces of " + std::to_string(piece);
            EXPECT_EQ(out, c.out) << what;
            EXPECT_EQ(stats.records, c.records) << what;
            EXPECT_EQ(stats.shortRecords, c.shortRecords) << what;
            EXPECT_EQ(stats.firstShortRecord, c.firstShort) << what;
            EXPECT_EQ(stats.firstShortRecordOffset, c.firstShortOffset) << what;
            EXPECT_EQ(stats.substitutions, c.substitutions) << what;
            EXPECT_EQ(stats.badRecordWord, c.badWord.has_value()) << what;
            EXPECT_EQ(stats.badRecordWordOffset, c.badWord.value_or(0)) << what;
        }
    }
}

// Where the first character at or after a byte starts, in memory and in a file alike.
TEST_F(HostDataPieces, CharacterStartsFollowTheLastShift) {
    struct Case {
        std::string data;
        std::size_t at;
        unsigned long long start;
        bool doubleByte;
    };
    const Case cases[] = {
        {"\xC1\xC2\xC3", 1, 1, false},
        {"\x0E\x4F\x58\x4F\x58", 2, 3, true},  // inside the pair 4F58 at 1: the next one
        {"\x0E\x4F\x58\x4F\x58", 3, 3, true},
        {"\x0E\x4F\x58\x0F\xC1", 4, 4, false},
        {"\x0E\x30\x41\x42", 2, 2, true},                  // 30 is a substitute alone: 41 could start a character
        {std::string("\x0E\x30\x10\x41", 4), 2, 3, true},  // 10 could not: 3010 is one substitute
        {"\x0E\x4F\x0E\x58", 2, 2, true},                  // a shift is never the second byte of a pair
        {"\x0E\x4F\x58\x4F", 4, 4, false},                 // the end of the data
        {"\x0F\x0E\x0F\xC1\xC2", 4, 4, false},
    };
    test::WriteFile(dir / "data", "");
    for (const Case& c : cases) {
        const auto* data = reinterpret_cast<const unsigned char*>(c.data.data());
        const CharacterStart memory = NextCharacterStart(data, c.data.size(), 0, false, c.at);
        if (c.at < c.data.size()) {
            EXPECT_EQ(memory.offset, c.start) << testing::PrintToString(c.data) << " at " << c.at;
            EXPECT_EQ(memory.doubleByte, c.doubleByte) << testing::PrintToString(c.data) << " at " << c.at;
        }
        test::WriteFile(dir / "data", c.data);
        const UniqueFd fd(::open((dir / "data").c_str(), O_RDONLY));
        const auto file = CharacterStartInFile(fd.get(), c.data.size(), c.at);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->offset, c.start) << testing::PrintToString(c.data) << " at " << c.at;
    }
}

// Host data with what makes cutting hard: shifts, pairs that are no code,
// bytes alone, long double-byte runs, records of every length.
std::string RandomHostData(std::mt19937& rng, std::size_t size, RecordLayout layout) {
    const unsigned char common[] = {0x40, 0x41, 0x4F, 0x58, 0x30, 0x10, 0xC1, 0x81, 0xFE, 0x25};
    auto text = [&](std::size_t n) {
        std::string t;
        while (t.size() < n) {
            const unsigned r = rng() % 100;
            t += static_cast<char>(r < 4 ? 0x0E : r < 7 ? 0x0F : r < 10 ? rng() % 256 : common[rng() % sizeof common]);
        }
        return t;
    };
    if (layout.format != RecordFormat::Rdw) return text(size);
    std::string data;
    while (data.size() < size) {
        const std::size_t n = rng() % 200;
        data += {static_cast<char>((n + 4) >> 8), static_cast<char>((n + 4) & 0xFF), '\0', '\0'};
        data += text(n);
    }
    return data;
}

TEST_F(HostDataPieces, AnyCutsAndThreadsGiveTheWholeOutput) {
    std::mt19937 rng(1390);
    const RecordLayout layouts[] = {{}, kFixed4, {RecordFormat::Fixed, 333}, kRdw};
    for (const RecordLayout& layout : layouts) {
        const std::string data = RandomHostData(rng, 200000, layout);
        const std::string path = dir / "data";
        test::WriteFile(path, data);
        ConversionStats whole;
        const std::string expected = ConvertPart(path, Whole(layout), whole);
        ASSERT_GT(whole.substitutions, 0u);
        for (int trial = 0; trial < 12; ++trial) {
            // The file in up to 8 pieces cut anywhere, end to end.
            std::vector<unsigned long long> cuts{0, data.size()};
            for (unsigned k = rng() % 8; k > 0; --k) cuts.push_back(rng() % data.size());
            std::sort(cuts.begin(), cuts.end());
            std::string joined;
            ConversionStats sum;
            for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
                FileConversion how = Whole(layout);
                how.start = cuts[i];
                how.length = cuts[i + 1] - cuts[i];
                how.jobs = 1 + rng() % 3;
                how.pieceSize = 1 + rng() % 5000;
                ConversionStats part;
                joined += ConvertPart(path, how, part);
                sum.Add(part);
            }
            ASSERT_EQ(joined, expected) << "layout " << static_cast<int>(layout.format) << ", trial " << trial;
            EXPECT_EQ(sum.bytesIn, whole.bytesIn);
            EXPECT_EQ(sum.characters, whole.characters);
            EXPECT_EQ(sum.substitutions, whole.substitutions);
            EXPECT_EQ(sum.firstSubstitution, whole.firstSubstitution);
            EXPECT_EQ(sum.records, whole.records);
            EXPECT_EQ(sum.shortRecords, whole.shortRecords);
            EXPECT_EQ(sum.firstShortRecord, whole.firstShortRecord);
            EXPECT_EQ(sum.firstShortRecordOffset, whole.firstShortRecordOffset);
        }
        // The whole file on threads, in small pieces.
        for (const unsigned jobs : {2u, 3u}) {
            FileConversion how = Whole(layout);
            how.jobs = jobs;
            how.pieceSize = 1000;
            ConversionStats threaded;
            EXPECT_EQ(ConvertPart(path, how, threaded), expected);
            EXPECT_EQ(threaded.characters, whole.characters);
            EXPECT_EQ(threaded.substitutions, whole.substitutions);
            EXPECT_EQ(threaded.firstSubstitution, whole.firstSubstitution);
            EXPECT_EQ(threaded.shortRecords, whole.shortRecords);
        }
    }
}

TEST_F(HostDataPieces, AnRdwThatIsNoneStopsEveryPieceAfterIt) {
    const std::string path = dir / "data";
    std::string data;
    for (int i = 0; i < 100; ++i) data += std::string("\x00\x06\x00\x00\xC1\xC2", 6);
    data += std::string("\x00\x02\x00\x00", 4);  // at 600
    for (int i = 0; i < 100; ++i) data += std::string("\x00\x06\x00\x00\xC1\xC2", 6);
    test::WriteFile(path, data);
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "AB\n";
    for (const unsigned jobs : {1u, 2u}) {
        std::string joined;
        bool stopped = false;
        for (unsigned long long start = 0; start < data.size(); start += 250) {
            FileConversion how = Whole(kRdw);
            how.jobs = jobs;
            how.start = start;
            how.length = 250;
            how.pieceSize = 7;
            ConversionStats part;
            joined += ConvertPart(path, how, part);
            EXPECT_EQ(part.badRecordWordOffset, part.badRecordWord ? 600u : 0u);
            stopped = stopped || part.badRecordWord;
        }
        EXPECT_EQ(joined, expected);
        EXPECT_TRUE(stopped);
    }
}

// A file cut short while its pieces are read (the output is read through a
// pipe: the reading stays a few pieces ahead of it) is not converted as if it
// were whole, however it is cut into pieces: the conversion says it changed.
TEST_F(HostDataPieces, AFileCutShortWhileItIsReadSaysSo) {
    const std::string path = dir / "data";
    std::string record = std::string("\x00\x0A\x00\x00", 4) + "\xC1\x0E\x4F\x58\x0F\xC2";
    std::string data;
    while (data.size() < (4u << 20)) data += record;
    test::WriteFile(dir / "Velmora.INI", "");
    TableSession session(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    test::RecordingSink sink;
    ASSERT_EQ(session.Load(VELMORA_SAMPLE, sink), LoadResult::Loaded);
    struct Case {
        RecordLayout layout;
        unsigned jobs;
        unsigned long long start;
    };
    const Case cases[] = {{{}, 1, 100}, {{}, 2, 0}, {kFixed4, 2, 0}, {kRdw, 1, 0}, {kRdw, 3, 1000}};
    for (const Case& c : cases) {
        test::WriteFile(path, data);
        FileConversion how = Whole(c.layout);
        how.jobs = c.jobs;
        how.start = c.start;
        how.length = data.size();
        how.pieceSize = 4096;
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        UniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
        // The first output read: the file loses all but its first megabyte.
        std::thread reader([&] {
            char buffer[65536];
            bool cut = false;
            while (::read(readEnd.get(), buffer, sizeof buffer) > 0)
                if (!cut) cut = ::truncate(path.c_str(), 1 << 20) == 0;
        });
        const UniqueFd in(::open(path.c_str(), O_RDONLY));
        const ConvertOutcome outcome = session.Convert(in.get(), path, writeEnd.get(), OutputEncoding::Utf8, how);
        writeEnd = UniqueFd();
        reader.join();
        EXPECT_FALSE(outcome.streamed) << c.jobs;
        EXPECT_EQ(FormatMessageText(outcome.message), FormatMessageText(Message(IDS_HOSTDATA_CHANGED, {path})))
            << static_cast<int>(c.layout.format) << " " << c.jobs;
    }
}

// A wrong RDW after records that end short: the whole file's summary says both,
// as the pieces before and after the RDW, converted alone, say them.
TEST_F(HostDataPieces, TheSummaryAfterAWrongRdwKeepsTheRecordCounts) {
    const std::string path = dir / "data";
    // Record 1 ends in double-byte mode on a first byte alone; the RDW at 6 is none.
    test::WriteFile(path, std::string("\x00\x06\x00\x00\x0E\x4F"
                                      "\x00\x02\x00\x00",
                                      10));
    test::WriteFile(dir / "Velmora.INI", "");
    TableSession session(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    test::RecordingSink sink;
    ASSERT_EQ(session.Load(VELMORA_SAMPLE, sink), LoadResult::Loaded);
    auto summary = [&](std::optional<unsigned long long> start, unsigned long long length) {
        FileConversion how = Whole(kRdw);
        if (start) {
            how.start = *start;
            how.length = length;
        }
        const UniqueFd in(::open(path.c_str(), O_RDONLY));
        const UniqueFd out(::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        const ConvertOutcome outcome = session.Convert(in.get(), path, out.get(), OutputEncoding::Utf8, how);
        return outcome.recordMessage ? FormatMessageText(*outcome.recordMessage) : std::string();
    };
    const std::string counts = FormatMessageText(Message(IDS_CONVERT_RECORDS_IRREGULAR, {1LL, 1LL, 1LL, 1LL}));
    const std::string stop = FormatMessageText(Message(IDS_CONVERT_RDW_BAD, {6LL}));
    EXPECT_EQ(summary(0, 6), counts);
    EXPECT_EQ(summary(6, 4), stop);
    const std::string whole = summary(std::nullopt, 0);
    EXPECT_NE(whole.find(counts.substr(0, counts.find('('))), std::string::npos) << whole;
    EXPECT_NE(whole.find(stop), std::string::npos) << whole;
    EXPECT_EQ(summary(0, 10), whole);
}

}  // namespace
}  // namespace velmora
