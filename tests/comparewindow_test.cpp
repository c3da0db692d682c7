// Comparing in the window: the marks in the grid (offscreen pixels), the strip,
// the commands and their states, the list of differences, printing.

#include "app/mainframe.h"
#include "app/velmoraapp.h"
#include "core/layout/tablegeometry.h"
#include "dialogs/difflistdlg.h"
#include "document/velmoradoc.h"
#include "res/resource.h"
#include "res/strings.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/qtprinting.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPaintEngine>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::TempDir;
using test::WriteFile;

// The colours the marks must have, written out: one hue per kind.
const QColor kChangedMark(230, 140, 0), kChangedTint(255, 234, 190);
const QColor kAddedMark(0, 150, 110), kAddedTint(206, 240, 226);
const QColor kRemovedMark(200, 50, 140), kRemovedTint(248, 216, 236);
const QColor kWhite(255, 255, 255);

// A surface that keeps the texts painted on it, in order, and nothing else.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QStringList& Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return m_size.width();
            case PdmHeight: return m_size.height();
            case PdmWidthMM: return m_size.width() * 254 / 960;
            case PdmHeightMM: return m_size.height() * 254 / 960;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// What `widget` paints as text, in order.
QStringList PaintedTexts(QWidget& widget) {
    TextRecorder recorder(widget.size());
    widget.render(&recorder);
    return recorder.Texts();
}

// The sample with two cells changed, one removed and one added; 4142 and 4143
// share row 0 with the current cell, 4159 is on row 3, 6941 in the user area.
std::string SiteTable() {
    return test::WithCodes(test::ReadFile(VELMORA_SAMPLE),
                           {{0x4142, 0x889F}, {0x4143, 0xFCFB}, {0x4159, 0x8ABF}, {0x6941, 0xF041}});
}

class CompareWindow : public ::testing::Test {
protected:
    CompareWindow()
        : settings(Settings::Load(dir / "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.dir()), platform),
          view(doc) {
        WriteFile(dir / "SITE.TBL", SiteTable());
        view.show();
        doc.LoadFile(dir / "SITE.TBL");
        EXPECT_TRUE(platform.messages.empty());
    }

    HostCharTblCtrl& grid() { return view.Grid(); }

    QImage Render() {
        QImage image(grid().viewport()->size(), QImage::Format_RGB32);
        grid().viewport()->render(&image);
        return image;
    }

    // A pixel of cell `host`, `x`, `y` from its top-left corner; its row at the top of the viewport unless on row 0..3.
    QColor Pixel(const QImage& image, int host, int x, int y) {
        const int index = HostCodeToIndex(host);
        const int row = IndexToRow(index) - grid().verticalScrollBar()->value();
        return image.pixelColor(GridGeometry::kHeaderWidth + 64 * (IndexToColumn(index) - 1) + x, 64 * row + y);
    }

    TempDir dir;
    RecordingPlatform platform;
    Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
};

TEST_F(CompareWindow, MarksEachKindWithoutHidingLabelOrCharacter) {
    struct Case {
        int host;
        QColor mark, tint;
    };
    const Case cases[] = {
        {0x4142, kChangedMark, kChangedTint},
        {0x4143, kRemovedMark, kRemovedTint},  // undefined now: tinted instead of shaded
        {0x4159, kAddedMark, kAddedTint},
        {0x4144, kWhite, kWhite},  // the same as the standard: no mark
    };
    const QImage before = Render();
    for (const Case& c : cases) {
        if (c.mark != kWhite) {
            EXPECT_NE(Pixel(before, c.host, 3, 3), c.mark);
        }
    }

    doc.OnCompareStandard();
    ASSERT_TRUE(doc.IsComparing());
    const QImage image = Render();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.host, 16).toStdString());
        EXPECT_EQ(Pixel(image, c.host, 3, 3), c.mark);  // the corner triangle
        EXPECT_EQ(Pixel(image, c.host, 12, 2), c.mark);
        EXPECT_EQ(Pixel(image, c.host, 60, 58), c.tint);  // the tint, clear of the character
        EXPECT_EQ(Pixel(image, c.host, 12, 12), c.tint);  // past the triangle's edge
    }
    // 4142 still shows its blue label and its character (dark ink in the middle).
    int blue = 0, ink = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 16; x < 48; ++x)
            blue += Pixel(image, 0x4142, x, y).blue() > 200 && Pixel(image, 0x4142, x, y).red() < 100;
    for (int y = 20; y < 56; ++y)
        for (int x = 12; x < 52; ++x) ink += qGray(Pixel(image, 0x4142, x, y).rgb()) < 100;
    EXPECT_GT(blue, 5);
    EXPECT_GT(ink, 50);

    // The user area's cell is marked too, its label still red.
    grid().verticalScrollBar()->setValue(IndexToRow(HostCodeToIndex(0x6941)));
    const QImage user = Render();
    EXPECT_EQ(Pixel(user, 0x6941, 3, 3), kChangedMark);
    int red = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 16; x < 48; ++x)
            red += Pixel(user, 0x6941, x, y).red() > 200 && Pixel(user, 0x6941, x, y).blue() < 100;
    EXPECT_GT(red, 5);

    doc.OnCompareEnd();
    grid().verticalScrollBar()->setValue(0);
    const QImage after = Render();
    EXPECT_EQ(Pixel(after, 0x4142, 3, 3), kWhite);
    EXPECT_EQ(Pixel(after, 0x4143, 60, 58), QColor(228, 228, 240));  // shaded again
}

