// The printed pages: drawn into images for their shapes, written to PDF and
// read back as text for their words.

#include "core/layout/tablegeometry.h"
#include "core/system/sha256.h"
#include "document/velmoradoc.h"
#include "qtsupport/cellpainter.h"
#include "qtsupport/qtresources.h"
#include "res/language.h"
#include "res/strings.h"
#include "res/version.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/pagepainter.h"
#include "view/qtprinting.h"
#include "view/velmoraview.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

namespace velmora {
namespace {

using test::ReadFile;
using test::Shell;
using test::TempDir;
using test::WriteFile;

// A sheet that records the text drawn on it: each run of text with its box
// (from its baseline, ascent, descent and width) and its font's height, in
// millimetres on an A4 sheet of `kPxPerMm` pixels a millimetre.
class TextSheet : public QPaintDevice {
public:
    static constexpr int kPxPerMm = 20;
    struct Run {
        QString text;
        QRectF box;        // mm
        qreal fontHeight;  // mm
    };

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<Run>& Runs() const { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return 210 * kPxPerMm;
            case PdmHeight: return 297 * kPxPerMm;
            case PdmWidthMM: return 210;
            case PdmHeightMM: return 297;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 508;  // 20 px/mm
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}  // lines end here
        Type type() const override { return User; }
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QTransform t = state->transform();
            const QRectF logical(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            const QRectF px = t.mapRect(logical);
            const QRectF mm(px.x() / kPxPerMm, px.y() / kPxPerMm, px.width() / kPxPerMm, px.height() / kPxPerMm);
            runs.push_back({item.text(), mm, item.font().pixelSize() * t.m22() / kPxPerMm});
        }
        std::vector<Run> runs;
    };
    mutable Engine m_engine;
};

class Pages : public ::testing::Test {
protected:
    // A table whose file has the given codes; everything else FILLER.
    void LoadTable(std::initializer_list<std::pair<int, std::pair<int, int>>> codes) {
        std::vector<std::pair<int, int>> pairs;
        for (const auto& [host, pc] : codes) pairs.emplace_back(host, pc.first << 8 | pc.second);
        table = test::LoadTableFile(dir, test::MakeTblFile(pairs), "HOST.TBL");
    }

    // Page `page` drawn 1:1 in tenths of a millimetre (2100 x 2970 pixels).
    QImage Render(int page, QSize size = QSize(2100, 2970), const TableComparison* comparison = nullptr) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const PagePainter pages(table, "IBM MINCHO", comparison);
        pages.PaintPage(painter, image.rect(), page, pages.PageCount());
        return image;
    }

    // Dark pixels inside `mm` (a rectangle in millimetres), its edges left out.
    static int Ink(const QImage& image, Rect mm) {
        int n = 0;
        for (int y = mm.top * 10 + 3; y < mm.bottom * 10 - 3; ++y)
            for (int x = mm.left * 10 + 3; x < mm.right * 10 - 3; ++x)
                if (qGray(image.pixel(x, y)) < 128) ++n;
        return n;
    }

    TempDir dir;
    HostCodeTable table;
};

TEST_F(Pages, PageCount) {
    struct Case {
        int bytes, pages;
    };
    const Case cases[] = {{19156, 100}, {0, 0}, {16, 1}, {192, 1}, {194, 2}, {2304, 12}, {2306, 13}};
    for (const Case& c : cases) EXPECT_EQ(PageGeometry::PageCount(c.bytes), c.pages) << c.bytes;
    LoadTable({});
    EXPECT_EQ(PagePainter(table, "IBM MINCHO").PageCount(), 100);
}

TEST_F(Pages, HeaderNamesFileFontAndPage) {
    LoadTable({});
    EXPECT_EQ(PagePainter(table, "IBM MINCHO").HeaderText(3, 100),
              "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ名：" + (dir / "HOST.TBL") + "　　　ﾌｫﾝﾄ名：IBM MINCHO　　（3/100頁）");
}

