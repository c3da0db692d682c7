#include "dialogs/historydlg.h"

#include "core/codes/hostcode.h"
#include "core/codes/textescape.h"
#include "core/system/message.h"
#include "dialogs/hostcodelistview.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {
namespace {

QString StringText(int id) { return QString::fromUtf8(LoadString(id)); }

QString Field(const std::string& text) { return QString::fromStdString(EscapeField(text)); }

QString Code(int code) { return QString::fromStdString(HostCodeText(code & 0xFFFF)); }

// Where a row comes in the history (0: the oldest change; the changes of an
// entry count down in its order, as --log lists them), on its first column.
constexpr int kOrderRole = Qt::UserRole + 1;

// Rows alike in the sorted column keep the history's order: the older first
// (so, sorted by time from the newest, the order of --log).
class HistoryOrder : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const QString a = left.data().toString(), b = right.data().toString();
        if (a != b) return a < b;
        return Order(left) < Order(right);
    }

private:
    int Order(const QModelIndex& index) const { return sourceModel()->index(index.row(), 0).data(kOrderRole).toInt(); }
};

}  // namespace

HistoryDlg::HistoryDlg(QWidget* parent)
    : QDialog(parent),
      m_state(new QLabel(this)),
      m_filter(new QLineEdit(this)),
      m_model(new QStandardItemModel(0, kColumnCount, this)),
      m_shown(new HistoryOrder(this)),
      m_view(new QTableView(this)),
      m_note(new QLabel(this)) {
    setWindowTitle(StringText(IDS_HISTORY_TITLE));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());

    m_model->setHorizontalHeaderLabels(StringText(IDS_HISTORY_COLUMNS).split('|'));
    m_shown->setSourceModel(m_model);
    m_shown->setFilterKeyColumn(kHost);
    m_view->setModel(m_shown);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(kTime, Qt::DescendingOrder);
    m_view->installEventFilter(this);
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { ChooseRow(index.row()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { m_note->clear(); });

    m_state->setWordWrap(true);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_filter->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,4}")), m_filter));
    m_filter->setClearButtonEnabled(true);
    connect(m_filter, &QLineEdit::textChanged, this, &HistoryDlg::FilterChanged);
    auto* label = new QLabel(StringText(IDS_HISTORY_FILTER), this);
    label->setBuddy(m_filter);
    auto* filter = new QHBoxLayout;
    filter->addWidget(label);
    filter->addWidget(m_filter);
    filter->addStretch(1);

    m_note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the filter field closes nothing.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_note, 1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    layout->addLayout(filter);
    layout->addWidget(m_view);
    layout->addLayout(bottom);
    resize(720, 420);
}

void HistoryDlg::SetHistory(const TableHistory& history) {
    m_state->setText(QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(history.state))));
    m_note->clear();
    // Filled away from the sort, then sorted once (an import's entry may change every cell).
    m_shown->setSourceModel(nullptr);
    m_model->removeRows(0, m_model->rowCount());
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    // Newest first, as --log lists them; a sort by time keeps that order within a second.
    int order = 0;  // counts down: the last row of --log is the oldest
    for (const HistoryEntry& entry : history.entries) order += static_cast<int>(entry.changes.size());
    for (auto entry = history.entries.rbegin(); entry != history.entries.rend(); ++entry) {
        for (const HistoryChange& change : entry->changes) {
            QList<QStandardItem*> row;
            for (const QString& text :
                 {Field(entry->time), Field(entry->user), Field(entry->command), Code(change.hostCode),
                  Code(change.before), Code(change.after), Field(entry->reason)})
                row << new QStandardItem(text);
            row[kTime]->setData(--order, kOrderRole);
            row[kHost]->setData(change.hostCode, kHostCodeRole);
            if (GridCellOfFileHostCode(change.hostCode) < 0) {
                row[kHost]->setForeground(grey);
                row[kHost]->setToolTip(StringText(IDS_BEYOND_GRID_NOTE));
            }
            m_model->appendRow(row);
        }
    }
    m_shown->setSourceModel(m_model);
    m_view->resizeColumnsToContents();
    if (RowCount() > 0) m_view->setCurrentIndex(m_shown->index(0, 0));
}

int HistoryDlg::RowCount() const { return m_shown->rowCount(); }

QString HistoryDlg::Text(int row, int column) const { return m_shown->index(row, column).data().toString(); }

void HistoryDlg::ChooseRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    const int code = m_shown->index(row, kHost).data(kHostCodeRole).toInt();
    const int cell = GridCellOfFileHostCode(code);
    if (cell >= 0) {
        emit CellChosen(cell);
        return;
    }
    // A host code beyond the grid: the grid stays, and the note says why.
    m_note->setText(BeyondGridNoGoText(code));
    QApplication::beep();
}

bool HistoryDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter chooses the current row instead of reaching the dialog's buttons.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseRow(m_view->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void HistoryDlg::FilterChanged(const QString& text) {
    // Four digits name a host code; anything shorter shows every row.
    const QString code = text.size() == 4 ? text.toUpper() : QString();
    m_shown->setFilterRegularExpression(code.isEmpty() ? QString() : QStringLiteral("^%1$").arg(code));
}

}  // namespace velmora