TEST_F(CompareWindow, ListMovesTheGridAndCopiesRows) {
    doc.OnCompareStandard();
    view.ShowDifferences();
    DiffListDlg* list = view.DiffList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    HostCodeListView& table = list->Table();
    ASSERT_EQ(table.rowCount(), 4);
    auto rowText = [&table](int row) {
        QStringList fields;
        for (int c = 0; c < table.columnCount(); ++c) fields << table.Text(row, c);
        return fields.join('|');
    };
    EXPECT_EQ(rowText(0), "4142|変更|889F|亜|83C0|β|");
    EXPECT_EQ(rowText(1), "4143|削除|FCFB||83C1|γ|");
    EXPECT_EQ(rowText(2), "4159|追加|8ABF|漢|FCFC||");
    // Without the site's font the grid shows no user-defined character, and neither does the list.
    EXPECT_EQ(rowText(3), "6941|変更|F041||F040||ﾕｰｻﾞｰ定義域");

    // Enter and double-click make the row's cell current in the grid.
    table.setFocus();
    table.setCurrentCell(3, 1);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(grid().GetCurIndex(), HostCodeToIndex(0x6941));
    EXPECT_TRUE(list->isVisible());  // Enter does not close the list
    const QRect cell = table.visualRect(table.Index(2, 0));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());  // a double click's first press
    EXPECT_EQ(grid().GetCurIndex(), HostCodeToIndex(0x6941));
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid().GetCurIndex(), HostCodeToIndex(0x4159));

    // Sorted by kind, the rows still lead to their own cells.
    table.sortByColumn(DiffListDlg::kKind, Qt::AscendingOrder);
    EXPECT_EQ(table.Text(0, DiffListDlg::kKind), "削除");
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_Enter);
    EXPECT_EQ(grid().GetCurIndex(), HostCodeToIndex(0x4143));

    // Ctrl+C: the column titles, then the selected rows in the order shown, tab-separated, characters escaped.
    table.sortByColumn(DiffListDlg::kHost, Qt::AscendingOrder);
    table.clearSelection();
    table.selectRow(0);
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    table.selectRow(2);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QApplication::clipboard()->clear();
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              "ﾎｽﾄｺｰﾄﾞ\t種別\tPCｺｰﾄﾞ\t文字\t比較先PCｺｰﾄﾞ\t比較先文字\t領域\n"
              "4142\t変更\t889F\t亜\t83C0\tβ\t\n4159\t追加\t8ABF\t漢\tFCFC\t\t\n");

    // The list follows the comparison: another table, then the end of comparing.
    doc.LoadFile(VELMORA_SAMPLE);
    EXPECT_EQ(table.rowCount(), 0);
    doc.OnCompareEnd();
    EXPECT_FALSE(list->isVisible());
}