// A header too long for its line gives up the middle of the path, keeping
// the file name, then the middle of the file name: the font and the page stay
// whole, and nothing goes past the header's right edge (201 mm).
TEST_F(Pages, LongPathsLeaveTheFontAndThePageWhole) {
    struct Case {
        const char* language;
        std::string folders, name;
        std::string kept;  // the file name's part shown
        const char* page;
    };
    const std::string deep = std::string(60, 'f') + "/" + std::string(60, 'g') + "/" + std::string(60, 'h');
    const std::string longName = std::string(90, 'n') + "TAIL.TBL";
    const Case cases[] = {
        {"ja", deep, "HOST.TBL", "HOST.TBL", "　　（100/100頁）"},
        {"en", deep, "HOST.TBL", "HOST.TBL", "    (page 100 of 100)"},
        {"ja", "", longName, "TAIL.TBL", "　　（100/100頁）"},
        {"en", "", longName, "TAIL.TBL", "    (page 100 of 100)"},
    };
    for (const Case& c : cases) {
        const std::string where = c.language + std::string(" ") + c.name;
        std::filesystem::create_directories(dir / c.folders);
        table = test::LoadTableFile(dir, test::MakeTblFile({}), (c.folders.empty() ? "" : c.folders + "/") + c.name);
        SetLanguage(c.language);
        TextSheet sheet;
        {
            QPainter painter(&sheet);
            PagePainter(table, "IBM MINCHO").PaintPage(painter, QRect(0, 0, sheet.width(), sheet.height()), 100, 100);
        }
        SetLanguage(kSourceLanguage);
        QString header;
        qreal right = 0;
        for (const auto& r : sheet.Runs()) {
            if (r.box.bottom() > 29) continue;
            header += r.text;
            right = std::max(right, r.box.right());
        }
        const std::string text = header.toStdString();
        EXPECT_LE(right, 201.05) << where;
        EXPECT_TRUE(header.endsWith(QString::fromUtf8(c.page))) << where << ": " << text;
        EXPECT_NE(text.find(std::string("IBM MINCHO") + c.page), std::string::npos) << where << ": " << text;
        EXPECT_NE(text.find(c.kept), std::string::npos) << where << ": " << text;
        EXPECT_NE(text.find("…"), std::string::npos) << where << ": " << text;
        if (!c.folders.empty()) {
            EXPECT_NE(text.find(dir.dir().substr(0, 5)), std::string::npos)
                << where << ": " << text;  // the path's head
        }
    }
}

TEST_F(Pages, ComparingMarksTheCellsAndNamesTheReference) {
    LoadTable({{0x4141, {0x88, 0x9F}}, {0x4142, {0x88, 0xA0}}});
    WriteFile(dir / "OLD.TBL", test::MakeTblFile({{0x4141, 0x8140}, {0x4143, 0x8141}}));
    HostCodeTable old;
    test::RecordingSink sink;
    ASSERT_EQ(old.LoadTblFileReadOnly(dir / "OLD.TBL", 24000, sink), LoadResult::Loaded);
    const TableComparison comparison(table, old, old.TblFilePath());
    const QImage page = Render(1, QSize(2100, 2970), &comparison);

    // Cells 4141..4143 are row 0, columns 1..3: a triangle in the corner, the cell tinted.
    struct Case {
        int column;
        QColor mark, tint;
    };
    const Case cases[] = {{1, QColor(230, 140, 0), QColor(255, 234, 190)},
                          {2, QColor(0, 150, 110), QColor(206, 240, 226)},
                          {3, QColor(200, 50, 140), QColor(248, 216, 236)}};
    for (const Case& c : cases) {
        const Rect cell = PageGeometry::Cell(0, c.column);
        EXPECT_EQ(page.pixelColor(cell.left * 10 + 5, cell.top * 10 + 5), c.mark) << c.column;
        EXPECT_EQ(page.pixelColor(cell.right * 10 - 5, cell.bottom * 10 - 5), c.tint) << c.column;
    }
    EXPECT_EQ(page.pixelColor(PageGeometry::Cell(0, 4).left * 10 + 5, PageGeometry::Cell(0, 4).top * 10 + 5),
              QColor(Qt::white));
    EXPECT_GT(Ink(page, PageGeometry::Cell(0, 1)), 50);  // 亜 and its code still printed
    // The second header line, below the first: the reference and the legend.
    const Rect secondLine{PageGeometry::kLeft, 22, PageGeometry::kRight, PageGeometry::kGridTop};
    EXPECT_GT(Ink(page, PageGeometry::HeaderWithLegend()), 0);
    EXPECT_GT(Ink(page, secondLine), 0);

    // The header line itself is the one printed without a comparison.
    EXPECT_EQ(PagePainter(table, "IBM MINCHO", &comparison).HeaderText(3, 100),
              PagePainter(table, "IBM MINCHO").HeaderText(3, 100));
    const TableComparison none;
    const QImage plain = Render(1, QSize(2100, 2970), &none);
    EXPECT_EQ(Ink(plain, secondLine), 0);
    EXPECT_EQ(plain.pixelColor(PageGeometry::Cell(0, 1).left * 10 + 5, PageGeometry::Cell(0, 1).top * 10 + 5),
              QColor(Qt::white));
}

