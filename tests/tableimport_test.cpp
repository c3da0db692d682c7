// From text back to a table: every export read back over its table gives the
// table byte for byte, and every fault of a text names its line and leaves
// the table as it was.

#include "core/exchange/tableimport.h"
#include "core/codes/hostcode.h"
#include "core/review/standardmapping.h"
#include "core/session/tablesession.h"
#include "core/system/message.h"
#include "core/system/optionalformats.h"
#include "res/strings.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace velmora {
namespace {

using test::TempDir;

// The header of a converter source, as makeconv needs it: two lines.
#define UCM_HEAD "<code_set_name> \"site-939\"\n<uconv_class> \"EBCDIC_STATEFUL\"\n"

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
        // The converter sources with the header one has: their lines two further on.
        {ImportFormat::Ucm,
         UCM_HEAD "CHARMAP\n<U4E9C> \\x41\\x41 |0\n<U0100> \\x41\\x42 |0\nEND CHARMAP\n",
         3 + 2,
         IDS_IMPORT_NO_CP932,
         {"U+0100"}},
        {ImportFormat::Ucm,
         UCM_HEAD "CHARMAP\n<U4E9C> \\x41\\x41 |0\n<U4E9C \\x41\\x42 |0\nEND CHARMAP\n",
         3 + 2,
         IDS_IMPORT_UCM_BAD,
         {}},
        // An unclosed quote takes in every line after it: refused at the line it opened on.
        {ImportFormat::Csv, "host,pc,kind\r\n4141,83BF,\"x\r\n4142,83C0,defined\r\n", 2, IDS_IMPORT_QUOTE_OPEN, {}},
        {ImportFormat::Csv, "host,pc,kind\n4141,83BF,\"a\nb\"\n\n4142,83C0,\"y\n", 5, IDS_IMPORT_QUOTE_OPEN, {}},
        {ImportFormat::Csv, "\"host\",pc\n4141,889F\n", 0, 0, {}},  // closed: read on (line 0: no fault)
        // Lines that end in CR alone, and a header nested in JSON, keep their numbers.
        {ImportFormat::Csv, "host,pc\r4141,889F\r\r4142,88\r", 4, IDS_IMPORT_PC_BAD, {"88"}},
        {ImportFormat::Tsv, "host\tpc\r4141\t889F\r4142\t88\r", 3, IDS_IMPORT_PC_BAD, {"88"}},
        {ImportFormat::Json,
         "{\"header\": {\"a\": {\"b\": [{}]}},\n \"cells\": [\n {\"host\": \"4141\", \"pc\": \"88\"}\n]}",
         3,
         IDS_IMPORT_PC_BAD,
         {"88"}},
        {ImportFormat::Json,
         "{\"cells\": [\n 1,\n {\"host\": \"4141\", \"pc\": \"889F\"}]}",
         2,
         IDS_IMPORT_NO_COLUMNS,
         {}},
        // A column or key given twice is no "last one wins".
        {ImportFormat::Csv, "host,pc,host\n4141,889F,4142\n", 1, IDS_IMPORT_KEY_TWICE, {"host"}},
        {ImportFormat::Tsv, "host\tpc\tchar\tchar\n", 1, IDS_IMPORT_KEY_TWICE, {"char"}},
        {ImportFormat::Json,
         "{\"cells\": [],\n \"cells\": [{\"host\": \"4141\", \"pc\": \"889F\"}]}",
         2,
         IDS_IMPORT_KEY_TWICE,
         {"cells"}},
        {ImportFormat::Json,
         "{\"cells\": [\n {\"host\": \"4141\",\n  \"pc\": \"889F\", \"pc\": \"88A0\"}]}",
         3,
         IDS_IMPORT_KEY_TWICE,
         {"pc"}},
        // What the text quotes reaches the message escaped: no control, no line break.
        {ImportFormat::Csv, "host,pc,char\n4141,889F,\x1b[31mX\n", 2, IDS_IMPORT_CHAR_MISMATCH, {"\\x1B[31mX", "889F"}},
        {ImportFormat::Csv, "host,pc,char\n4141,889F,\"a\nb\"\n", 2, IDS_IMPORT_CHAR_MISMATCH, {"a\\nb", "889F"}},
        {ImportFormat::Csv,
         "host,pc\n\x9b"
         "4141,889F\n",
         2,
         IDS_IMPORT_HOST_BAD,
         {"\\x9B"
          "4141"}},
        {ImportFormat::Json,
         "{\"cells\": [{\"host\": \"4141\", \"pc\": \"889F\", \"char\": \"\\u001b]0;pwned\\u0007\"}]}",
         1,
         IDS_IMPORT_CHAR_MISMATCH,
         {"\\x1B]0;pwned\\x07", "889F"}},
        {ImportFormat::Tsv,
         "host\tpc\tchar\n4141\t889F\t\\x1B\x07\n",
         2,
         IDS_IMPORT_CHAR_MISMATCH,
         {"\\\\x1B\\x07", "889F"}},
        {ImportFormat::Tsv, "host\tpc\tchar\n4141\t889F\t\\x1B\n", 2, IDS_IMPORT_CHAR_MISMATCH, {"\\x1B", "889F"}},
        // Not a converter source: no header, no CHARMAP, no END CHARMAP.
        {ImportFormat::Ucm,
         "CHARMAP\n<U4E9C> \\x41\\x41 |0\nEND CHARMAP\n",
         1,
         IDS_IMPORT_UCM_NO_HEADER,
         {"<code_set_name>"}},
        {ImportFormat::Ucm,
         "<code_set_name> \"x\"\nCHARMAP\nEND CHARMAP\n",
         2,
         IDS_IMPORT_UCM_NO_HEADER,
         {"<uconv_class>"}},
        {ImportFormat::Ucm,
         "root:x:0:0:root:/root:/bin/bash\nbin:x:1:1::/:\n",
         2,
         IDS_IMPORT_UCM_NO_HEADER,
         {"CHARMAP"}},
        {ImportFormat::Ucm, UCM_HEAD "CHARMAP\r<U4E9C> \\x41\\x41 |0\r", 4, IDS_IMPORT_UCM_NO_HEADER, {"END CHARMAP"}},
        {ImportFormat::Ucm, "host,pc\n4141,889F\n", 2, IDS_IMPORT_UCM_NO_HEADER, {"CHARMAP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Site site;
        test::WriteFile(site.dir / "IN", c.text);
        test::WriteFile(site.dir / "SITE.TBL", test::ReadFile(VELMORA_SAMPLE));
        ASSERT_EQ(site.session->Load(site.dir / "SITE.TBL", site.sink), LoadResult::Loaded);
        if (c.line == 0) {
            EXPECT_TRUE(site.session->Import(site.dir / "IN", c.format, std::nullopt, site.sink));
            continue;
        }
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

// Past a limit an import stops reading and says so: its memory stays a few
// times its text, however the text is made.
TEST(ImportErrors, TextsPastTheLimitsAreRefused) {
    const std::string wide(kMaxImportFields, ',');
    const std::string longField(kMaxImportFieldBytes + 1, 'x');
    const std::string deep(kMaxImportDepth, '[');
    std::string ucmWide;
    for (int i = 0; i <= kMaxImportFields; ++i) ucmWide += "<U0041>";
    struct Case {
        ImportFormat format;
        std::string text;
        int line;
        int detail;
        long long limit;
    };
    const Case cases[] = {
        {ImportFormat::Csv, "host,pc\n4141,889F\n4142,889F" + wide + "\n", 3, IDS_IMPORT_TOO_MANY_FIELDS,
         kMaxImportFields},
        {ImportFormat::Csv, "host,pc" + wide, 1, IDS_IMPORT_TOO_MANY_FIELDS, kMaxImportFields},
        {ImportFormat::Csv, "host,pc\n4141,\"" + longField + "\"\n", 2, IDS_IMPORT_FIELD_TOO_LONG,
         kMaxImportFieldBytes},
        {ImportFormat::Csv, "host,pc\n\"" + longField + longField, 2, IDS_IMPORT_FIELD_TOO_LONG, kMaxImportFieldBytes},
        {ImportFormat::Tsv, "host\tpc\n" + std::string(kMaxImportFields, '\t'), 2, IDS_IMPORT_TOO_MANY_FIELDS,
         kMaxImportFields},
        {ImportFormat::Tsv, "host\tpc\n4141\t" + longField, 2, IDS_IMPORT_FIELD_TOO_LONG, kMaxImportFieldBytes},
        {ImportFormat::Json, "{\"cells\":\n" + deep + "]", 2, IDS_IMPORT_TOO_DEEP, kMaxImportDepth},
        {ImportFormat::Json, "{\"cells\": [{\"host\": \"" + longField + "\"}]}", 1, IDS_IMPORT_FIELD_TOO_LONG,
         kMaxImportFieldBytes},
        {ImportFormat::Ucm, UCM_HEAD "CHARMAP\n" + ucmWide + " \\x41\\x41 |3\n", 4, IDS_IMPORT_TOO_MANY_FIELDS,
         kMaxImportFields},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const auto cells = ReadImportCells(c.text, c.format);
        ASSERT_TRUE(std::holds_alternative<Message>(cells));
        const Message& m = std::get<Message>(cells);
        EXPECT_EQ(m.args.at(0), MsgArg(static_cast<long long>(c.line)));
        EXPECT_EQ(m.detail, FormatText(LoadString(c.detail), {c.limit}));
    }
    // A JSON of many members in one object, and many keys: refused at the member past the limit.
    std::string members = "{\"cells\": [{\"host\": \"4141\", \"pc\": \"889F\"";
    for (int i = 0; i < kMaxImportFields; ++i) members += ", \"k" + std::to_string(i) + "\": 1";
    const auto many = ReadImportCells(members + "}]}", ImportFormat::Json);
    ASSERT_TRUE(std::holds_alternative<Message>(many));
    EXPECT_EQ(std::get<Message>(many).detail,
              FormatText(LoadString(IDS_IMPORT_TOO_MANY_FIELDS), {static_cast<long long>(kMaxImportFields)}));
    // A text larger than any export is refused before it is read.
    const auto large = ImportTable(std::string(kMaxImportBytes + 1, '['), ImportFormat::Json, nullptr, 24000);
    ASSERT_TRUE(std::holds_alternative<Message>(large));
    EXPECT_EQ(std::get<Message>(large).id, IDS_NO_INPUT_BUFFER);
}

// Every table the load takes comes back from its own export without a base:
// a malformed cell as it was (its char field says what it shows). The
// converter source holds no cell that does not decode: those come back
// undefined, and the rest as they were.
TEST(ImportRoundTrip, MalformedCellsComeBackWithoutABase) {
    const std::string table = test::WithCodes(test::ReadFile(VELMORA_SAMPLE),
                                              {{0x4141, 0x817F}, {0x4142, 0x0041}, {0x4143, 0x4142}, {0x4144, 0x8100}});
    for (const Format& format : kFormats) {
        const std::string expected =
            format.import != ImportFormat::Ucm
                ? table
                : test::WithCodes(table, {{0x4141, 0xFCFC}, {0x4142, 0xFCFC}, {0x4144, 0xFCFC}});
        EXPECT_TRUE(RoundTrip(table, format, false) == expected) << format.name;
    }
}

// A converter source of ICU's own host code page (ibm-939, ibm-930) imports as
// the standard mapping: each character to its PC code by the standard's rule,
// fallbacks included (U+00A6 of 426A to FA55).
TEST(ImportUcm, ICUsOwnCodePageImportsAsTheStandardMapping) {
    const auto& formats = Formats();
    ASSERT_TRUE(std::holds_alternative<const OptionalFormats*>(formats));
    for (const HostCodePage page : {HostCodePage::Ibm939, HostCodePage::Ibm930}) {
        std::vector<std::string> host;
        std::vector<int> codes;
        for (int ordinal = 0; ordinal < kFileHostCodeCount; ++ordinal) {
            const int code = FileHostCodeAt(ordinal);
            codes.push_back(code);
            host.push_back({'\x0E', static_cast<char>(code >> 8), static_cast<char>(code), '\x0F'});
        }
        const auto unicode =
            std::get<const OptionalFormats*>(formats)->ConvertEach(IcuName(page), "UTF-32BE", false, host);
        ASSERT_TRUE(unicode);
        // Every character the standard maps (one CP932 has no code for, as U+E758 of the
        // user area past CP932's, is refused as any other).
        const std::string standard = BuildStandardTblFile(page);
        std::string ucm = UCM_HEAD "CHARMAP\n";
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::string& u = (*unicode)[i];
            if (u.size() != 4 || standard.substr(2 * i, 2) == "\xFC\xFC") continue;
            const unsigned c = static_cast<std::uint8_t>(u[1]) << 16 | static_cast<std::uint8_t>(u[2]) << 8 |
                               static_cast<std::uint8_t>(u[3]);
            char line[48];
            std::snprintf(line, sizeof line, "<U%04X> \\x%02X\\x%02X |0\n", c, codes[i] >> 8, codes[i] & 0xFF);
            ucm += line;
        }
        ucm += "END CHARMAP\n";
        const auto made = ImportTable(ucm, ImportFormat::Ucm, nullptr, kStandardTblFileSize);
        ASSERT_TRUE(std::holds_alternative<std::string>(made)) << std::get<Message>(made).detail;
        EXPECT_TRUE(std::get<std::string>(made) == standard) << IcuName(page);
        EXPECT_EQ(std::get<std::string>(made).substr(2 * FileOrdinalOfHostCode(0x426A), 2), "\xFA\x55");
    }
}

// A base is whatever a load of the settings' size takes: larger than any text an import reads.
TEST(ImportBase, AsLargeAsALoadTakes) {
    const std::size_t size = (std::size_t{256} << 20) + 2;
    Site site(static_cast<int>(size));
    test::WriteFile(site.dir / "IN.csv", "host,pc\n4141,8ABF\n");
    test::WriteFile(site.dir / "BIG.TBL", test::ReadFile(VELMORA_SAMPLE));
    std::filesystem::resize_file(site.dir / "BIG.TBL", size);  // zeros past the sample
    ASSERT_TRUE(site.session->Import(site.dir / "IN.csv", ImportFormat::Csv, site.dir / "BIG.TBL", site.sink))
        << site.sink.LastText();
    EXPECT_EQ(site.session->PcCodeOf(0x4141), 0x8ABF);
    const std::string sample = test::ReadFile(VELMORA_SAMPLE);  // the base's other cells stay
    const std::size_t at = test::TblFileOffset(0x4142);
    EXPECT_EQ(site.session->PcCodeOf(0x4142),
              static_cast<std::uint8_t>(sample[at]) << 8 | static_cast<std::uint8_t>(sample[at + 1]));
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
