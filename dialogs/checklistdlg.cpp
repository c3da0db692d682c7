#include "dialogs/checklistdlg.h"

#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

ListColumns CheckColumns() {
    ListColumns c;
    c.columns = {ListColumn::HostCode, ListColumn::Kind, ListColumn::PcCode, ListColumn::Character, ListColumn::Detail};
    c.titles = Text(IDS_CHECK_COLUMNS).split('|');
    return c;
}

}  // namespace

CheckListDlg::CheckListDlg(CharacterFonts fonts, QWidget* parent)
    : QDialog(parent),
      m_table(new HostCodeListView(CheckColumns(), std::move(fonts), this)),
      m_note(new QLabel(this)),
      m_emptyNote(Text(IDS_CHECK_NOTHING_FOUND)) {
    setWindowTitle(Text(IDS_CHECK_TITLE));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());

    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->setSortingEnabled(true);
    connect(m_table, &HostCodeListView::RowChosen, this, &CheckListDlg::ChooseRow);

    // The cell editor of the current row, from the button and the rows' context menu.
    auto* edit = new QAction(Text(IDS_LIST_EDIT_CELL), this);
    connect(edit, &QAction::triggered, this, [this] {
        if (const int code = CurrentHostCode()) emit EditRequested(code);
    });
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->addAction(edit);

    m_note->setWordWrap(true);
    connect(m_table, &HostCodeListView::CurrentRowChanged, this, &CheckListDlg::ShowNote);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* editButton = buttons->addButton(Text(IDS_LIST_EDIT_CELL), QDialogButtonBox::ActionRole);
    connect(editButton, &QPushButton::clicked, edit, &QAction::trigger);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_note, 1);
    bottom->addWidget(buttons);
    // Only the findings of one kind, if asked for.
    auto* filter = new QHBoxLayout;
    std::vector<std::pair<int, QString>> kinds;
    for (const FindingKind kind :
         {FindingKind::Duplicate, FindingKind::Undecodable, FindingKind::UserArea, FindingKind::NoGlyph})
        kinds.emplace_back(static_cast<int>(kind), QString::fromStdString(FindingKindText(kind)));
    AddKindFilter(*filter, *m_table, kinds);
    filter->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(filter);
    layout->addLayout(bottom);
    resize(620, 420);
}

void CheckListDlg::SetFindings(const HostCodeTable& table, const std::vector<Finding>& findings,
                               const GlyphCoverage& faces) {
    std::vector<HostCodeRow> rows;
    rows.reserve(findings.size());
    for (const Finding& finding : findings) {
        HostCodeRow row =
            HostCodeRow::Of(finding.hostCode, WithGlyphs(DescribeHostCode(table, finding.hostCode), faces));
        row.kind = static_cast<int>(finding.kind);
        row.kindText = QString::fromStdString(FindingKindText(finding.kind));
        row.detail = QString::fromStdString(FindingDetail(finding));
        rows.push_back(std::move(row));
    }
    m_emptyNote = Text(IDS_CHECK_NOTHING_FOUND);
    // In host code order, whatever order the list was in.
    m_table->sortByColumn(kHost, Qt::AscendingOrder);
    m_table->SetRows(std::move(rows));
    m_table->FitColumns();
}

void CheckListDlg::ClearFindings(const QString& why) {
    m_emptyNote = why;
    m_table->SetRows({});
}

int CheckListDlg::CurrentHostCode() const {
    const HostCodeRow* row = m_table->CurrentRow();
    return row ? row->hostCode : 0;
}

void CheckListDlg::ChooseRow(int row) {
    const HostCodeRow& chosen = m_table->Row(row);
    if (!chosen.beyondGrid) {
        emit CellChosen(chosen.gridIndex);
        return;
    }
    // A host code beyond the grid: the grid stays, and the note says why.
    m_note->setText(BeyondGridNoGoText(chosen.hostCode));
    QApplication::beep();
}

void CheckListDlg::ShowNote() { m_note->setText(CurrentRowNote(*m_table, m_emptyNote)); }

}  // namespace velmora