TEST_F(Pages, BlankCellsOnPaper) {
    LoadTable({{0x4040, {0x81, 0x40}}, {0x4141, {0x88, 0x9F}}, {0x4142, {0x00, 0x00}}, {0x4143, {0x01, 0xA3}}});
    const QImage page = Render(1);
    EXPECT_GT(Ink(page, PageGeometry::Cell(0, 1)), 50);  // 亜 and its code
    EXPECT_EQ(Ink(page, PageGeometry::Cell(0, 2)), 0);   // 0x00 0x00: blank, not "   0"
    EXPECT_GT(Ink(page, PageGeometry::Cell(0, 3)), 0);   // " 1A3"
    EXPECT_EQ(Ink(page, PageGeometry::Cell(0, 4)), 0);   // FILLER
    EXPECT_GT(Ink(page, PageGeometry::Cell(0, 0)), 0);   // the space cell: code, (4040), 空白
}

TEST_F(Pages, WhereTheTextLandsOnTheSheet) {
    // The space cell (0, 0) with 8140; 亜 in cell (0, 1); 漢 in cell (2, 3), host code 4153.
    LoadTable({{0x4040, {0x81, 0x40}}, {0x4141, {0x88, 0x9F}}, {0x4153, {0x8A, 0xBF}}});
    TextSheet sheet;
    {
        QPainter painter(&sheet);
        const PagePainter pages(table, "IBM MINCHO");
        pages.PaintPage(painter, QRect(0, 0, sheet.width(), sheet.height()), 1, pages.PageCount());
    }
    // Millimetres on the sheet. Text is placed by the side of its rectangle
    // that its alignment names: its left, its top or its middle.
    enum Place { LeftMiddle, CentreTop, CentreMiddle };
    struct Case {
        const char* text;
        Place place;
        qreal x, y;        // the rectangle's left or middle, its top or middle
        qreal fontHeight;  // 12 pt = 4.233 mm, 9 pt = 3.175 mm
    };
    const qreal pt12 = 12 * 25.4 / 72, pt9 = 9 * 25.4 / 72;
    const Case cases[] = {
        {"ﾎｽﾄｺｰﾄﾞ", LeftMiddle, 9, (6 + 29) / 2.0, pt12},               // header [9, 6, 201, 29)
        {"4140", CentreMiddle, (9 + 25) / 2.0, (29 + 51) / 2.0, pt12},  // row label [9, 29, 25, 51)
        {"4150", CentreMiddle, (9 + 25) / 2.0, (73 + 95) / 2.0, pt12},  // row 2
        {"8140", CentreTop, (25 + 47) / 2.0, 30, pt9},                  // code label: the cell + 1
        {"(4040)", CentreTop, (25 + 47) / 2.0, 38, pt9},
        {"空白", CentreTop, (25 + 47) / 2.0, 42, pt9},
        {"889F", CentreTop, (47 + 69) / 2.0, 30, pt9},
        {"亜", CentreMiddle, (47 + 69) / 2.0, (31 + 53) / 2.0, 17},  // the character: the cell + 2
        {"8ABF", CentreTop, (91 + 113) / 2.0, 74, pt9},
        {"漢", CentreMiddle, (91 + 113) / 2.0, (75 + 97) / 2.0, 17},
    };
    const auto& runs = sheet.Runs();
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto run = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.text.startsWith(text); });
        ASSERT_NE(run, runs.end()) << c.text;
        const QRectF& b = run->box;
        const qreal x = c.place == LeftMiddle ? b.left() : b.center().x();
        const qreal y = c.place == CentreTop ? b.top() : b.center().y();
        EXPECT_NEAR(x, c.x, 0.05) << c.text;
        EXPECT_NEAR(y, c.y, 0.05) << c.text;
        EXPECT_NEAR(run->fontHeight, c.fontHeight, 0.05) << c.text;
    }
    // The header is one line in its band, ending inside it (201 mm); below it
    // only the 12 row labels and the 7 texts above: no character in the space
    // cell, nothing in other cells.
    QString header;
    qreal right = 0;
    int below = 0;
    for (const auto& r : runs) {
        if (r.box.bottom() <= 29) {
            header += r.text;
            right = std::max(right, r.box.right());
        } else {
            ++below;
        }
    }
    // The header text, where the line is too short for it the middle of the folders given up for an ellipsis.
    const std::string full = PagePainter(table, "IBM MINCHO").HeaderText(1, 100);
    const QStringList sides = header.split(QChar(0x2026));
    if (sides.size() == 1) {
        EXPECT_EQ(header.toStdString(), full);
    } else {
        ASSERT_EQ(sides.size(), 2) << header.toStdString();
        EXPECT_TRUE(full.starts_with(sides[0].toStdString())) << header.toStdString();
        EXPECT_TRUE(full.ends_with(sides[1].toStdString())) << header.toStdString();
        EXPECT_TRUE(sides[1].startsWith("/HOST.TBL")) << header.toStdString();
    }
    EXPECT_LE(right, 201.05);
    EXPECT_EQ(below, 12 + 7);
}