TEST_F(CompareWindow, ListIsUsableFromTheKeyboardAndSaysWhatWasThere) {
    doc.OnCompareStandard();
    view.ShowDifferences();
    DiffListDlg* list = view.DiffList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    HostCodeListView& table = list->Table();
    ASSERT_EQ(table.rowCount(), 4);

    // A removed cell is empty on the table's side: its tooltip names what the reference holds.
    EXPECT_EQ(table.Text(1, DiffListDlg::kText, Qt::ToolTipRole), "削除（比較先 PCｺｰﾄﾞ 83C1 γ）");
    EXPECT_EQ(table.Text(1, DiffListDlg::kPc, Qt::ToolTipRole), "削除（比較先 PCｺｰﾄﾞ 83C1 γ）");
    EXPECT_EQ(table.Text(2, DiffListDlg::kKind, Qt::ToolTipRole), "追加（比較先は未定義）");
    // The status bar's text says the same of the grid's cell.
    EXPECT_EQ(doc.Session().CellStatus(HostCodeToIndex(0x4143)),
              "ﾎｽﾄｺｰﾄﾞ 4143  PCｺｰﾄﾞ FCFB  未定義  削除（比較先 PCｺｰﾄﾞ 83C1 γ）");

    // Tab leaves the table for the controls under it, and the sort is chosen there.
    EXPECT_FALSE(table.tabKeyNavigation());
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    table.setFocus();
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_Tab);
    QWidget* sortBy = QApplication::focusWidget();
    ASSERT_NE(sortBy, &table);
    ASSERT_NE(qobject_cast<QComboBox*>(sortBy), nullptr);
    QTest::keyClick(sortBy, Qt::Key_Down);  // the kind column
    EXPECT_EQ(table.horizontalHeader()->sortIndicatorSection(), DiffListDlg::kKind);
    EXPECT_EQ(table.Text(0, DiffListDlg::kKind), "削除");
    QTest::keyClick(sortBy, Qt::Key_Tab);
    auto* descending = qobject_cast<QCheckBox*>(QApplication::focusWidget());
    ASSERT_NE(descending, nullptr);
    QTest::keyClick(descending, Qt::Key_Space);
    EXPECT_EQ(table.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(table.Text(0, DiffListDlg::kKind), "追加");
    // A click on a title is shown there too.
    table.sortByColumn(DiffListDlg::kHost, Qt::AscendingOrder);
    EXPECT_EQ(qobject_cast<QComboBox*>(sortBy)->currentIndex(), DiffListDlg::kHost);
    EXPECT_FALSE(descending->isChecked());

    // The same table as the reference: no row, and the list says so.
    doc.LoadFile(VELMORA_SAMPLE);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(list->Note().text(), "相違はありません。");
}

TEST_F(CompareWindow, ListShowsTheCharactersAsTheGridDoes) {
    WriteFile(dir / "CTRL.TBL", test::WithCodes(test::ReadFile(VELMORA_SAMPLE), {{0x4142, 0x1B5B},     // ESC [
                                                                                 {0x4143, 0x0D0A},     // CR LF
                                                                                 {0x4144, 0x8ABF}}));  // 漢
    doc.LoadFile(dir / "CTRL.TBL");
    doc.OnCompareStandard();
    view.ShowDifferences();
    HostCodeListView& table = view.DiffList()->Table();
    ASSERT_EQ(table.rowCount(), 3);
    struct Case {
        int row;
        const char* shown;   // what the grid draws
        const char* copied;  // what the cell holds, as the command line writes it
    };
    const Case cases[] = {{0, "[", "\\x1B["}, {1, "", "\\r\\n"}, {2, "漢", "漢"}};
    for (const Case& c : cases) {
        EXPECT_EQ(table.Text(c.row, DiffListDlg::kText), QString::fromUtf8(c.shown)) << c.row;
        // A line break in the cell makes no row taller than the others.
        EXPECT_EQ(table.rowHeight(c.row), table.rowHeight(2)) << c.row;
        table.clearSelection();
        table.selectRow(c.row);
        EXPECT_EQ(view.DiffList()->SelectedRowsAsText().split('\n').value(1).split('\t').value(DiffListDlg::kText),
                  c.copied)
            << c.row;
    }
}

