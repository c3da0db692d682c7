// From text back to a table: every export read back over its table gives the
// table byte for byte, and every fault of a text names its line and leaves
// the table as it was.

#include "core/exchange/tableimport.h"
#include "core/session/tablesession.h"
#include "core/system/message.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <random>

namespace velmora {
namespace {

using test::TempDir;

// `size` bytes of anything: control bytes, zeros, duplicates, lone lead bytes, a tail.
std::string HostileTable(std::size_t size) {
    std::mt19937 random(24);
    std::string bytes(std::max<std::size_t>(size, 24000), '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    // A duplicate and undefined cells among the random ones.
    bytes = test::WithCodes(bytes, {{0x4141, 0x889F}, {0x4142, 0x889F}, {0x4143, 0xFCFC}, {0x7FFE, 0xFCFC}});
    bytes.resize(size);
    return bytes;
}

// A session whose settings give table files of `size` bytes.
struct Site {
    explicit Site(int size = 24000) {
        test::WriteFile(dir / "Velmora.INI", "[Settings]\nHostCodeTblFileSize=" + std::to_string(size) + "\n");
        session.emplace(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()));
    }
    TempDir dir;
    test::RecordingSink sink;
    std::optional<TableSession> session;
};

struct Format {
    ImportFormat import;
    ExportFormat exported;
    const char* name;
};
constexpr Format kFormats[] = {{ImportFormat::Csv, ExportFormat::Csv, "csv"},
                               {ImportFormat::Tsv, ExportFormat::Tsv, "tsv"},
                               {ImportFormat::Json, ExportFormat::Json, "json"},
                               {ImportFormat::Ucm, ExportFormat::Ucm, "ucm"}};

// The table `bytes` exported in `format` and imported again, over itself as base or over nothing.
std::string RoundTrip(const std::string& bytes, const Format& format, bool withBase) {
    Site site(static_cast<int>(bytes.size()));
    test::WriteFile(site.dir / "SITE.TBL", bytes);
    EXPECT_EQ(site.session->Load(site.dir / "SITE.TBL", site.sink), LoadResult::Loaded);
    EXPECT_FALSE(site.session->Export(site.dir / "out.txt", format.exported, false));
    Site back(static_cast<int>(bytes.size()));
    const std::optional<std::string> base = withBase ? std::optional(site.dir / "SITE.TBL") : std::nullopt;
    if (!back.session->Import(site.dir / "out.txt", format.import, base, back.sink)) {
        ADD_FAILURE() << FormatMessageText(back.sink.messages.at(0)) << back.sink.messages.at(0).detail;
        return {};
    }
    EXPECT_FALSE(back.session->Save(back.dir / "OUT.TBL"));
    return test::ReadFile(back.dir / "OUT.TBL");
}

TEST(ImportRoundTrip, EveryFormatGivesTheTableByteForByte) {
    const std::string sample = test::ReadFile(VELMORA_SAMPLE);
    const std::pair<const char*, std::string> tables[] = {
        {"sample", sample},
        {"hostile", HostileTable(24000)},
        {"shorter than the host codes", HostileTable(20000)},
        {"a long tail", HostileTable(30000)},
    };
    for (const Format& format : kFormats) {
        for (const auto& [name, bytes] : tables)
            EXPECT_TRUE(RoundTrip(bytes, format, true) == bytes) << format.name << ", " << name;
        // Without a base, the sample (FCFC outside its host codes) comes back as well.
        EXPECT_TRUE(RoundTrip(sample, format, false) == sample) << format.name << " without a base";
    }
}

TEST(ImportRoundTrip, ASpreadsheetsOwnSaveImports) {
    // A UTF-8 BOM, CRLF, quoted fields, columns in another order, spaces kept in a character field.
    const std::string text =
        "\xEF\xBB\xBF\"kind\",\"pc\",\"host\",\"char\"\r\n"
        "\"defined\",\"889F\",\"4141\",\"亜\"\r\n"
        "defined,FCFC,4142,\r\n"
        "\"note, with a comma\",8140,4040,\"　\"\r\n";
    const auto made = ImportTable(text, ImportFormat::Csv, nullptr, 24000);
    ASSERT_TRUE(std::holds_alternative<std::string>(made)) << std::get<Message>(made).detail;
    const std::string expected = test::WithCodes(std::string(24000, '\xFC'), {{0x4141, 0x889F}, {0x4040, 0x8140}});
    EXPECT_TRUE(std::get<std::string>(made) == expected);
}

TEST(ImportErrors, NameTheLineAndLeaveTheTable) {
    struct Case {
        ImportFormat format;
        const char* text;
        int line;
        int detail;
        std::vector<MsgArg> args;
    };
    const Case cases[] = {
        {ImportFormat::Csv, "host,pc\n4141,889F\n4142,889F\n4141,88A0\n", 4, IDS_IMPORT_HOST_TWICE, {"4141", 2LL}},
        {ImportFormat::Csv, "host,pc,char\n4141,889F,亜\n4142,88A0,亜\n", 3, IDS_IMPORT_CHAR_MISMATCH, {"亜", "88A0"}},
        {ImportFormat::Csv, "host,pc\n4502,889F\n", 2, IDS_IMPORT_HOST_BAD, {"4502"}},
        {ImportFormat::Csv, "host,pc\n4141,88\n", 2, IDS_IMPORT_PC_BAD, {"88"}},
        {ImportFormat::Csv, "code,value\n4141,889F\n", 1, IDS_IMPORT_NO_COLUMNS, {}},
        {ImportFormat::Tsv, "host\tpc\n4141\t889F\n4142\t8100\n", 3, IDS_PC_CODE_BAD, {"8100"}},
        {ImportFormat::Json,
         "{\"cells\": [\n {\"host\": \"4141\", \"pc\": \"889F\"},\n {\"host\": \"4141\", \"pc\": \"88A0\"}\n]}",
         3,
         IDS_IMPORT_HOST_TWICE,
         {"4141", 2LL}},
        {ImportFormat::Json, "{\"cells\": [\n {\"host\": \"4141\",\n \"pc\": 34975}\n]}", 2, IDS_IMPORT_NO_COLUMNS, {}},
        {ImportFormat::Json, "{\"cells\": [\n {\"host\": \"4141\", \"pc\": \"889F\"},\n", 3, IDS_IMPORT_JSON_BAD, {}},
        {ImportFormat::Json, "{\"cells\": [],\n \"n\": 1e99999}", 1, IDS_IMPORT_JSON_BAD, {}},  // no double holds it
        {ImportFormat::Ucm,
         "CHARMAP\n<U4E9C> \\x41\\x41 |0\n<U0100> \\x41\\x42 |0\nEND CHARMAP\n",
         3,
         IDS_IMPORT_NO_CP932,
         {"U+0100"}},
        {ImportFormat::Ucm,
         "CHARMAP\n<U4E9C> \\x41\\x41 |0\n<U4E9C \\x41\\x42 |0\nEND CHARMAP\n",
         3,
         IDS_IMPORT_UCM_BAD,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Site site;
        test::WriteFile(site.dir / "IN", c.text);
        test::WriteFile(site.dir / "SITE.TBL", test::ReadFile(VELMORA_SAMPLE));
        ASSERT_EQ(site.session->Load(site.dir / "SITE.TBL", site.sink), LoadResult::Loaded);
        EXPECT_FALSE(site.session->Import(site.dir / "IN", c.format, std::nullopt, site.sink));
        ASSERT_EQ(site.sink.messages.size(), 1u);
        const Message& m = site.sink.messages[0];
        EXPECT_EQ(m.id, IDS_IMPORT_LINE_BAD);
        EXPECT_EQ(m.args.at(0), MsgArg(static_cast<long long>(c.line)));
        EXPECT_EQ(m.detail.rfind(site.dir / "IN: " + FormatText(LoadString(c.detail), c.args), 0), 0u) << m.detail;
        // The loaded table stays, unedited.
        EXPECT_EQ(site.session->Table().TblFilePath(), site.dir / "SITE.TBL");
        EXPECT_FALSE(site.session->IsEdited());
    }
}

TEST(ImportErrors, ABaseOrInputThatDoesNotReadChangesNothing) {
    Site site;
    test::WriteFile(site.dir / "IN.csv", "host,pc\n4141,889F\n");
    test::WriteFile(site.dir / "SHORT.TBL", "short");
    EXPECT_FALSE(site.session->Import(site.dir / "MISSING.csv", ImportFormat::Csv, std::nullopt, site.sink));
    EXPECT_FALSE(site.session->Import(site.dir / "IN.csv", ImportFormat::Csv, site.dir / "SHORT.TBL", site.sink));
    EXPECT_FALSE(site.session->Import(site.dir / "IN.csv", ImportFormat::Csv, site.dir / "NONE.TBL", site.sink));
    EXPECT_EQ(site.sink.messages.size(), 3u);
    EXPECT_FALSE(site.session->HasTable());
    // A PC code that is no CP932 code comes in only where the base holds it already.
    const std::string base = test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x4141, 0x8100}});
    const auto kept = ImportTable("host,pc\n4141,8100\n", ImportFormat::Csv, &base, 24000);
    ASSERT_TRUE(std::holds_alternative<std::string>(kept));
    EXPECT_TRUE(std::get<std::string>(kept) == base);
}

}  // namespace
}  // namespace velmora
