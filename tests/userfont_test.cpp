// The site's own characters: drawn with the user font in the grid, the
// balloon, the printed pages and the PDF; nothing at all where no face has a
// glyph; the command that chooses the font and the setting that names it.

#include "qtsupport/userfont.h"
#include "app/velmoraapp.h"
#include "core/layout/tablegeometry.h"
#include "dialogs/applyconflictdlg.h"
#include "dialogs/balloondlg.h"
#include "dialogs/findresultdlg.h"
#include "document/velmoradoc.h"
#include "qtsupport/cellpainter.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/pagepainter.h"
#include "view/velmoraview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>

namespace velmora {
namespace {

using test::ReadFile;
using test::RecordingPlatform;
using test::Shell;
using test::TempDir;
using test::WriteFile;

constexpr const char* kFixture = VELMORA_EUDC_FIXTURE;

// Host codes of the test table and what they hold.
constexpr int kSquare = 0x6941;    // U+E000, in the fixture font
constexpr int kTriangle = 0x6942;  // U+E001, in the fixture font
constexpr int kUnknown = 0x6943;   // U+E002, in no font
constexpr int kDiamond = 0x69FC;   // U+E0BB, in the fixture font
constexpr int kCrLf = 0x72E5;      // CR LF
constexpr int kEscape = 0x72E6;    // ESC [
constexpr int kControl = 0x72E7;   // ESC ESC
constexpr int kFrame = 0x72E8;     // U+E757, in the fixture font
constexpr int kLast = 0x72E9;      // U+E756, in the fixture font
constexpr int kKanji = 0x4F58;     // 漢, in the display face

constexpr int kInFont[] = {kSquare, kTriangle, kDiamond, kFrame, kLast};
constexpr int kInNoFont[] = {kUnknown, kControl};

// The sample with a control code and U+E757 (F9FC) in its last row.
std::string TestTable() {
    return test::WithCodes(ReadFile(VELMORA_SAMPLE),
                           {{kCrLf, 0x0D0A}, {kEscape, 0x1B5B}, {kControl, 0x1B1B}, {kFrame, 0xF9FC}});
}

// Dark grey pixels of `area`: the characters are black, the labels red or blue.
int Ink(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) < 110) ++n;
        }
    return n;
}

int Red(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 100 && c.blue() < 100) ++n;
        }
    return n;
}

