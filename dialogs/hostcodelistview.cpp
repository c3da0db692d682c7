/*
 * Shows a HostCodeListModel through a proxy that filters and sorts, and counts rows as they stand
 * on screen; Row() maps such a number back to the model. SetRows and the two filter setters make
 * the first row current when rows are shown but none is current, and emit CurrentRowChanged(-1)
 * when nothing is shown. Double-click and Enter both end in RowChosen, and the copy key in a
 * tab-separated text of the selected rows. The free functions at the end build the kind box and
 * the note texts for a dialog around the list.
 */
#include "dialogs/hostcodelistview.h"

#include "core/codes/textescape.h"
#include "core/system/message.h"
#include "res/strings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace velmora {
namespace {

// The rows shown: those of the kind asked for, or every row, the accepted ones
// unless hidden; sorted by what a column shows.
class RowsOfKind : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The new kind is stored first, because invalidateFilter tests the rows again with it.
    void SetKind(int kind) {
        m_kind = kind;
        invalidateFilter();
    }
    void SetShowAccepted(bool show) {
        m_showAccepted = show;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        // Column 0 will do: the model gives the kind and accepted roles alike for every column.
        const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
        if (!m_showAccepted && index.data(HostCodeListModel::kAcceptedRole).toBool()) return false;
        // Any negative m_kind lets all kinds through. With m_kind 2, a row of kind 2 stays, while
        // one of kind 3 or of no kind (-1) goes.
        return m_kind < 0 || index.data(HostCodeListModel::kKindRole).toInt() == m_kind;
    }

private:
    int m_kind = -1;
    bool m_showAccepted = true;
};

}  // namespace

HostCodeListView::HostCodeListView(ListColumns columns, CharacterFonts fonts, QWidget* parent) : QTableView(parent) {
    // One height for every row, room for the characters in either font: a
    // line break in a cell makes no row taller, and no row is measured.
    const int height =
        std::max({fontMetrics().height(), QFontMetrics(fonts.display).height(), QFontMetrics(fonts.user).height()});
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Text heights of 15, 22 and 18 make each row 28 pixels high: the tallest plus 6.
    verticalHeader()->setDefaultSectionSize(height + 6);
    verticalHeader()->hide();

    // The height above reads `fonts`, so it has to be worked out before this move.
    m_model = new HostCodeListModel(std::move(columns), std::move(fonts), this);
    auto* shown = new RowsOfKind(this);
    shown->setSourceModel(m_model);
    // Kept under its base type, as the header declares it. The static_casts in SetKindFilter and
    // SetShowAccepted rely on the object being a RowsOfKind.
    m_shown = shown;
    setModel(m_shown);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { emit RowChosen(index.row()); });
    // setModel creates the selection model, so this connection must follow it; another setModel
    // call would leave it tied to the old one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit CurrentRowChanged(current.isValid() ? current.row() : -1); });
}

void HostCodeListView::SetRows(std::vector<HostCodeRow> rows) {
    m_model->SetRows(std::move(rows));
    // A model reset clears the current index without a signal. Setting a cell sends
    // CurrentRowChanged by way of the selection model; a list with no row to show has to send -1
    // itself.
    if (rowCount() > 0)
        setCurrentCell(0, 0);
    else
        emit CurrentRowChanged(-1);
}

void HostCodeListView::SetKindFilter(int kind) {
    m_kindFilter = kind;
    static_cast<RowsOfKind*>(m_shown)->SetKind(kind);
    // Covers a list that had no current row, for example because the previous filter hid
    // everything.
    if (!currentIndex().isValid() && rowCount() > 0) setCurrentCell(0, 0);
    // Sent each time the result is empty, even if it was empty before, so listeners must bear a
    // repeated -1.
    if (rowCount() == 0) emit CurrentRowChanged(-1);
}

void HostCodeListView::SetShowAccepted(bool show) {
    // Both filters hold together: with kind 3 chosen, hiding the accepted rows leaves those of
    // kind 3 that are not accepted.
    static_cast<RowsOfKind*>(m_shown)->SetShowAccepted(show);
    if (!currentIndex().isValid() && rowCount() > 0) setCurrentCell(0, 0);
    if (rowCount() == 0) emit CurrentRowChanged(-1);
}