// The print time as local time with its offset, whatever the zone.
TEST(PageFooter, LocalTimeWithItsOffset) {
    const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    const bool had = std::getenv("TZ") != nullptr;
    const std::pair<const char*, const char*> cases[] = {
        {"JST-9", "2023-11-15 07:13:20 +09:00"},
        {"UTC0", "2023-11-14 22:13:20 +00:00"},
        {"<-0330>3:30", "2023-11-14 18:43:20 -03:30"},
    };
    for (const auto& [zone, text] : cases) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_EQ(LocalTimeWithOffset(1700000000), text) << zone;
    }
    if (had)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// A report's pages carry a footer below the grid: the print time, the table
// file's SHA-256 (16 digits), the version and, while comparing, the reference
// file and its digest; a long reference path gives up its middle, never the
// rest. Pages without a report have none.
TEST_F(Pages, AReportsFooterNamesWhereThePagesComeFrom) {
    LoadTable({{0x4141, {0x88, 0x9F}}});
    const std::string longFolders =
        "/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
    std::filesystem::create_directories(dir.path().string() + longFolders);
    const std::string otherName = longFolders.substr(1) + "/OTHER.TBL";
    const HostCodeTable other = test::LoadTableFile(dir, test::MakeTblFile({{0x4141, 0x88A0}}), otherName);
    const TableComparison comparison(table, other, other.TblFilePath());
    ReportFacts facts;
    facts.table = FileFactsOf(table);
    facts.referenceKind = ReferenceKind::File;
    facts.reference = FileFactsOf(other);
    facts.programVersion = "9.8.7";
    const std::string tableDigest = Sha256Hex(ReadFile(dir / "HOST.TBL")).substr(0, 16);
    const std::string otherDigest = Sha256Hex(ReadFile(dir / otherName)).substr(0, 16);

    PagePainter pages(table, "IBM MINCHO", &comparison);
    EXPECT_EQ(pages.FooterText(), "");
    pages.SetReport(facts, 1700000000);
    const std::string footer = pages.FooterText();
    for (const std::string& part :
         {LocalTimeWithOffset(1700000000), "SHA-256：" + tableDigest, std::string("Velmora 9.8.7"),
          "比較先：" + (dir / otherName), "SHA-256：" + otherDigest})
        EXPECT_NE(footer.find(part), std::string::npos) << part << " in " << footer;

    TextSheet sheet;
    {
        QPainter painter(&sheet);
        pages.PaintPage(painter, QRect(0, 0, sheet.width(), sheet.height()), 1, pages.PageCount());
    }
    QString drawn;
    qreal right = 0;
    for (const auto& r : sheet.Runs()) {
        if (r.box.top() < PageGeometry::kGridBottom) continue;
        drawn += r.text;
        right = std::max(right, r.box.right());
    }
    const std::string text = drawn.toStdString();
    EXPECT_LE(right, 201.05);
    EXPECT_NE(text.find("…"), std::string::npos) << text;  // the long path's middle
    for (const std::string& part : {LocalTimeWithOffset(1700000000), "SHA-256：" + tableDigest,
                                    std::string("Velmora 9.8.7"), "（SHA-256：" + otherDigest + "）"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;

    // The standard mapping has no file: its name alone.
    facts.referenceKind = ReferenceKind::Standard;
    facts.referenceCodePage = HostCodePage::Ibm1390;
    pages.SetReport(facts, 1700000000);
    EXPECT_NE(pages.FooterText().find("比較先：" + std::string(LoadString(IDS_STANDARD_MAPPING_1390))),
              std::string::npos)
        << pages.FooterText();
    // Without a comparison, no reference.
    PagePainter plain(table, "IBM MINCHO");
    plain.SetReport(facts, 1700000000);
    EXPECT_EQ(plain.FooterText().find("比較先"), std::string::npos) << plain.FooterText();
}

// A report's header and footer name the face drawn in place of a font not installed.
TEST_F(Pages, TheHeaderAndFooterNameTheFaceUsedForAMissingFont) {
    LoadTable({});
    PagePainter pages(table, "NO SUCH FACE 4711");
    EXPECT_EQ(pages.FontText(), "NO SUCH FACE 4711");  // not a report: as named
    pages.SetReport(ReportFacts{}, 0);
    const std::string font = pages.FontText();
    EXPECT_EQ(font.rfind("NO SUCH FACE 4711 → ", 0), 0u) << font;
    EXPECT_GT(font.size(), std::string("NO SUCH FACE 4711 → ").size()) << font;
    EXPECT_NE(pages.FooterText().find("ﾌｫﾝﾄ：" + font), std::string::npos) << pages.FooterText();
    EXPECT_NE(pages.HeaderText(1, 100).find("ﾌｫﾝﾄ名：" + font + "　　（1/100頁）"), std::string::npos)
        << pages.HeaderText(1, 100);
}

// A configured face that is not installed resolves to the face Qt draws in its
// place, the one the header names; fonts made in it, at any size, draw it.
TEST_F(Pages, TheFaceDrawnForAConfiguredFaceIsTheOneTheHeaderNames) {
    LoadTable({});
    for (const char* face :
         {"IBM MINCHO", "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "IPAMincho", "NO SUCH FACE 4711"}) {
        const QString name = QString::fromUtf8(face);
        const QString drawn = DrawnFace(name);
        EXPECT_EQ(drawn, QFontInfo(QFont(name)).family()) << face;
        EXPECT_TRUE(QFontDatabase::hasFamily(drawn)) << face;
        for (int tenths : {90, 360}) {
            EXPECT_EQ(QFontInfo(PointFont(name, tenths)).family(), drawn) << face;
            EXPECT_EQ(QFontInfo(DisplayFont(name, tenths)).family(), drawn) << face;
        }
        PagePainter pages(table, face);
        pages.SetReport(ReportFacts{}, 0);
        EXPECT_EQ(pages.FontText(), drawn == name ? face : std::string(face) + " → " + drawn.toStdString());
    }
}

TEST_F(Pages, LastPageHasTenRowsAndAFullGrid) {
    LoadTable({{0x72E9, {0x88, 0x9F}}});
    const QImage page = Render(100);
    EXPECT_GT(Ink(page, PageGeometry::RowLabel(9)), 0);  // 72E8
    EXPECT_EQ(Ink(page, PageGeometry::RowLabel(10)), 0);
    EXPECT_EQ(Ink(page, PageGeometry::RowLabel(11)), 0);
    EXPECT_GT(Ink(page, PageGeometry::Cell(9, 1)), 0);  // 0x72E9
    for (int j = 2; j < 8; ++j) EXPECT_EQ(Ink(page, PageGeometry::Cell(9, j)), 0) << j;
    // Every grid line is there, rows 10 and 11 included.
    for (int n = 0; n <= 12; ++n) EXPECT_LT(qGray(page.pixel(1000, PageGeometry::HorizontalLineY(n) * 10)), 128) << n;
    for (int n = 0; n <= 9; ++n) EXPECT_LT(qGray(page.pixel(PageGeometry::VerticalLineX(n) * 10, 2800)), 128) << n;
}

TEST_F(Pages, WideAreaKeepsTheProportionsFromTheLeft) {
    LoadTable({});
    const QImage wide = Render(1, QSize(4200, 2970));
    EXPECT_LT(qGray(wide.pixel(2010, 1000)), 128);  // the grid's right edge at 201 mm
    for (int x = 2020; x < 4200; x += 50)
        for (int y = 0; y < 2970; y += 50) ASSERT_EQ(qGray(wide.pixel(x, y)), 255) << x << "," << y;
    const QImage tall = Render(1, QSize(1050, 2970));  // half the width: half the scale
    EXPECT_LT(qGray(tall.pixel(1005, 500)), 128);
    EXPECT_EQ(qGray(tall.pixel(1000, 2000)), 255);  // below the fitted page
}

// The window with the sample loaded, for the print commands.
class PrintCommands : public ::testing::Test {
protected:
    PrintCommands()
        : settings(Settings::Load(dir / "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.dir()), platform),
          view(doc) {
        view.show();
        doc.LoadFile(VELMORA_SAMPLE);
    }

    TempDir dir;
    test::RecordingPlatform platform;
    const Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
};

TEST_F(PrintCommands, PreviewAndPrintDialogAlwaysStartWithAllPages) {
    Printing* printing = view.GetPrinting();  // the module beside the tests
    ASSERT_NE(printing, nullptr);
    QPrinter& printer = printing->Printer();
    printer.setOutputFileName(QString::fromStdString(dir / "out.pdf"));  // never a real printer
    printer.setPageOrientation(QPageLayout::Landscape);                  // as page setup leaves it

    // What the print dialog offers when it opens; then `choose` runs in it.
    struct Offer {
        bool all = false;
    };
    auto inPrintDialog = [](Offer& offer, std::function<void(QPrintDialog&)> choose) {
        QTimer::singleShot(0, [&offer, choose] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* all = dialog->findChild<QRadioButton*>("printAll");
            ASSERT_NE(all, nullptr);
            offer.all = all->isChecked();
            choose(*dialog);
        });
    };
    Offer first, second;
    inPrintDialog(first, [](QPrintDialog& dialog) {
        dialog.findChild<QRadioButton*>("printRange")->setChecked(true);
        dialog.findChild<QSpinBox*>("from")->setValue(3);
        dialog.findChild<QSpinBox*>("to")->setValue(5);
        dialog.accept();
    });
    view.OnFilePrint();
    EXPECT_TRUE(first.all);
    EXPECT_NE(Shell("pdfinfo '" + (dir / "out.pdf") + "'").second.find("Pages:           3\n"), std::string::npos);

    // The print job, the PDF's title and the preview are named after the table file.
    EXPECT_EQ(printer.docName(), "IBM939.TBL");
    EXPECT_NE(Shell("pdfinfo '" + (dir / "out.pdf") + "'").second.find("Title:           IBM939.TBL\n"),
              std::string::npos);
    int previewed = -1;
    QString previewTitle;
    QTimer::singleShot(0, [&previewed, &previewTitle] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            previewed = preview->findChild<QPrintPreviewWidget*>()->pageCount();
            previewTitle = preview->windowTitle();
            preview->reject();
        }
    });
    view.OnFilePrintPreview();
    EXPECT_EQ(previewed, 100);
    EXPECT_EQ(previewTitle, "印刷ﾌﾟﾚﾋﾞｭｰ - IBM939.TBL");

    inPrintDialog(second, [](QPrintDialog& dialog) { dialog.reject(); });
    view.OnFilePrint();
    EXPECT_TRUE(second.all);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PrintCommands, WithoutTheModuleEachCommandSaysWhyAndDoesNothing) {
    const std::function<void()> commands[] = {[this] { view.OnFilePrint(); }, [this] { view.OnFilePrintPreview(); },
                                              [this] { view.OnFilePrintSetup(); }};
    // No module in the folder; a file that is no library; a library without the entry point.
    struct Case {
        const char* folder;
        std::function<void(const std::string& module)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"none", [](const std::string&) {}, "No such file or directory"},
        {"text", [](const std::string& module) { WriteFile(module, "not a library"); }, "too short"},
        {"other", [](const std::string& module) { std::filesystem::copy_file(VELMORA_NO_ENTRY_MODULE, module); },
         "undefined symbol: velmora_print_create"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directory(dir / c.folder);
        const std::string module = dir / (std::string(c.folder) + "/velmora-print.so");
        c.make(module);
        view.SetPrintModuleFolder(dir / (std::string(c.folder) + "/"));
        for (const auto& command : commands) {
            platform.messages.clear();
            // A dialog that opened anyway would wait here: close it, and fail.
            QTimer::singleShot(0, [] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    ADD_FAILURE() << dialog->metaObject()->className();
                    dialog->close();
                }
            });
            command();
            ASSERT_EQ(platform.messages.size(), 1u) << c.folder;
            EXPECT_EQ(platform.messages[0].id, IDS_PRINT_MODULE_FAILED);
            const std::string text = FormatMessageText(platform.messages[0]);
            EXPECT_EQ(text.rfind("印刷部分（" + module + "）を読み込めません。", 0), 0u) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
    }
    EXPECT_EQ(view.GetPrinting(), nullptr);
}

TEST(PdfJob, WritesEveryPageOfTheSample) {
    TempDir dir;
    test::CopyProgram(VELMORA_EXE, dir / "velmora");
    const std::string pdf = dir / "t.pdf";
    const auto [status, out] =
        Shell("env -u DISPLAY '" + (dir / "velmora") + "' --pdf '" + pdf + "' '" VELMORA_SAMPLE "' 2>&1");
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").second.find("Pages:           100"), std::string::npos);
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").second.find("A4"), std::string::npos);
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").second.find("Title:           IBM939.TBL\n"), std::string::npos);
    const std::string page3 = Shell("pdftotext -f 3 -l 3 '" + pdf + "' -").second;
    // The name's line: the whole path where it fits, else its head, an ellipsis and the file's name.
    const std::string nameLine = page3.substr(0, page3.find('\n'));
    EXPECT_EQ(nameLine.rfind("ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ名：/", 0), 0u) << nameLine;
    EXPECT_TRUE(nameLine.ends_with("/IBM939.TBL")) << nameLine;
    EXPECT_NE(page3.find("ﾌｫﾝﾄ名：IBM MINCHO"), std::string::npos);
    EXPECT_NE(page3.find("（3/100頁）"), std::string::npos);
    const std::string page1 = Shell("pdftotext -f 1 -l 1 '" + pdf + "' -").second;
    for (const char* word : {"4140", "4148", "4198", "8140", "(4040)", "空白", "α"})
        EXPECT_NE(page1.find(word), std::string::npos) << word;
    EXPECT_EQ(page1.find("41A0"), std::string::npos);
    const std::string page100 = Shell("pdftotext -f 100 -l 100 '" + pdf + "' -").second;
    for (const char* word : {"72A0", "72E8", "F9FB"}) EXPECT_NE(page100.find(word), std::string::npos) << word;
    EXPECT_EQ(page100.find("72F0"), std::string::npos);
}

// Every page of --pdf names the table's digest and the program's version.
TEST(PdfJob, EveryPageNamesWhereItComesFrom) {
    TempDir dir;
    test::CopyProgram(VELMORA_EXE, dir / "velmora");
    const std::string pdf = dir / "t.pdf";
    const auto [status, out] =
        Shell("env -u DISPLAY '" + (dir / "velmora") + "' --pdf '" + pdf + "' '" VELMORA_SAMPLE "' 2>&1");
    ASSERT_EQ(status, 0) << out;
    const std::string digest = Sha256Hex(ReadFile(VELMORA_SAMPLE)).substr(0, 16);
    for (const char* page : {"1", "57", "100"}) {
        const std::string text = Shell(std::string("pdftotext -f ") + page + " -l " + page + " '" + pdf + "' -").second;
        EXPECT_NE(text.find("印刷日時："), std::string::npos) << text;
        EXPECT_NE(text.find("SHA-256：" + digest), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("Velmora ") + kVersion), std::string::npos) << text;
    }
}

