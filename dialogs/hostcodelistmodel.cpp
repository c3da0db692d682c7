/*
 * Turns a vector of HostCodeRow into a Qt table model whose columns are picked at construction.
 * SetRows replaces all rows in one model reset; from then on data() finds the row and the
 * ListColumn of an index and answers by role, through Display, ToolTip and Foreground for what is
 * seen and straight from the row's fields for the custom roles that a filter or a caller reads.
 * Character columns take their text and font from CharacterData, with the fonts the model keeps.
 */
#include "dialogs/hostcodelistmodel.h"

#include "qtsupport/gridpalette.h"
#include "res/strings.h"

#include <QApplication>
#include <QPalette>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

// The host's user-defined area, and the note of a host code beyond the grid, either or both.
QString AreaText(const HostCodeRow& row) {
    const QString area = row.userDefined ? Text(IDS_DIFF_USER_DEFINED) : QString();
    const QString note = row.beyondGrid ? Text(IDS_BEYOND_GRID_NOTE) : QString();
    // With at most one part filled, the sum is that part or an empty string, so the separator
    // stands only between two texts.
    if (area.isEmpty() || note.isEmpty()) return area + note;
    return area + Text(IDS_LIST_SEPARATOR) + note;
}

// The columns that speak of the table's side of a row.
bool IsTableSide(ListColumn column) {
    // The reference columns are left out: the remark tells what the reference holds, which they
    // show themselves.
    return column == ListColumn::Kind || column == ListColumn::PcLabel || column == ListColumn::PcCode ||
           column == ListColumn::Character;
}

}  // namespace

HostCodeRow HostCodeRow::Of(int hostCode, CellContent cell) {
    HostCodeRow row;
    row.hostCode = hostCode;
    // A default-made row has gridIndex -1 but beyondGrid false. Here both come from one lookup, so
    // a negative index always sets the flag too.
    row.gridIndex = GridCellOfFileHostCode(hostCode);
    row.beyondGrid = row.gridIndex < 0;
    // Read before the next line moves from `cell`; keep this order.
    row.userDefined = cell.userDefined;
    row.cell = std::move(cell);
    return row;
}

bool IsCharacterColumn(ListColumn column) {
    return column == ListColumn::Character || column == ListColumn::ReferenceCharacter;
}

HostCodeListModel::HostCodeListModel(ListColumns columns, CharacterFonts fonts, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_fonts(std::move(fonts)) {}

void HostCodeListModel::SetRows(std::vector<HostCodeRow> rows) {
    // The rows must change between the two reset calls, which make views and proxies drop the
    // indexes they hold. The current row is lost with them, so HostCodeListView::SetRows picks one
    // again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int HostCodeListModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HostCodeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.columns.size());
}

QVariant HostCodeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Bounded by the titles, not the columns: with 5 columns and 3 titles, section 3 goes to the
    // base class, which shows its number, 4.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.titles.size())
        return m_columns.titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant HostCodeListModel::data(const QModelIndex& index, int role) const {
    // Row() and Column() index their vectors unchecked, so the upper bounds are tested here first.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const HostCodeRow& row = Row(index.row());
    const ListColumn column = Column(index.column());
    const CellContent& cell = column == ListColumn::ReferenceCharacter ? row.reference : row.cell;
    switch (role) {
        case Qt::DisplayRole: return Display(row, column);
        case Qt::ToolTipRole: {
            const QString tip = ToolTip(row, column);
            return tip.isEmpty() ? QVariant() : tip;
        }
        case Qt::ForegroundRole: return Foreground(row, column);
        case Qt::BackgroundRole:
            // An invalid tint gives an empty answer, and the view keeps its usual background.
            return column == ListColumn::Kind && row.kindTint.isValid() ? QVariant(row.kindTint) : QVariant();
        case Qt::FontRole:
        // The role is passed on, so CharacterData decides between the font and the held text.
        case kCellTextRole: return IsCharacterColumn(column) ? CharacterData(cell, role, m_fonts) : QVariant();
        case kGridIndexRole: return row.gridIndex;
        case kHostCodeRole: return row.hostCode;
        case kKindRole: return row.kind;
        case kAcceptedRole: return row.accepted;
        default: return {};
    }
}

QVariant HostCodeListModel::Display(const HostCodeRow& row, ListColumn column) const {
    switch (column) {
        case ListColumn::HostCode: return HostCodeLabel(row.hostCode);
        case ListColumn::PcLabel: return QString::fromStdString(row.cell.pcLabel);
        case ListColumn::PcCode: return QString::fromStdString(PcCodeText(row.cell));
        case ListColumn::Character: return CharacterData(row.cell, Qt::DisplayRole, m_fonts);
        case ListColumn::Kind: return row.kindText;
        case ListColumn::ReferencePcCode: return QString::fromStdString(PcCodeText(row.reference));
        case ListColumn::ReferenceCharacter: return CharacterData(row.reference, Qt::DisplayRole, m_fonts);
        case ListColumn::Area: return AreaText(row);
        case ListColumn::Detail: return row.detail;
        case ListColumn::Accepted: return row.accepted ? Text(IDS_CHECK_ACCEPTED_MARK) : QString();
    }
    // Each ListColumn returns above; a new one needs its own case, or its cells stay blank.
    return {};
}

// A row beyond the grid says so in every column, else the table's side says
// what the reference holds; a character column adds the text it holds where
// it shows less.
QString HostCodeListModel::ToolTip(const HostCodeRow& row, ListColumn column) const {
    QStringList parts;
    if (row.beyondGrid)
        parts << Text(IDS_BEYOND_GRID_NOTE);
    else if (IsTableSide(column) && !row.remark.isEmpty())
        parts << row.remark;
    if (IsCharacterColumn(column)) {
        const CellContent& cell = column == ListColumn::ReferenceCharacter ? row.reference : row.cell;
        const QString character = CharacterData(cell, Qt::ToolTipRole, m_fonts).toString();
        if (!character.isEmpty()) parts << character;
    }
    // What the row says, whole: the column may be too narrow for it.
    if (column == ListColumn::Detail && !row.detail.isEmpty()) parts << row.detail;
    // At most two parts meet here, the note or remark and then the character's text or the detail,
    // since no column is both. With none the result is empty, and data() reports no tooltip.
    return parts.join('\n');
}

QVariant HostCodeListModel::Foreground(const HostCodeRow& row, ListColumn column) const {
    // Tested first, so grey wins over the user-defined colour when both apply to the host code
    // column.
    if (column == ListColumn::HostCode && m_columns.greyBeyondGrid && row.beyondGrid)
        return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    if (column == m_columns.userDefinedMark && row.userDefined) return GridPalette::kUserDefinedLabel;
    return {};
}

}  // namespace velmora