void HostCodeListView::FitColumns() {
    resizeColumnsToContents();
    // The last column is skipped because it stretches to fill the view: of 5 columns, 0 to 3 are
    // widened.
    for (int c = 0; c + 1 < columnCount(); ++c) setColumnWidth(c, columnWidth(c) + 16);
}

int HostCodeListView::rowCount() const { return m_shown->rowCount(); }

int HostCodeListView::columnCount() const { return m_shown->columnCount(); }

int HostCodeListView::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void HostCodeListView::setCurrentCell(int row, int column) { setCurrentIndex(Index(row, column)); }

const HostCodeRow& HostCodeListView::Row(int row) const {
    // Sorting and filtering shift the numbers: shown row 0 may be row 7 of the model. The
    // reference points into the model's rows and ends with the next SetRows.
    return m_model->Row(m_shown->mapToSource(m_shown->index(row, 0)).row());
}

const HostCodeRow* HostCodeListView::CurrentRow() const {
    const int row = currentRow();
    return row >= 0 ? &Row(row) : nullptr;
}

QModelIndex HostCodeListView::Index(int row, int column) const { return m_shown->index(row, column); }

QString HostCodeListView::Text(int row, int column, int role) const { return Index(row, column).data(role).toString(); }

QString HostCodeListView::SelectedRowsAsText() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows << index.row();
    // The selection comes in no promised order; sorting the numbers restores the order on screen.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) return {};
    // The column titles first, so that the lines say what their fields are.
    QStringList titles;
    for (int c = 0; c < columnCount(); ++c) titles << m_shown->headerData(c, Qt::Horizontal).toString();
    // Every line ends in a line break, the last too, so two selected rows give three complete
    // lines.
    QString text = titles.join('\t') + '\n';
    for (const int row : rows) {
        QStringList fields;
        for (int c = 0; c < columnCount(); ++c) {
            // The characters as the cells hold them, escaped as the command line writes them.
            fields << (IsCharacterColumn(Column(c))
                           ? QString::fromStdString(EscapeField(Text(row, c, kCellTextRole).toStdString()))
                           : Text(row, c));
        }
        text += fields.join('\t') + '\n';
    }
    return text;
}

void HostCodeListView::CopySelectedRows() const {
    const QString text = SelectedRowsAsText();
    // Without a selection the clipboard keeps what it had.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void HostCodeListView::keyPressEvent(QKeyEvent* event) {
    // Enter chooses the current row instead of reaching the dialog's buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With no current row nothing is chosen, yet the key is still consumed, so it cannot press
        // a dialog button.
        if (currentRow() >= 0) emit RowChosen(currentRow());
        event->accept();
        return;
    }
    // The table would copy its current cell alone.
    if (event->matches(QKeySequence::Copy)) {
        CopySelectedRows();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void AddKindFilter(QBoxLayout& layout, HostCodeListView& list, const std::vector<std::pair<int, QString>>& kinds) {
    auto* box = new QComboBox;
    box->setObjectName("kindFilter");
    // -1 is the value SetKindFilter takes for every kind, and the list starts with it, so box and
    // list agree from the outset.
    box->addItem(QString::fromUtf8(LoadString(IDS_LIST_ALL_KINDS)), -1);
    for (const auto& [kind, name] : kinds) box->addItem(name, kind);
    auto* label = new QLabel(QString::fromUtf8(LoadString(IDS_LIST_KIND_FILTER)));
    label->setBuddy(box);
    // Connected after the items are in, since adding the first one already changes the current
    // index. Naming `list` as the context ends the connection when the list is destroyed, which
    // the captured reference needs.
    QObject::connect(box, &QComboBox::currentIndexChanged, &list,
                     [&list, box](int item) { list.SetKindFilter(box->itemData(item).toInt()); });
    layout.addWidget(label);
    layout.addWidget(box);
}

QString CurrentRowNote(const HostCodeListView& list, const QString& none) {
    // IsEmpty counts the model's rows, not those shown: a list whose rows are all filtered out
    // gets an empty note, not `none`.
    if (list.IsEmpty()) return none;
    const HostCodeRow* row = list.CurrentRow();
    return row && row->beyondGrid ? QString::fromUtf8(LoadString(IDS_BEYOND_GRID_NOTE)) : QString();
}

QString BeyondGridNoGoText(int hostCode) {
    return QString::fromStdString(FormatText(LoadString(IDS_BEYOND_GRID_NO_GO), {HostCodeText(hostCode)}));
}

}  // namespace velmora