TEST(PdfJob, FailuresLeaveNothingUnderTheName) {
    TempDir dir;
    test::CopyProgram(VELMORA_EXE, dir / "velmora");
    const std::string exe = "env -u DISPLAY '" + (dir / "velmora") + "' --pdf ";
    // A folder that does not exist.
    auto [status, out] = Shell(exe + "'" + (dir / "no/such/t.pdf") + "' '" VELMORA_SAMPLE "' 2>&1");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("PDFﾌｧｲﾙ「" + (dir / "no/such/t.pdf") + "」が書き込めません。"), std::string::npos) << out;
    // A table that does not load: the load's message, and the old file stays.
    WriteFile(dir / "old.pdf", "old");
    std::tie(status, out) = Shell(exe + "'" + (dir / "old.pdf") + "' '" + (dir / "MISSING.TBL") + "' 2>&1");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("がｵｰﾌﾟﾝできません。"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(dir / "old.pdf"), "old");
    // No partial file is left beside it either.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"velmora", "velmora-window.so", "Velmora.INI", "temp.tbl", "old.pdf"}));
}

// The PDF job run from a scratch folder: the program copied there, OUT named in it.
class PdfOut : public ::testing::Test {
protected:
    PdfOut() { test::CopyProgram(VELMORA_EXE, dir / "velmora"); }
    // Status and everything the job printed; `before` runs in the same shell first.
    std::pair<int, std::string> Run(const std::string& out, const std::string& before = "") {
        return Shell("bash -c \"" + before + " exec env -u DISPLAY '" + (dir / "velmora") + "' --pdf '" + out +
                     "' '" VELMORA_SAMPLE "'\" 2>&1");
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename());
        return names;
    }
    static struct stat Lstat(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st;
    }
    static std::string Failed(const std::string& out, const std::string& why) {
        return "PDFﾌｧｲﾙ「" + out + "」が書き込めません。\n" + why + "\n";
    }

    TempDir dir;
};

