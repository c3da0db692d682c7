// The printed pages: drawn into images for their shapes, written to PDF and
// read back as text for their words.

#include "core/tablegeometry.h"
#include "res/strings.h"
#include "tests/testutil.h"
#include "view/pagepainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Runs a shell command; its status and standard output.
std::pair<int, std::string> Shell(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {-1, out};
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int raw = ::pclose(p);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

class Pages : public ::testing::Test {
protected:
    // A table whose file has the given codes; everything else FILLER.
    void LoadTable(std::initializer_list<std::pair<int, std::pair<int, int>>> codes) {
        std::vector<std::pair<int, int>> pairs;
        for (const auto& [host, pc] : codes) pairs.emplace_back(host, pc.first << 8 | pc.second);
        WriteFile(dir / "HOST.TBL", test::MakeTblFile(pairs));
        test::RecordingSink sink;
        ASSERT_EQ(table.LoadTblFile(dir / "HOST.TBL", 24000, dir / "temp.tbl", sink), LoadResult::Loaded);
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
    EXPECT_EQ(page.pixelColor(PageGeometry::Cell(0, 4).left * 10 + 5, PageGeometry::Cell(0, 4).top * 10 + 5), QColor(Qt::white));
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
    EXPECT_EQ(plain.pixelColor(PageGeometry::Cell(0, 1).left * 10 + 5, PageGeometry::Cell(0, 1).top * 10 + 5), QColor(Qt::white));
}

TEST_F(Pages, BlankCellsOnPaper) {
    LoadTable({{0x4040, {0x81, 0x40}}, {0x4141, {0x88, 0x9F}}, {0x4142, {0x00, 0x00}}, {0x4143, {0x01, 0xA3}}});
    const QImage page = Render(1);
    EXPECT_GT(Ink(page, PageGeometry::Cell(0, 1)), 50);   // 亜 and its code
    EXPECT_EQ(Ink(page, PageGeometry::Cell(0, 2)), 0);    // 0x00 0x00: blank, not "   0"
    EXPECT_GT(Ink(page, PageGeometry::Cell(0, 3)), 0);    // " 1A3"
    EXPECT_EQ(Ink(page, PageGeometry::Cell(0, 4)), 0);    // FILLER
    EXPECT_GT(Ink(page, PageGeometry::Cell(0, 0)), 0);    // the space cell: code, (4040), 空白
}

TEST_F(Pages, LastPageHasTenRowsAndAFullGrid) {
    LoadTable({{0x72E9, {0x88, 0x9F}}});
    const QImage page = Render(100);
    EXPECT_GT(Ink(page, PageGeometry::RowLabel(9)), 0);    // 72E8
    EXPECT_EQ(Ink(page, PageGeometry::RowLabel(10)), 0);
    EXPECT_EQ(Ink(page, PageGeometry::RowLabel(11)), 0);
    EXPECT_GT(Ink(page, PageGeometry::Cell(9, 1)), 0);     // 0x72E9
    for (int j = 2; j < 8; ++j) EXPECT_EQ(Ink(page, PageGeometry::Cell(9, j)), 0) << j;
    // Every grid line is there, rows 10 and 11 included.
    for (int n = 0; n <= 12; ++n) EXPECT_LT(qGray(page.pixel(1000, PageGeometry::HorizontalLineY(n) * 10)), 128) << n;
    for (int n = 0; n <= 9; ++n) EXPECT_LT(qGray(page.pixel(PageGeometry::VerticalLineX(n) * 10, 2800)), 128) << n;
}

TEST_F(Pages, WideAreaKeepsTheProportionsFromTheLeft) {
    LoadTable({});
    const QImage wide = Render(1, QSize(4200, 2970));
    EXPECT_LT(qGray(wide.pixel(2010, 1000)), 128);           // the grid's right edge at 201 mm
    for (int x = 2020; x < 4200; x += 50)
        for (int y = 0; y < 2970; y += 50) ASSERT_EQ(qGray(wide.pixel(x, y)), 255) << x << "," << y;
    const QImage tall = Render(1, QSize(1050, 2970));        // half the width: half the scale
    EXPECT_LT(qGray(tall.pixel(1005, 500)), 128);
    EXPECT_EQ(qGray(tall.pixel(1000, 2000)), 255);           // below the fitted page
}

TEST(PdfJob, WritesEveryPageOfTheSample) {
    TempDir dir;
    std::filesystem::copy_file(VELMORA_EXE, dir / "velmora");
    const std::string pdf = dir / "t.pdf";
    const auto [status, out] = Shell("env -u DISPLAY '" + (dir / "velmora") + "' --pdf '" + pdf + "' '" VELMORA_SAMPLE "' 2>&1");
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").second.find("Pages:           100"), std::string::npos);
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").second.find("A4"), std::string::npos);
    const std::string page3 = Shell("pdftotext -f 3 -l 3 '" + pdf + "' -").second;
    EXPECT_NE(page3.find(std::string("ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ名：") + VELMORA_SAMPLE), std::string::npos) << page3;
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

TEST(PdfJob, FailuresLeaveNothingUnderTheName) {
    TempDir dir;
    std::filesystem::copy_file(VELMORA_EXE, dir / "velmora");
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
    EXPECT_EQ(names, (std::set<std::string>{"velmora", "Velmora.INI", "temp.tbl", "old.pdf"}));
}

}  // namespace
}  // namespace velmora