TEST_F(CompareWindow, ADifferenceBeyondTheGridIsListedButLeavesTheGrid) {
    WriteFile(dir / "PAST.TBL", test::WithCodes(SiteTable(), {{0x7FFE, 0x8ABF}}));
    doc.LoadFile(dir / "PAST.TBL");
    doc.OnCompareStandard();
    view.ShowDifferences();
    DiffListDlg* list = view.DiffList();
    ASSERT_NE(list, nullptr);
    HostCodeListView& table = list->Table();
    ASSERT_EQ(table.rowCount(), 5);
    const int last = 4;
    const QString note = QString::fromUtf8(LoadString(IDS_BEYOND_GRID_NOTE));
    EXPECT_EQ(table.Text(last, DiffListDlg::kHost), "7FFE");
    EXPECT_EQ(table.Text(last, DiffListDlg::kPc), "8ABF");
    EXPECT_EQ(table.Text(last, DiffListDlg::kText), "漢");
    EXPECT_EQ(table.Text(last, DiffListDlg::kArea), "ﾕｰｻﾞｰ定義域、" + note);
    EXPECT_EQ(table.Text(3, DiffListDlg::kArea), "ﾕｰｻﾞｰ定義域");  // 6941: in the grid
    for (int c = 0; c < DiffListDlg::kColumnCount; ++c) {
        EXPECT_TRUE(table.Text(last, c, Qt::ToolTipRole).startsWith(note)) << c;
        EXPECT_FALSE(table.Text(3, c, Qt::ToolTipRole).startsWith(note)) << c;
    }

    // Enter and double-click on it: the grid stays where it was, the note says why.
    view.SelectCell(HostCodeToIndex(0x4159));
    table.setFocus();
    table.setCurrentCell(last, 0);
    EXPECT_EQ(list->Note().text(), note);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(grid().GetCurIndex(), HostCodeToIndex(0x4159));
    EXPECT_TRUE(list->isVisible());
    const QString why = "ﾎｽﾄｺｰﾄﾞ「7FFE」は表示範囲外（72EA～7FFE）のため、表のｾﾙへは移動できません。";
    EXPECT_EQ(list->Note().text(), why);
    table.setCurrentCell(0, 0);
    EXPECT_TRUE(list->Note().text().isEmpty());
    const QRect cell = table.visualRect(table.Index(last, 0));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());  // a double click's first press
    EXPECT_EQ(list->Note().text(), note);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid().GetCurIndex(), HostCodeToIndex(0x4159));
    EXPECT_EQ(list->Note().text(), why);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(CompareWindow, ExportWhileComparingCarriesTheReferenceColumns) {
    doc.OnCompareStandard();
    ASSERT_TRUE(doc.ExportTo(dir / "out.csv", ExportFormat::Csv, false));
    const std::string csv = test::ReadFile(dir / "out.csv");
    const std::string header = csv.substr(0, csv.find("\r\n"));
    EXPECT_EQ(header, "host,pc,unicode,char,kind,reference_pc,difference");
    // 4142 holds 889F where the standard has 83C0.
    const auto at = csv.find("\r\n4142,");
    ASSERT_NE(at, std::string::npos);
    const std::string row = csv.substr(at + 2, csv.find("\r\n", at + 2) - at - 2);
    EXPECT_EQ(row.substr(0, 9), "4142,889F");
    EXPECT_EQ(row.substr(row.size() - std::string(",83C0,changed").size()), ",83C0,changed") << row;

    // Once the comparison ends, the columns go too.
    doc.OnCompareEnd();
    ASSERT_TRUE(doc.ExportTo(dir / "out.csv", ExportFormat::Csv, false));
    EXPECT_EQ(test::ReadFile(dir / "out.csv").find("reference_pc"), std::string::npos);
}