TEST_F(PdfOut, WriteFailuresLeaveTheOldFileAsItWas) {
    // The disk fills while the writer flushes its last pages: the file size limit (its
    // signal ignored, so writes fail with EFBIG), and for root a small tmpfs (ENOSPC).
    const std::string old = dir / "old.pdf";
    WriteFile(old, "old");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    const struct stat before = Lstat(old);
    auto [status, out] = Run(old, "trap '' XFSZ; ulimit -f 300;");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find(Failed(old, "File too large")), std::string::npos) << out;
    EXPECT_EQ(ReadFile(old), "old");
    const struct stat after = Lstat(old);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Names(), (std::set<std::string>{"velmora", "velmora-window.so", "Velmora.INI", "temp.tbl", "old.pdf"}));

    TempDir small;
    if (::geteuid() != 0 || ::mount("tmpfs", small.path().c_str(), "tmpfs", 0, "size=1m") != 0) return;
    WriteFile(small / "old.pdf", "old");
    std::tie(status, out) = Run(small / "old.pdf");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find(Failed(small / "old.pdf", "No space left on device")), std::string::npos) << out;
    EXPECT_EQ(ReadFile(small / "old.pdf"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small.path()), {}), 1);
    ::umount2(small.path().c_str(), MNT_DETACH);
}

