#include "view/velmoraview.h"

#include "core/layout/tablegeometry.h"
#include "core/search/reading.h"
#include "core/system/message.h"
#include "core/table/cellcontent.h"
#include "dialogs/balloondlg.h"
#include "dialogs/dialogplace.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"
#include "view/pagepainter.h"
#include "view/reportpainter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPagedPaintDevice>
#include <QPainter>

#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <ctime>

#include <algorithm>
#include <ctime>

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

// `frame` taller by `grow` (shorter for less than 0), never past the bottom
// of its screen's available area: it moves up first, then grows only as far
// as the area allows.
void GrowWithinScreen(QWidget& frame, int grow) {
    const QScreen* screen = frame.screen();
    if (grow <= 0 || !screen || !frame.isVisible()) {
        frame.resize(frame.size() + QSize(0, grow));
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect outer = frame.frameGeometry();
    const int decoration = outer.height() - frame.height();
    const int height = std::min(frame.height() + grow, area.height() - decoration);
    if (height > frame.height()) frame.resize(frame.width(), height);
    const int overhang = frame.frameGeometry().bottom() - area.bottom();
    if (overhang > 0) frame.move(frame.x(), std::max(area.top(), frame.y() - overhang));
}

// Which of `findings` the table's accepted findings' file accepts, and its
// stale lines; nothing accepted without the file, or when it does not read.
AcceptMatch AcceptanceOf(const TableSession& session, const std::vector<Finding>& findings) {
    if (const auto path = session.AcceptFile()) {
        const auto read = TableSession::ReadAcceptFile(*path);
        if (const auto* lines = std::get_if<std::vector<AcceptedLine>>(&read)) return MatchAccepted(findings, *lines);
    }
    AcceptMatch none;
    none.accepted.assign(findings.size(), false);
    return none;
}

// The check list of `findings`, with what the site accepted and the table's free codes.
void FillCheckList(CheckListDlg& list, const VelmoraDoc& doc, const GlyphCoverage& faces,
                   const std::vector<Finding>& findings) {
    list.SetFindings(doc.Table(), findings, faces, AcceptanceOf(doc.Session(), findings));
    list.SetFreeCodes(doc.Session().FreeCodesOfTable());
}

}  // namespace

VelmoraView::VelmoraView(VelmoraDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc), m_grid(this), m_strip(this) {
    setFont(DialogFont());
    const int bar = m_grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_grid);
    // The grid leaves a strip of one dialog unit of the form below it.
    m_formSize = FormProportion(kFormHeightDlu, bar);
    m_gridGap = m_formSize.height() - FormProportion(kGridHeightDlu, bar).height();
    // As wide as the grid's 8 columns at least, and tall enough for one row of it.
    setMinimumSize(m_formSize.width(), GridGeometry::kRowHeight + m_gridGap);
    resize(m_formSize);
    m_grid.SetTable(&m_doc.Table());
    m_grid.SetComparison(&m_doc.Comparison());
    // The status and the go-to's message name the characters the grid draws.
    m_doc.Session().SetGlyphCoverage(&m_grid.Coverage());
    m_strip.SetComparison(&m_doc.Comparison());
    m_strip.hide();
    LayOut();
    connect(&m_doc, &VelmoraDoc::ComparisonChanged, this, &VelmoraView::OnComparisonChanged);
    const Settings& settings = m_doc.GetSettings();
    m_grid.SetDisplayFont(QString::fromStdString(settings.GetShowFontName()), settings.GetDispFontSize());
    connect(&m_grid, &HostCharTblCtrl::BalloonRequested, this, &VelmoraView::ShowBalloon);
    setFocusProxy(&m_grid);
    // Shift+F10 asks the grid for its context menu, as the Menu key does.
    auto* menuKey =
        new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &m_grid, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QPoint middle = m_grid.rect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, middle, m_grid.mapToGlobal(middle));
        QApplication::sendEvent(&m_grid, &request);
    });
    connect(&m_doc, &VelmoraDoc::UpdateAllViews, this, &VelmoraView::OnUpdate);
    connect(&m_doc, &VelmoraDoc::CellsChanged, this, &VelmoraView::OnCellsChanged);
    connect(&m_doc, &VelmoraDoc::TableStateChanged, this, &VelmoraView::OnTableLoaded);
    connect(&m_doc, &VelmoraDoc::CellSelected, this, &VelmoraView::SelectCell);
    connect(&m_doc, &VelmoraDoc::BalloonAsked, this, &VelmoraView::ShowBalloon);
    connect(&m_doc, &VelmoraDoc::ReadingAsked, this, &VelmoraView::ShowReading);
    connect(&m_doc, &VelmoraDoc::FindingsChecked, this, &VelmoraView::ShowFindings);
    m_doc.AddView(this);
}

VelmoraView::~VelmoraView() {
    m_doc.Session().SetGlyphCoverage(nullptr);
    m_doc.RemoveView(this);
}