TEST_F(CompareWindow, ExportOffersItsRowsAndTheReportItsTwoForms) {
    // Without a comparison the export offers no differences; with one, they come second.
    platform.saveAnswers.push_back(std::nullopt);
    doc.OnTableExport();
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    EXPECT_EQ(platform.saveRequests.back().choices,
              (std::vector<std::string>{"すべてのﾎｽﾄｺｰﾄﾞ", "ﾕｰｻﾞｰ定義域のみ", "定義済みのみ"}));
    doc.OnCompareStandard();
    platform.saveAnswers.push_back(SaveFileChoice{dir / "diff.csv", 0, false, 1});
    doc.OnTableExport();
    EXPECT_EQ(platform.saveRequests.back().choices.at(1), "相違のみ");
    const std::string csv = test::ReadFile(dir / "diff.csv");
    EXPECT_NE(csv.find("\r\n4142,889F"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n6941,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find(",same"), std::string::npos);
    EXPECT_EQ(csv.find("\r\n4141,"), std::string::npos);

    // The report: the filter chooses the form where the name has no extension; a typed one wins.
    const struct {
        std::string typed;
        int filter;
        std::string written, magic;
    } reports[] = {{"r", 0, "r.pdf", "%PDF"}, {"r", 1, "r.xlsx", "PK"}, {"s.xlsx", 0, "s.xlsx", "PK"}};
    for (const auto& r : reports) {
        platform.saveAnswers.push_back(SaveFileChoice{dir / r.typed, r.filter, false, 0});
        view.OnDiffReport();
        EXPECT_EQ(test::ReadFile(dir / r.written).substr(0, r.magic.size()), r.magic) << r.written;
    }
    const std::string text = test::Shell("pdftotext '" + (dir / "r.pdf") + "' -").second;
    for (const char* shown : {"4142", "4159", "6941", "1/1", "SITE.TBL"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_TRUE(platform.messages.empty());
    // Over the table itself: refused, the table as it was.
    const std::string table = test::ReadFile(dir / "SITE.TBL");
    platform.saveAnswers.push_back(SaveFileChoice{dir / "SITE.TBL.pdf", 0, false, 0});
    std::filesystem::create_symlink(dir / "SITE.TBL", dir / "SITE.TBL.pdf");
    view.OnDiffReport();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(test::ReadFile(dir / "SITE.TBL") == table);
}

TEST_F(CompareWindow, PrintingWhileComparingNamesTheReference) {
    doc.OnCompareStandard();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir / "out.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, 1);
    PrintChosenPages(printer, view);
    const std::string command = "pdftotext -layout '" + (dir / "out.pdf") + "' -";
    std::string text;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        ::pclose(p);
    }
    EXPECT_NE(text.find("比較先：標準"), std::string::npos) << text;
    EXPECT_NE(text.find("変更 2件"), std::string::npos) << text;
    // The first header line is whole, up to its page number.
    EXPECT_NE(text.find("（1/100頁）"), std::string::npos) << text;
}

// The commands in the main window: their states, the strip, a reference file, a new load.
class CompareShell : public ::testing::Test {
protected:
    CompareShell() {
        app = std::make_unique<VelmoraApp>(Settings::Load(dir / "Velmora.INI"), UserPlaces::InFolder(dir.dir()),
                                           &platform);
        WriteFile(dir / "SITE.TBL", SiteTable());
        WriteFile(dir / "SHORT.TBL", std::string(23999, '\x88'));
    }
    void Run(int command) { app->Frame().Action(command)->trigger(); }
    bool Enabled(int command) { return app->Frame().Action(command)->isEnabled(); }
    void ExpectStates(bool table, bool comparing) {
        EXPECT_EQ(Enabled(ID_COMPARE_STANDARD), table);
        EXPECT_EQ(Enabled(ID_COMPARE_OTHER), table);
        EXPECT_EQ(Enabled(ID_COMPARE_END), comparing);
        EXPECT_EQ(Enabled(ID_DIFF_LIST), comparing);
        EXPECT_EQ(app->View().Strip().isVisibleTo(&app->View()), comparing);
    }
    CompareStrip& strip() { return app->View().Strip(); }
    // What the strip paints, its pieces run together.
    QString StripText() { return PaintedTexts(strip()).join(QString()); }
    // Whether it ends with the counts `counts`.
    ::testing::AssertionResult StripEndsWith(const QString& counts) {
        const QString text = StripText();
        if (text.endsWith(counts)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the strip paints " << text.toStdString();
    }

    TempDir dir;
    RecordingPlatform platform;
    std::unique_ptr<VelmoraApp> app;
};

TEST_F(CompareShell, CommandsStripAndReference) {
    ExpectStates(false, false);
    const QSize form = app->View().size();
    app->Doc().LoadFile(dir / "SITE.TBL");
    ExpectStates(true, false);

    Run(ID_COMPARE_STANDARD);
    ExpectStates(true, true);
    EXPECT_EQ(app->View().size(), form + QSize(0, CompareStrip::kHeight));
    EXPECT_EQ(strip().ReferenceText(), "比較先：標準ﾏｯﾋﾟﾝｸﾞ（IBM939→CP932）");
    EXPECT_EQ(StripText(), "比較先：標準ﾏｯﾋﾟﾝｸﾞ（IBM939→CP932）変更 2件追加 1件削除 1件（ﾕｰｻﾞｰ定義域 1件）");

    // A table loaded while comparing is compared with the same reference.
    app->Doc().LoadFile(VELMORA_SAMPLE);
    EXPECT_TRUE(StripEndsWith("変更 0件追加 0件削除 0件（ﾕｰｻﾞｰ定義域 0件）"));

    // Another table file as the reference, chosen in the file dialog: read, not shown.
    const std::string temp = test::ReadFile(dir / "temp.tbl");
    platform.answers = {dir / "SITE.TBL"};
    Run(ID_COMPARE_OTHER);
    EXPECT_EQ(platform.requests.back().title, "比較するﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙを選んで下さい。");
    EXPECT_EQ(platform.requests.back().initialName, "IBM939.TBL");
    EXPECT_EQ(strip().ReferenceText(), QString::fromStdString("比較先：" + (dir / "SITE.TBL")));
    EXPECT_TRUE(StripEndsWith("変更 2件追加 1件削除 1件（ﾕｰｻﾞｰ定義域 1件）"));
    EXPECT_EQ(app->Doc().Table().TblFilePath(), VELMORA_SAMPLE);
    EXPECT_EQ(test::ReadFile(dir / "temp.tbl"), temp);
    EXPECT_TRUE(platform.messages.empty());

    // A reference that fails its load shows the load's message and changes nothing.
    platform.answers = {dir / "SHORT.TBL"};
    Run(ID_COMPARE_OTHER);
    EXPECT_EQ(platform.requests.back().initialName, "SITE.TBL");
    EXPECT_EQ(platform.MessageIds(), std::vector<int>{IDS_TBL_WRONG_SIZE});
    EXPECT_EQ(strip().ReferenceText(), QString::fromStdString("比較先：" + (dir / "SITE.TBL")));
    EXPECT_EQ(app->Doc().Table().TblFilePath(), VELMORA_SAMPLE);
    EXPECT_EQ(test::ReadFile(dir / "temp.tbl"), temp);
    EXPECT_EQ(platform.waitDepth, 0);

    // A failed load of the shown table keeps the comparison; only the table commands go.
    app->Doc().LoadFile(dir / "SHORT.TBL");
    ExpectStates(false, true);

    Run(ID_COMPARE_END);
    ExpectStates(false, false);
    EXPECT_EQ(app->View().size(), form);
}

// The list of differences in sight follows every load: the new table's differences with the same reference.
TEST_F(CompareShell, DifferenceListFollowsEveryLoad) {
    app->Doc().LoadFile(dir / "SITE.TBL");
    Run(ID_COMPARE_STANDARD);
    Run(ID_DIFF_LIST);
    DiffListDlg* list = app->View().DiffList();
    ASSERT_NE(list, nullptr);
    const int differences = list->Table().rowCount();
    ASSERT_GT(differences, 0);
    struct Case {
        std::string file;
        int rows;
        const char* note;
    };
    const Case cases[] = {{VELMORA_SAMPLE, 0, "相違はありません。"}, {dir / "SITE.TBL", differences, ""}};
    for (const Case& c : cases) {
        app->Doc().LoadFile(c.file);
        EXPECT_TRUE(list->isVisible()) << c.file;
        EXPECT_EQ(list->Table().rowCount(), c.rows) << c.file;
        EXPECT_EQ(list->Note().text().toStdString(), c.note) << c.file;
    }
}

}  // namespace
}  // namespace velmora