TEST_F(PdfOut, OnlyARegularFileTheUserMayWriteIsReplaced) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", (dir / "socket").c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A device node: root makes one of its own; anyone else links to /dev/null, which
    // they could not replace anyway.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod((dir / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    std::filesystem::create_symlink(root ? dir / "device" : "/dev/null", dir / "device-link");
    std::filesystem::create_symlink(dir / "fifo", dir / "fifo-link");
    WriteFile(dir / "read-only.pdf", "mine");
    ASSERT_EQ(::chmod((dir / "read-only.pdf").c_str(), 0444), 0);  // root too: the mode bits decide
    const std::string notAFile = "通常のﾌｧｲﾙではないため書き込みません。";
    const std::pair<std::string, std::string> cases[] = {
        {"fifo", notAFile},        {"folder", notAFile},    {"socket", notAFile},
        {"device-link", notAFile}, {"fifo-link", notAFile}, {"read-only.pdf", "Permission denied"},
    };
    auto names = Names();
    names.insert({"Velmora.INI", "temp.tbl"});
    for (const auto& [name, why] : cases) {
        const struct stat before = Lstat(dir / name);
        const auto [status, out] = Run(dir / name);
        EXPECT_EQ(status, 1) << name;
        EXPECT_NE(out.find(Failed(dir / name, why)), std::string::npos) << out;
        const struct stat after = Lstat(dir / name);
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
        EXPECT_EQ(after.st_mode, before.st_mode) << name;
    }
    if (root) {
        EXPECT_TRUE(S_ISCHR(Lstat(dir / "device").st_mode));
    }
    EXPECT_EQ(ReadFile(dir / "read-only.pdf"), "mine");
    EXPECT_EQ(Names(), names);
    ::close(sock);
}