Printing* VelmoraView::GetPrinting() {
    if (!m_printing) {
        std::string path, error;
        m_printing = LoadPrinting(m_printFolder.empty() ? WindowModuleFolder() : m_printFolder, &path, &error);
        if (!m_printing) m_doc.GetPlatform().ShowMessage(Message(IDS_PRINT_MODULE_FAILED, {path, error}));
    }
    return m_printing.get();
}

void VelmoraView::OnFilePrint() {
    if (!m_doc.HasTable()) return;
    if (Printing* printing = GetPrinting()) {
        // The document is the table loaded now: the print job's and a PDF's title, a print file's name.
        printing->Print(window(), QString::fromStdString(m_doc.Session().DocumentName()), *this);
    }
}

void VelmoraView::OnFilePrintPreview() {
    if (!m_doc.HasTable()) return;
    Printing* printing = GetPrinting();
    if (!printing) return;
    const std::string name = m_doc.Session().DocumentName();
    QSize size;
    if (const QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        size = QSize(avail.width() * 2 / 3, avail.height() * 9 / 10);
    }
    printing->Preview(window(), QString::fromStdString(name),
                      QString::fromStdString(FormatText(LoadString(IDS_PRINT_PREVIEW_TITLE), {name})), size, *this);
}

void VelmoraView::OnFilePrintSetup() {
    if (Printing* printing = GetPrinting())
        printing->PageSetup(window(), QString::fromStdString(m_doc.Session().DocumentName()));
}

void VelmoraView::OnDiffReport() {
    m_doc.OnDiffReport([this](const TableSession& session, const DiffReport& report, const std::string& path) {
        return SaveReportPdf(report, path, session.Table().TblFilePath(), session.GetSettings().GetShowFontName(),
                             m_userFont.get());
    });
}

int VelmoraView::PageCount() const { return PageGeometry::PageCount(m_doc.Table().DispTableSize()); }

void VelmoraView::PaintPages(QPagedPaintDevice& device, const QRect& printable, int first, int last) const {
    PagePainter pages(m_doc.Table(), m_doc.GetSettings().GetShowFontName(), &m_doc.Comparison(), m_userFont.get());
    pages.SetReport(m_doc.Session().ReportFacts(), std::time(nullptr));
    QPainter painter;
    if (!painter.begin(&device)) return;
    pages.PaintPages(painter, device, printable, first, last);
}

void VelmoraView::OnUpdate() { m_grid.RefillRows(); }

QSize VelmoraView::sizeHint() const {
    return m_formSize + QSize(0, m_strip.isVisibleTo(this) ? CompareStrip::kHeight : 0);
}

void VelmoraView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void VelmoraView::LayOut() {
    // The grid takes the width (its columns keep theirs, in its middle) and the
    // height; the strip, while it shows, lies under it.
    const int strip = m_strip.isVisibleTo(this) ? CompareStrip::kHeight : 0;
    const int gridHeight = std::max(GridGeometry::kRowHeight, height() - m_gridGap - strip);
    m_grid.setGeometry(0, 0, width(), gridHeight);
    m_strip.setGeometry(0, gridHeight + m_gridGap, std::max(width(), m_formSize.width()), CompareStrip::kHeight);
}