class SiteFont : public ::testing::Test {
protected:
    SiteFont()
        : settings(Settings::Load(dir / "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.dir()), platform),
          view(doc) {
        view.show();
        WriteFile(dir / "SITE.TBL", TestTable());
        doc.LoadFile(dir / "SITE.TBL");
        EXPECT_TRUE(platform.messages.empty());
    }

    HostCharTblCtrl& grid() { return view.Grid(); }

    // The grid scrolled to the cell of `host`, rendered: the glyph area's ink and the label's red.
    std::pair<int, int> GridCell(int host) {
        const int index = HostCodeToIndex(host);
        grid().verticalScrollBar()->setValue(IndexToRow(index));
        QImage image(grid().viewport()->size(), QImage::Format_RGB32);
        grid().viewport()->render(&image);
        const GridGeometry g(FromQRect(grid().ItemRect(IndexToRow(index))));
        const int k = IndexToColumn(index) - 1;
        // The lower part of the character box: the label above it is left out.
        const QRect glyph = ToQRect(g.Character(k)).adjusted(0, 8, 0, 0);
        return {Ink(image, glyph), Red(image, ToQRect(g.CodeLabel(k)).adjusted(0, 0, 0, -40))};
    }

    // The balloon of the cell of `host`: the ink of its text box.
    int BalloonInk(int host) {
        grid().SetCurIndex(HostCodeToIndex(host));
        int ink = -1;
        QTimer::singleShot(0, [&] {
            if (auto* balloon = qobject_cast<BalloonDlg*>(QApplication::activeModalWidget())) {
                // Inside the rounded corners of the frame.
                ink = Ink(balloon->grab().toImage(), balloon->GetTextRect().adjusted(8, 8, -8, -8));
                QTest::keyClick(balloon, Qt::Key_Escape);
            }
        });
        doc.OnEnlargedDisplay();
        return ink;
    }

    TempDir dir;
    RecordingPlatform platform;
    Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
};

TEST_F(SiteFont, GridShowsTheSiteCharactersOnlyWithTheFontAndNeverABox) {
    for (int host : kInFont) {
        const auto [ink, red] = GridCell(host);
        EXPECT_EQ(ink, 0) << std::hex << host;
        EXPECT_GT(red, 0) << std::hex << host;
    }
    for (int host : kInNoFont) EXPECT_EQ(GridCell(host).first, 0) << std::hex << host;
    const int kanji = GridCell(kKanji).first;
    EXPECT_GT(kanji, 0);

    ASSERT_TRUE(view.UseEudcFontFile(kFixture));
    EXPECT_TRUE(platform.messages.empty());
    for (int host : kInFont) {
        const auto [ink, red] = GridCell(host);
        EXPECT_GT(ink, 100) << std::hex << host;
        EXPECT_GT(red, 0) << std::hex << host;
    }
    // The filled square is the fixture's, not an outlined box: it covers most of the em.
    EXPECT_GT(GridCell(kSquare).first, 800);
    for (int host : kInNoFont) {
        const auto [ink, red] = GridCell(host);
        EXPECT_EQ(ink, 0) << std::hex << host;
        EXPECT_GT(red, 0) << std::hex << host;
    }
    EXPECT_EQ(GridCell(kKanji).first, kanji);  // the display face keeps everything else
}

TEST_F(SiteFont, BalloonEnlargesTheSiteCharacter) {
    EXPECT_EQ(BalloonInk(kSquare), 0);
    EXPECT_EQ(BalloonInk(kControl), 0);
    ASSERT_TRUE(view.UseEudcFontFile(kFixture));
    // Most of the 180-pixel box: the square drawn 140 points high.
    EXPECT_GT(BalloonInk(kSquare), 180 * 180 / 3);
    EXPECT_GT(BalloonInk(kLast), 1000);
    EXPECT_EQ(BalloonInk(kUnknown), 0);
    EXPECT_EQ(BalloonInk(kControl), 0);
}

TEST_F(SiteFont, ResultListShowsWhatTheGridShows) {
    struct Case {
        int host;
        const char* without;  // shown without the site's font
        const char* with;     // and with it
    };
    const Case cases[] = {
        {kSquare, "", "\uE000"}, {kUnknown, "", ""}, {kControl, "", ""},
        {kEscape, "[", "["},     {kCrLf, "", ""},    {kKanji, "漢", "漢"},
    };
    std::vector<CellContent> cells;
    for (const Case& c : cases) cells.push_back(DescribeCell(doc.Table(), HostCodeToIndex(c.host)));
    const QFont display = DisplayFont("IBM MINCHO", 120);
    for (const bool siteFont : {false, true}) {
        if (siteFont) {
            ASSERT_TRUE(view.UseEudcFontFile(kFixture));
        }
        const UserFont* userFont = view.GetUserFont();
        FindResultDlg list("検索結果", cells, "IBM MINCHO", nullptr, userFont);
        for (int r = 0; r < static_cast<int>(std::size(cases)); ++r) {
            const Case& c = cases[r];
            const QModelIndex item = list.List().Index(r, 2);
            EXPECT_EQ(item.data().toString(), QString::fromUtf8(siteFont ? c.with : c.without)) << std::hex << c.host;
            // In the font the grid draws it with: the site's first only where the grid takes it.
            const bool fromSiteFont = siteFont && c.host == kSquare;
            EXPECT_EQ(item.data(Qt::FontRole).value<QFont>(), fromSiteFont ? userFont->Over(display) : display)
                << std::hex << c.host;
        }
    }
}

// The texts that name a cell's character name only what the grid draws: the
// conflicts of a difference, the status while comparing, the go-to's message
// for a host code beyond the grid. A private-use character the site's font
// lacks is left out, not drawn from some other installed font.
TEST_F(SiteFont, TextsNameOnlyTheCharactersTheGridDraws) {
    // Cells of the table that differ from the reference: U+E002 (in no font) and U+E0BB (in the fixture).
    WriteFile(dir / "REF.TBL", test::WithCodes(TestTable(), {{kKanji, 0xF042}, {0x4F59, 0xF0FC}}));
    ASSERT_TRUE(doc.CompareWithFile(dir / "REF.TBL"));
    const std::vector<std::string> conflicts = {"4F58\tchanged\t8ABF\t漢\tF042\t\uE002\tF042\t\uE002",
                                                "4F59\tchanged\t8ABF\t漢\tF0FC\t\uE0BB\tF0FC\t\uE0BB"};
    const QFont display = DisplayFont("IBM MINCHO", 120);
    struct Case {
        int row;
        const char* without;  // the reference's and the table's character without the site's font
        const char* with;     // and with it
    };
    const Case cases[] = {{0, "", ""}, {1, "", "\uE0BB"}};
    const char* goTo[] = {"ホストコード「72EA」はPCコード「F9FC」に対応しています。",
                          "ホストコード「72EA」はPCコード「F9FC」（\uE757）に対応しています。"};
    for (const bool siteFont : {false, true}) {
        if (siteFont) {
            ASSERT_TRUE(view.UseEudcFontFile(kFixture));
        }
        const UserFont* userFont = view.GetUserFont();
        ApplyConflictDlg dialog("?", conflicts, CharacterFonts(display, userFont), grid().Coverage());
        QTableWidget& rows = dialog.Table();
        for (const Case& c : cases) {
            for (const int column : {5, rows.columnCount() - 1}) {
                const QTableWidgetItem* item = rows.item(c.row, column);
                ASSERT_NE(item, nullptr) << c.row << "," << column;
                EXPECT_EQ(item->text(), QString::fromUtf8(siteFont ? c.with : c.without)) << c.row << "," << column;
            }
            EXPECT_EQ(rows.item(c.row, 3)->text(), "漢");
        }
        if (siteFont) {
            EXPECT_EQ(rows.item(1, 5)->font(), userFont->Over(display));
        }

        // The status bar's line while comparing, and the go-to's message.
        const auto status = [&](int host) {
            const std::string own = CellStatusText(DescribeCell(doc.Table(), HostCodeToIndex(host)));
            return doc.Session().CellStatus(HostCodeToIndex(host)).substr(own.size());
        };
        EXPECT_EQ(status(kKanji), "  変更（比較先 PCｺｰﾄﾞ F042）");
        EXPECT_EQ(status(0x4F59), siteFont ? "  変更（比較先 PCｺｰﾄﾞ F0FC \uE0BB）" : "  変更（比較先 PCｺｰﾄﾞ F0FC）");
        platform.messages.clear();
        platform.goToAnswers = {"72EA"};
        platform.yesNo = {false};
        doc.OnGoToHostCode();
        ASSERT_EQ(platform.questions.size(), siteFont ? 2u : 1u);
        const std::string said = FormatMessageText(platform.questions.back());
        EXPECT_EQ(said.substr(0, said.find("\r\n")), goTo[siteFont]);
    }
}

TEST_F(SiteFont, PrintedPagesDrawTheSiteCharactersToo) {
    // Page 81 starts at 6940: the square and the triangle are cells 1 and 2 of its first row.
    auto render = [this] {
        QImage image(2100, 2970, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const PagePainter pages(doc.Table(), "IBM MINCHO", nullptr, view.GetUserFont());
        pages.PaintPage(painter, image.rect(), 81, pages.PageCount());
        return image;
    };
    // Cell (0, j) in tenths of a millimetre, its grid lines left out: below the label, and the label.
    auto glyph = [](int j) { return ToQRect(PageGeometry::Cell(0, j).Inset(1, 6, 1, 1)); };
    auto label = [](int j) { return ToQRect(PageGeometry::Cell(0, j).Inset(1, 1, 1, 18)); };
    auto units = [](QRect mm) { return QRect(mm.left() * 10, mm.top() * 10, mm.width() * 10, mm.height() * 10); };
    const QImage without = render();
    for (int j : {1, 2, 3}) EXPECT_EQ(Ink(without, units(glyph(j))), 0) << j;
    ASSERT_TRUE(view.UseEudcFontFile(kFixture));
    const QImage with = render();
    EXPECT_GT(Ink(with, units(glyph(1))), 10000);  // the square, about 13 x 14 mm
    EXPECT_GT(Ink(with, units(glyph(2))), 3000);
    EXPECT_EQ(Ink(with, units(glyph(3))), 0);  // U+E002: in no font
    for (const QImage* page : {&without, &with})
        for (int j : {1, 2, 3}) EXPECT_GT(Ink(*page, units(label(j))), 0) << j;
}

TEST_F(SiteFont, CommandTakesOnlyAFontAndWritesOnlyItsKey) {
    WriteFile(dir / "notes.ttf", "not a font\n");
    std::filesystem::create_directory(dir / "folder.ttf");
    ASSERT_EQ(::mkfifo((dir / "pipe.ttf").c_str(), 0600), 0);
    const std::string ini = ReadFile(dir / "Velmora.INI");
    platform.answers = {dir / "missing.ttf", dir / "notes.ttf", dir / "folder.ttf", dir / "pipe.ttf", std::nullopt};
    for (int i = 0; i < 5; ++i) doc.OnEudcFontSelect();
    EXPECT_EQ(platform.MessageIds(),
              (std::vector<int>{IDS_EUDC_READ_FAILED, IDS_EUDC_NOT_A_FONT, IDS_EUDC_NOT_A_FONT, IDS_EUDC_NOT_A_FONT}));
    EXPECT_EQ(FormatMessageText(platform.messages[1]),
              "外字ﾌｫﾝﾄﾌｧｲﾙ\r\n" + (dir / "notes.ttf") +
                  "\r\nはTrueType/OpenTypeのﾌｫﾝﾄではありません。外字は表示されません。");
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"), ini);
    EXPECT_EQ(view.GetUserFont(), nullptr);
    EXPECT_EQ(GridCell(kSquare).first, 0);
    const OpenFileRequest& first = platform.requests[0];
    EXPECT_EQ(first.title, "外字ﾌｫﾝﾄﾌｧｲﾙを選んで下さい。");
    ASSERT_EQ(first.filters.size(), 2u);
    EXPECT_EQ(first.filters[0].pattern, "*.tte;*.ttf;*.otf");
    EXPECT_EQ(first.initialDir, "");

    platform.answers = {kFixture};
    doc.OnEudcFontSelect();
    EXPECT_EQ(platform.messages.size(), 4u);
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"), ini + "EudcFontFile=" + kFixture + "\n");
    EXPECT_GT(GridCell(kSquare).first, 800);

    // A bad choice now keeps the font that works, and the INI file.
    platform.answers = {dir / "notes.ttf"};
    doc.OnEudcFontSelect();
    EXPECT_EQ(platform.requests.back().initialDir, kFixture);
    // The message says the font in use stays, as it does.
    EXPECT_EQ(platform.MessageIds().back(), IDS_EUDC_NOT_A_FONT_KEPT);
    EXPECT_NE(FormatMessageText(platform.messages.back()).find("これまでの外字ﾌｫﾝﾄを引き続き使います。"),
              std::string::npos);
    EXPECT_EQ(ReadFile(dir / "Velmora.INI"), ini + "EudcFontFile=" + kFixture + "\n");
    EXPECT_GT(GridCell(kSquare).first, 800);
}

TEST(SiteFontSetting, WindowProgramLoadsItBeforeTheFirstLoad) {
    struct Case {
        std::string file;
        std::vector<int> messages;
        bool loaded;
    };
    TempDir dir;
    WriteFile(dir / "notes.ttf", "not a font\n");
    const Case cases[] = {{kFixture, {}, true}, {"notes.ttf", {IDS_EUDC_NOT_A_FONT}, false}};
    for (const Case& c : cases) {
        const std::string ini = "[Settings]\nEudcFontFile=" + c.file + "\n";
        WriteFile(dir / "Velmora.INI", ini);
        RecordingPlatform platform;
        VelmoraApp app(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()), &platform);
        emit app.View().LoadTableRequested();
        EXPECT_EQ(platform.MessageIds(), c.messages) << c.file;
        EXPECT_EQ(app.View().GetUserFont() != nullptr, c.loaded) << c.file;
        EXPECT_EQ(platform.requests.size(), 1u);                     // then the load's dialog, as always
        EXPECT_EQ(ReadFile(dir / "Velmora.INI").rfind(ini, 0), 0u);  // the setting stays as it was
    }
}

TEST(SiteFontSetting, PdfEmbedsTheFontAndInksItsCells) {
    TempDir dir;
    test::CopyProgram(VELMORA_EXE, dir / "velmora");
    WriteFile(dir / "SITE.TBL", TestTable());
    WriteFile(dir / "notes.ttf", "not a font\n");
    const std::string pdf = dir / "t.pdf";
    auto run = [&](const std::string& font) {
        WriteFile(dir / "Velmora.INI", "[Settings]\nEudcFontFile=" + font + "\n");
        std::filesystem::remove(pdf);
        return Shell("env -u DISPLAY '" + (dir / "velmora") + "' --pdf '" + pdf + "' '" + (dir / "SITE.TBL") +
                     "' 2>&1");
    };
    // Page `page` at 100 dpi: the ink in the glyph area of cell (k, j), and in its label.
    auto cell = [&](int page, int k, int j) {
        const std::string png = dir / "page";
        Shell("pdftoppm -r 100 -gray -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
              pdf + "' '" + png + "'");
        const QImage image(QString::fromStdString(png + ".pgm"));
        EXPECT_FALSE(image.isNull());
        auto pixels = [](const Rect& mm) {
            const double s = 100 / 25.4;
            return QRect(QPoint(int(mm.left * s), int(mm.top * s)),
                         QPoint(int(mm.right * s) - 1, int(mm.bottom * s) - 1));
        };
        return std::pair{Ink(image, pixels(PageGeometry::Cell(k, j).Inset(1, 6, 1, 1))),
                         Ink(image, pixels(PageGeometry::Cell(k, j).Inset(1, 1, 1, 18)))};
    };

    auto [status, out] = run(kFixture);
    ASSERT_EQ(status, 0) << out;
    // Listed for page 81 and embedded ("emb" yes), as the other faces are.
    const std::string fonts = Shell("pdffonts -f 81 -l 81 '" + pdf + "'").second;
    const auto at = fonts.find("VelmoraFixtureEUDC");
    ASSERT_NE(at, std::string::npos) << fonts;
    std::istringstream line(fonts.substr(at, fonts.find('\n', at) - at));
    std::vector<std::string> columns{std::istream_iterator<std::string>(line), {}};
    ASSERT_GE(columns.size(), 5u);
    EXPECT_EQ(columns[columns.size() - 5], "yes");  // name, type, encoding, emb, sub, uni, object, generation
    EXPECT_EQ(Shell("pdffonts -f 1 -l 1 '" + pdf + "'").second.find("VelmoraFixtureEUDC"), std::string::npos);
    struct Place {
        int page, k, j;
        bool ink;
    };
    const Place places[] = {{81, 0, 1, true},     // 6941 U+E000
                            {81, 0, 2, true},     // 6942 U+E001
                            {81, 0, 3, false},    // 6943 U+E002
                            {82, 11, 4, true},    // 69FC U+E0BB
                            {100, 9, 0, true},    // 72E8 U+E757
                            {100, 9, 1, true},    // 72E9 U+E756
                            {100, 8, 7, false}};  // 72E7 ESC ESC
    for (const Place& p : places) {
        const auto [ink, label] = cell(p.page, p.k, p.j);
        EXPECT_EQ(ink > 100, p.ink) << p.page << ":" << p.k << "," << p.j << " " << ink;
        EXPECT_EQ(ink == 0, !p.ink) << p.page << ":" << p.k << "," << p.j << " " << ink;
        EXPECT_GT(label, 0);
    }

    // A file that is no font: said on stderr, and the pages come without it.
    std::tie(status, out) = run(dir / "notes.ttf");
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("外字ﾌｫﾝﾄﾌｧｲﾙ\n" + (dir / "notes.ttf") + "\nはTrueType/OpenTypeのﾌｫﾝﾄではありません。"),
              std::string::npos)
        << out;
    EXPECT_EQ(Shell("pdffonts -f 81 -l 81 '" + pdf + "'").second.find("VelmoraFixtureEUDC"), std::string::npos);
    for (const Place& p : places) {
        const auto [ink, label] = cell(p.page, p.k, p.j);
        EXPECT_EQ(ink, 0) << p.page << ":" << p.k << "," << p.j;
        EXPECT_GT(label, 0) << p.page << ":" << p.k << "," << p.j;
    }
}

}  // namespace
}  // namespace velmora
