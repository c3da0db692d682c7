#pragma once

// The rows of the lists of host codes (the search's results, the differences,
// the check's findings): one row per host code, each column said from the
// cell's one answer (core/table/cellcontent.h) as the grid shows it. Which
// columns a list has, and in which order, is the list's choice.

#include "core/table/cellcontent.h"
#include "qtsupport/cellpainter.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

enum class ListColumn {
    HostCode,            // the file host code, 4 hex digits
    PcLabel,             // the PC code as the grid's cell labels it
    PcCode,              // the PC code, 4 hex digits (the filler where the file holds none)
    Character,           // the character, as the grid draws it
    Kind,                // the row's kind (a difference's, a finding's), tinted where it has a tint
    ReferencePcCode,     // the reference's PC code
    ReferenceCharacter,  // the reference's character
    Area,                // the host's user-defined area, and the note of a host code beyond the grid
    Detail,              // what the row says (a finding's detail)
    Accepted,            // a mark where the row is accepted (a finding the site accepted)
};

// The columns of a list and how it marks its rows.
struct ListColumns {
    std::vector<ListColumn> columns;
    QStringList titles;  // one per column
    // The column in red for a host code of the host's user-defined area.
    ListColumn userDefinedMark = ListColumn::HostCode;
    // The host code greyed for a row beyond the grid.
    bool greyBeyondGrid = false;
};

// One row: a host code, its cell in the table and what the list adds.
struct HostCodeRow {
    int hostCode = 0;         // the file host code (0x4040 for the space cell)
    int gridIndex = -1;       // its grid cell; -1 for none
    bool beyondGrid = false;  // past the grid's last cell: the row says so
    bool userDefined = false;
    CellContent cell;       // the table's cell, its glyphs decided
    CellContent reference;  // the reference's cell (the reference columns)
    int kind = -1;          // the kind the list filters by; -1 for none
    QString kindText;
    QColor kindTint;  // the kind column's background; invalid for none
    QString detail;
    bool accepted = false;  // the Accepted column's mark; a list may hide such rows
    // What the table's side (kind, PC code, character) says in its tooltip:
    // what the reference holds there.
    QString remark;

    // A row of `cell`, the answer for file host code `hostCode`.
    static HostCodeRow Of(int hostCode, CellContent cell);
};

class HostCodeListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Every column keeps the row's grid cell (-1 for none) under kGridIndexRole,
    // its file host code under kHostCodeRole, its kind under kKindRole, whether
    // it is accepted under kAcceptedRole; a character column the text as the
    // cell holds it under kCellTextRole.
    static constexpr int kGridIndexRole = Qt::UserRole;
    static constexpr int kHostCodeRole = Qt::UserRole + 2;
    static constexpr int kKindRole = Qt::UserRole + 3;
    static constexpr int kAcceptedRole = Qt::UserRole + 4;

    // `fonts`: the fonts of the character columns.
    HostCodeListModel(ListColumns columns, CharacterFonts fonts, QObject* parent = nullptr);

    void SetRows(std::vector<HostCodeRow> rows);
    const HostCodeRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    ListColumn Column(int column) const { return m_columns.columns[static_cast<std::size_t>(column)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant Display(const HostCodeRow& row, ListColumn column) const;
    QString ToolTip(const HostCodeRow& row, ListColumn column) const;
    QVariant Foreground(const HostCodeRow& row, ListColumn column) const;

    ListColumns m_columns;
    CharacterFonts m_fonts;
    std::vector<HostCodeRow> m_rows;
};

// Whether `column` shows a character (of the table or of the reference).
bool IsCharacterColumn(ListColumn column);

}  // namespace velmora
