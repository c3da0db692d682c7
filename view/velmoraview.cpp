#include "view/velmoraview.h"

#include "core/cellcontent.h"
#include "core/reading.h"
#include "dialogs/fukidasidlg.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"
#include "view/pagepainter.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace velmora {
namespace {

constexpr int kFormWidthDlu = 326;
constexpr int kFormHeightDlu = 256;
constexpr int kGridHeightDlu = 255;

// A size `heightDlu` tall in the form's proportions, as wide as 8 columns and the scroll bar.
QSize FormProportion(int heightDlu, int scrollBarWidth) {
    const int width = GridGeometry::kWidth + scrollBarWidth;
    return {width, (width * heightDlu + kFormWidthDlu / 2) / kFormWidthDlu};
}

}  // namespace

CVelmoraView::CVelmoraView(CVelmoraDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc), m_ctlTable(this) {
    setFont(DialogFont());
    const int bar = m_ctlTable.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_ctlTable);
    // The grid leaves a strip of one dialog unit of the form below it.
    setFixedSize(FormProportion(kFormHeightDlu, bar));
    m_ctlTable.setGeometry(QRect(QPoint(0, 0), FormProportion(kGridHeightDlu, bar)));
    m_ctlTable.SetTable(&m_doc.Table());
    const Settings& settings = m_doc.GetSettings();
    m_ctlTable.SetDisplayFont(QString::fromStdString(settings.GetShowFontName()), settings.GetDispFontSize());
    connect(&m_ctlTable, &CHostCharTblCtrl::BalloonRequested, this, &CVelmoraView::ShowBalloon);
    setFocusProxy(&m_ctlTable);
    connect(&m_doc, &CVelmoraDoc::UpdateAllViews, this, &CVelmoraView::OnUpdate);
    m_doc.AddView(this);
}

CVelmoraView::~CVelmoraView() { m_doc.RemoveView(this); }

QPrinter& CVelmoraView::Printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        m_printer->setDocName(QString::fromUtf8(LoadString(IDS_UNTITLED)));
    }
    return *m_printer;
}

void CVelmoraView::OnFilePrint() {
    if (!m_doc.HasTable()) return;
    QPrinter& printer = Printer();
    const int pages = PagePainter(m_doc.Table(), m_doc.GetSettings().GetShowFontName()).PageCount();
    QPrintDialog dialog(&printer, window());
    dialog.setMinMax(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() == QDialog::Accepted) PrintPages(printer);
}

void CVelmoraView::OnFilePrintPreview() {
    if (!m_doc.HasTable()) return;
    QPrintPreviewDialog preview(&Printer(), window());
    if (const QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        preview.resize(avail.width() * 2 / 3, avail.height() * 9 / 10);
    }
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintPages(*printer); });
    // One or two pages side by side, as last chosen in this run.
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    if (widget) widget->setViewMode(m_previewMode);
    preview.exec();
    if (widget) m_previewMode = widget->viewMode();
}

void CVelmoraView::OnFilePrintSetup() {
    QPageSetupDialog dialog(&Printer(), window());
    dialog.exec();
}

void CVelmoraView::PrintPages(QPrinter& printer) {
    const PagePainter pages(m_doc.Table(), m_doc.GetSettings().GetShowFontName(), m_userFont.get());
    const int count = pages.PageCount();
    int first = 1, last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage());
    }
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    m_nHorzRes = paper.width();
    m_nVertRes = paper.height();
    QPainter painter;
    if (count == 0 || !painter.begin(&printer)) return;
    pages.PaintPages(painter, printer, QRect(0, 0, m_nHorzRes, m_nVertRes), first, last);
}

void CVelmoraView::OnUpdate() { m_ctlTable.RefillRows(); }

void CVelmoraView::ShowBalloon() {
    const int index = m_ctlTable.GetCurIndex();
    QRect cell;
    if (index < 0 || !m_ctlTable.GetCellRect(index, cell) || !m_ctlTable.IsIndexDefined(index)) return;
    const Settings& settings = m_doc.GetSettings();
    const QPoint corner = m_ctlTable.viewport()->mapToGlobal(
        cell.topLeft() + QPoint(BalloonGeometry::kOffset, BalloonGeometry::kOffset));
    const CellContent content = DescribeCell(m_doc.Table(), index, m_ctlTable.Coverage());
    const QFont font = PointFont(QString::fromStdString(settings.GetShowFontName()), settings.GetFukidashiFontSize());
    CFukidasiDlg balloon(corner, QString::fromStdString(content.glyphs), settings.GetFukidashiStringWidth(),
                         content.useUserFont ? m_userFont->Over(font) : font, &m_ctlTable);
    balloon.exec();
}

bool CVelmoraView::UseEudcFontFile(const std::string& path) {
    auto font = UserFont::Load(path, m_doc.GetPlatform());
    if (!font) return false;
    m_ctlTable.SetUserFont(font.get());
    m_userFont = std::move(font);  // the previous font leaves the database only now
    return true;
}

void CVelmoraView::ShowReading() {
    if (const auto message = ReadingMessage(m_ctlTable.GetCurIndex(), m_doc.Table(), m_doc.Converter()))
        m_doc.GetPlatform().ShowMessage(*message);
}

void CVelmoraView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loadRequested) return;
    m_loadRequested = true;
    // Queued: the load's dialog opens once the window is up and the loop runs.
    QTimer::singleShot(0, this, &CVelmoraView::LoadTableRequested);
}

}  // namespace velmora