TEST_F(PdfOut, NamesKeepTheirBytesAndFilesTheirModes) {
    // Not UTF-8: the file gets exactly these bytes for its name.
    const std::string latin1 = dir / "r\xE9.pdf";
    auto [status, out] = Run(latin1);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(ReadFile(latin1).substr(0, 5), "%PDF-");
    EXPECT_EQ(Names(), (std::set<std::string>{"velmora", "velmora-window.so", "Velmora.INI", "temp.tbl", "r\xE9.pdf"}));

    // A new file takes the umask; a replaced one keeps its mode, and a link stays a link.
    std::tie(status, out) = Run(dir / "new.pdf", "umask 027;");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(Lstat(dir / "new.pdf").st_mode & 07777, 0640u);
    WriteFile(dir / "kept.pdf", "old");
    ASSERT_EQ(::chmod((dir / "kept.pdf").c_str(), 0604), 0);
    std::filesystem::create_symlink(dir / "kept.pdf", dir / "link.pdf");
    std::tie(status, out) = Run(dir / "link.pdf");
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(S_ISLNK(Lstat(dir / "link.pdf").st_mode));
    EXPECT_EQ(Lstat(dir / "kept.pdf").st_mode & 07777, 0604u);
    EXPECT_NE(Shell("pdfinfo '" + (dir / "kept.pdf") + "'").second.find("Pages:           100"), std::string::npos);
}

TEST_F(PdfOut, DashIsStandardOutput) {
    auto [status, out] = Shell("env -u DISPLAY '" + (dir / "velmora") + "' --pdf - '" VELMORA_SAMPLE "' | pdfinfo -");
    EXPECT_NE(out.find("Pages:           100"), std::string::npos) << out;
    std::tie(status, out) = Run("-", "exec >/dev/full;");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find(Failed("-", "No space left on device")), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));
}

}  // namespace
}  // namespace velmora