void VelmoraView::OnComparisonChanged(bool active) {
    m_grid.viewport()->update();
    m_strip.SetComparison(&m_doc.Comparison());
    const bool shown = m_strip.isVisibleTo(this);
    m_strip.setVisible(active);
    if (shown != active) {
        // The form grows by the strip while it shows, and the window with it unless it fills the screen.
        const QSize change(0, active ? CompareStrip::kHeight : -CompareStrip::kHeight);
        QWidget* frame = window();
        if (frame != this && !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            GrowWithinScreen(*frame, change.height());
        if (frame == this || !frame->isVisible()) resize(size() + change);
        LayOut();
    }
    if (!m_diffList) return;
    if (active)
        FillDiffList();
    else
        m_diffList->hide();
}

void VelmoraView::ShowDifferences() {
    if (!m_doc.IsComparing()) return;
    if (!m_diffList) {
        const QFont charFont = DisplayFont(QString::fromStdString(m_doc.GetSettings().GetShowFontName()), 120);
        m_diffList = new DiffListDlg(CharacterFonts(charFont, m_userFont.get()), window());
        connect(m_diffList, &DiffListDlg::CellChosen, this, &VelmoraView::SelectCell);
        connect(m_diffList, &DiffListDlg::EditRequested, &m_doc, &VelmoraDoc::EditHostCode);
    }
    FillDiffList();
    if (!m_diffList->isVisible()) PlaceBeside(*m_diffList);
    m_diffList->show();
    m_diffList->raise();
    m_diffList->activateWindow();
}

void VelmoraView::PlaceBeside(QWidget& dialog) const { PlaceBesideGrid(dialog, m_grid); }

void VelmoraView::ShowFindings(const std::vector<Finding>& findings) {
    if (!m_checkList) {
        if (findings.empty()) return;  // the document says so; no list needed
        const QFont charFont = DisplayFont(QString::fromStdString(m_doc.GetSettings().GetShowFontName()), 120);
        m_checkList = new CheckListDlg(CharacterFonts(charFont, m_userFont.get()), window());
        connect(m_checkList, &CheckListDlg::CellChosen, this, &VelmoraView::SelectCell);
        connect(m_checkList, &CheckListDlg::EditRequested, &m_doc, &VelmoraDoc::EditHostCode);
        // The chosen findings into NAME.TBL.accept, then the list as the file now says.
        connect(m_checkList, &CheckListDlg::AcceptRequested, this, [this](const std::vector<Finding>& chosen) {
            if (const auto problem = m_doc.Session().AcceptFindings(chosen)) m_doc.GetPlatform().ShowMessage(*problem);
            const CheckOutcome outcome = m_doc.Session().Check();
            if (!outcome.problem) FillCheckList(*m_checkList, m_doc, m_grid.Coverage(), outcome.findings);
        });
        PlaceBeside(*m_checkList);
    }
    FillCheckList(*m_checkList, m_doc, m_grid.Coverage(), findings);
    if (findings.empty()) return;
    m_checkList->show();
    m_checkList->raise();
    m_checkList->activateWindow();
}

void VelmoraView::OnCellsChanged() {
    m_grid.RepaintCells();
    // A list in sight shows the table as it is now; its current row stays where it can.
    if (m_checkList && m_checkList->isVisible()) {
        const CheckOutcome outcome = m_doc.Session().Check();
        if (!outcome.problem) {
            const int row = m_checkList->Table().currentRow();
            FillCheckList(*m_checkList, m_doc, m_grid.Coverage(), outcome.findings);
            if (row >= 0 && row < m_checkList->Table().rowCount()) m_checkList->Table().setCurrentCell(row, 0);
        }
    }
}

void VelmoraView::OnTableLoaded(bool present) {
    if (!m_checkList) return;
    // The findings of the table that went are no findings of this one.
    const bool shown = present && m_checkList->isVisible();
    const CheckOutcome outcome = shown ? m_doc.Session().Check() : CheckOutcome{};
    if (shown && !outcome.problem) {
        FillCheckList(*m_checkList, m_doc, m_grid.Coverage(), outcome.findings);
        return;
    }
    m_checkList->ClearFindings(QString::fromUtf8(LoadString(IDS_CHECK_LIST_NOT_CHECKED)));
    if (!present) m_checkList->hide();
}

void VelmoraView::FillDiffList() {
    if (const HostCodeTable* reference = m_doc.Reference())
        m_diffList->SetDifferences(m_doc.Table(), *reference, m_doc.Comparison(), m_grid.Coverage());
}

void VelmoraView::ShowBalloon() {
    const int index = m_grid.GetCurIndex();
    QRect cell;
    if (index < 0 || !m_grid.GetCellRect(index, cell) || !m_grid.IsIndexDefined(index)) return;
    const Settings& settings = m_doc.GetSettings();
    const QPoint corner =
        m_grid.viewport()->mapToGlobal(cell.topLeft() + QPoint(BalloonGeometry::kOffset, BalloonGeometry::kOffset));
    const CellContent content = DescribeCell(m_doc.Table(), index, m_grid.Coverage());
    const QFont font = DisplayFont(QString::fromStdString(settings.GetShowFontName()), settings.GetFukidashiFontSize());
    BalloonDlg balloon(corner, content, settings.GetFukidashiStringWidth(), CharacterFonts(font, m_userFont.get()),
                       &m_grid);
    balloon.exec();
}

bool VelmoraView::UseEudcFontFile(const std::string& path) {
    auto font = UserFont::Load(path, m_doc.GetPlatform(), m_userFont != nullptr);
    if (!font) return false;
    m_grid.SetUserFont(font.get());
    m_userFont = std::move(font);  // the previous font leaves the database only now
    return true;
}

void VelmoraView::ShowReading() {
    if (const auto message = m_doc.Session().ReadingOf(m_grid.GetCurIndex())) m_doc.GetPlatform().ShowMessage(*message);
}

void VelmoraView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loadRequested) return;
    m_loadRequested = true;
    // The load's dialog or message opens once the window is on the screen: a
    // window manager places a window only when it maps it, and a dialog shown
    // before then is centred on where the window was asked for, not where it is.
    QWindow* shown = window()->windowHandle();
    if (shown && !shown->isExposed())
        shown->installEventFilter(this);
    else
        QTimer::singleShot(0, this, &VelmoraView::LoadTableRequested);
}

bool VelmoraView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == window()->windowHandle() &&
        window()->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // Queued: the load runs from the event loop, after the window's first paint.
        QTimer::singleShot(0, this, &VelmoraView::LoadTableRequested);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmora
