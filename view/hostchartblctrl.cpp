#include "view/hostchartblctrl.h"

#include "core/cp932.h"
#include "core/reading.h"
#include "dialogs/fukidasidlg.h"
#include "document/velmoradoc.h"
#include "qtsupport/qtresources.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace velmora {
namespace {

const QColor kUndefinedFill(228, 228, 240);
const QColor kLabel(0, 0, 255);
const QColor kUserDefinedLabel(255, 0, 0);
const QColor kSpaceName(192, 192, 192);
}  // namespace

bool IsStringDefined(int hostCode, const std::string& text) {
    if (hostCode < kFirstHostCode || hostCode > kLastHostCode || text.size() != 2) return false;
    return IsPcCodeDefined(static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]));
}

CHostCharTblCtrl::CHostCharTblCtrl(QWidget* parent) : CCharTblCtrl(parent) {}

void CHostCharTblCtrl::AttachDocument(CVelmoraDoc* doc) { m_pDoc = doc; }

const std::uint8_t* CHostCharTblCtrl::Table() const {
    return m_pDoc ? m_pDoc->Table().DispTable() : nullptr;
}

void CHostCharTblCtrl::RefillRows() {
    if (!m_pDoc) return;
    SetRowCount(velmora::RowCount(m_pDoc->Table().DispTableSize()));
    SetCurSel(0);
}

bool CHostCharTblCtrl::IsCodeDefined(int hostCode) const {
    const std::uint8_t* table = Table();
    const int i = HostCodeToIndex(hostCode);
    if (i < 0 || !table) return false;
    return IsPcCodeDefined(table[2 * i], table[2 * i + 1]);
}

bool CHostCharTblCtrl::IsIndexDefined(int index) const { return IsCodeDefined(IndexToHostCode(index)); }

std::string CHostCharTblCtrl::GetCurCellString() const {
    const int index = GetCurIndex();
    if (index < 0 || !m_pDoc || !m_pDoc->HasTable() || index >= m_pDoc->Table().DispTableSize() / 2) return {};
    return m_pDoc->Table().CellString(index);
}

void CHostCharTblCtrl::BeginPaint(QPainter&) {
    m_labelFont = PointFont(kGothicFace, 90);
    m_dispFont = m_pDoc ? PointFont(QString::fromStdString(m_pDoc->GetSettings().GetShowFontName()),
                                    m_pDoc->GetSettings().GetDispFontSize())
                        : QFont();
}

void CHostCharTblCtrl::DrawCells(QPainter& painter, int row, const GridGeometry& g) {
    const int h0 = RowToHostCode(row);
    if (h0 == 0) return;
    const std::uint8_t* table = Table();
    const int i0 = HostCodeToIndex(h0);
    for (int j = 0; j < kCellsPerRow; ++j) {
        const int h = h0 + j;
        if (!IsCodeDefined(h)) {
            painter.fillRect(ToQRect(g.CellArea(j)), kUndefinedFill);
            continue;
        }
        const std::uint8_t b0 = table[2 * (i0 + j)];
        const std::uint8_t b1 = table[2 * (i0 + j) + 1];
        painter.setFont(m_labelFont);
        painter.setPen(IsUserDefinedHostCode(h) ? kUserDefinedLabel : kLabel);
        painter.drawText(ToQRect(g.CodeLabel(j)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromLatin1(PcCodeLabel(b0, b1)));
        if (h == kFirstHostCode) {
            painter.setPen(Qt::black);
            painter.drawText(ToQRect(g.SpaceMark(j)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             "(4040)");
            painter.setPen(kSpaceName);
            painter.drawText(ToQRect(g.SpaceName(j)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             QString::fromUtf8("空白"));
            continue;
        }
        const std::string bytes = m_pDoc->Table().CellString(i0 + j);
        if (bytes.empty()) continue;
        const auto text = Cp932ToUtf8(bytes);
        if (!text) continue;
        painter.setFont(m_dispFont);
        painter.setPen(Qt::black);
        painter.drawText(ToQRect(g.Character(j)), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(*text));
    }
}

void CHostCharTblCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A right click makes the clicked cell current, before the menu opens.
        const int row = ItemFromPoint(event->position().toPoint());
        if (row >= 0) {
            SetCurSel(row);
            SetColFromPoint(event->globalPosition().toPoint());
        }
    }
    CCharTblCtrl::mousePressEvent(event);
}

void CHostCharTblCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ShowBalloon();
    CCharTblCtrl::mouseDoubleClickEvent(event);
}

void CHostCharTblCtrl::ShowBalloon() {
    const int index = GetCurIndex();
    QRect cell;
    if (index < 0 || !GetCellRect(index, cell) || !IsIndexDefined(index)) return;
    const Settings& settings = m_pDoc->GetSettings();
    const auto text = Cp932ToUtf8(GetCurCellString());
    const QPoint corner = viewport()->mapToGlobal(cell.topLeft() + QPoint(BalloonGeometry::kOffset, BalloonGeometry::kOffset));
    CFukidasiDlg balloon(corner, QString::fromStdString(text.value_or("")), settings.GetFukidashiStringWidth(),
                         PointFont(QString::fromStdString(settings.GetShowFontName()), settings.GetFukidashiFontSize()),
                         this);
    balloon.exec();
}

void CHostCharTblCtrl::ShowReading() {
    if (!m_pDoc) return;
    if (const auto message = ReadingMessage(GetCurIndex(), m_pDoc->Table(), m_pDoc->Converter()))
        m_pDoc->GetPlatform().ShowMessage(*message);
}

void CHostCharTblCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (m_contextActions.isEmpty()) return;
    QMenu menu(this);
    menu.addActions(m_contextActions);
    // From the keyboard (the Menu key, Shift+F10) the menu opens at the current cell.
    QRect cell;
    const bool atCell = event->reason() == QContextMenuEvent::Keyboard && GetCellRect(GetCurIndex(), cell);
    menu.exec(atCell ? viewport()->mapToGlobal(cell.center()) : event->globalPos());
}

}  // namespace velmora
