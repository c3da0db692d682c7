/*
 * Lists the findings of a table check in one tab and the free host and PC codes in another, with a
 * note line shared by both. SetFindings turns findings and stale accepted lines into rows, and the
 * kind filter and the check box decide which of them show. The dialog changes no data itself:
 * choosing, editing and accepting leave it as the signals CellChosen, EditRequested and
 * AcceptRequested. Free codes arrive separately through SetFreeCodes, while ClearFindings empties
 * both tabs.
 */
#include "dialogs/checklistdlg.h"

#include "core/system/message.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

// The columns and titles are matched by position: the resource string has to give the first five
// titles, and the accepted column's is appended as the sixth.
ListColumns CheckColumns() {
    ListColumns c;
    c.columns = {ListColumn::HostCode,  ListColumn::Kind,   ListColumn::PcCode,
                 ListColumn::Character, ListColumn::Detail, ListColumn::Accepted};
    c.titles = Text(IDS_CHECK_COLUMNS).split('|') << Text(IDS_CHECK_ACCEPTED_COLUMN);
    return c;
}

// The kind filter's choice when nothing is chosen: a kind no row has.
constexpr int kNoKind = INT_MAX;

// The stale kind is the dialog's own number, not a FindingKind, so it has to be caught before the
// cast.
QString KindText(int kind) {
    if (kind == CheckListDlg::kStaleKind) return Text(IDS_CHECK_KIND_STALE);
    return QString::fromStdString(FindingKindText(static_cast<FindingKind>(kind)));
}

// A header of --free-codes without its `# ` and its line break.
QString FreeCodesTitle(int id, std::size_t count) {
    // Trimming first removes the line break and lets the '#' be found at the start: "# 12 codes"
    // with a line break becomes "12 codes". The second trim takes the blank that followed the '#'.
    QString title = QString::fromStdString(FormatText(LoadString(id), {static_cast<int>(count)})).trimmed();
    if (title.startsWith('#')) title = title.mid(1).trimmed();
    return title;
}

// The codes run left to right and wrap, and Adjust lays them out again when the list is resized.
// Uniform sizes spare the view from measuring each item, which suits texts of equal length. The
// list does not own the model.
QListView* MakeCodeList(QStringListModel* codes, const char* name, QWidget* parent) {
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setModel(codes);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    return list;
}

}  // namespace

CheckListDlg::CheckListDlg(CharacterFonts fonts, QWidget* parent)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_note(new QLabel(this)),
      m_kinds(new QComboBox(this)),
      m_showAccepted(new QCheckBox(Text(IDS_CHECK_SHOW_ACCEPTED), this)),
      m_accept(new QPushButton(Text(IDS_CHECK_ACCEPT), this)),
      m_emptyNote(Text(IDS_CHECK_NOTHING_FOUND)) {
    setWindowTitle(Text(IDS_CHECK_TITLE));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());
    // Measured before the fonts are moved into the list below; FitColumns needs the width later.
    m_characterWidth = QFontMetrics(fonts.display).horizontalAdvance(QStringLiteral("字")) * 2;
    auto* findingsTab = new QWidget;
    m_table = new HostCodeListView(CheckColumns(), std::move(fonts), findingsTab);

    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->setSortingEnabled(true);
    // The mark beside the kind; what the row says last, as wide as the list leaves.
    m_table->horizontalHeader()->moveSection(kAccepted, kKind + 1);
    connect(m_table, &HostCodeListView::RowChosen, this, &CheckListDlg::ChooseRow);

    // The cell editor of the current row, from the button and the rows' context menu.
    auto* edit = new QAction(Text(IDS_LIST_EDIT_CELL), this);
    // CurrentHostCode gives 0 when no row is current, and then nothing is emitted.
    connect(edit, &QAction::triggered, this, [this] {
        if (const int code = CurrentHostCode()) emit EditRequested(code);
    });
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->addAction(edit);

    m_note->setWordWrap(true);
    connect(m_table, &HostCodeListView::CurrentRowChanged, this, &CheckListDlg::ShowNote);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* editButton = buttons->addButton(Text(IDS_LIST_EDIT_CELL), QDialogButtonBox::ActionRole);
    // The button triggers the same action as the context menu, so both take the one path to
    // EditRequested.
    connect(editButton, &QPushButton::clicked, edit, &QAction::trigger);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_accept->setObjectName("acceptFindings");
    // With auto-default on, Enter could press this button when it has the focus, or become tied to
    // it as the dialog's default.
    m_accept->setAutoDefault(false);
    connect(m_accept, &QPushButton::clicked, this, &CheckListDlg::AcceptSelected);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_note, 1);
    bottom->addWidget(buttons);

    // Only the findings of one kind, if asked for; the accepted ones if asked for.
    auto* filter = new QHBoxLayout;
    m_kinds->setObjectName("kindFilter");
    auto* kindLabel = new QLabel(Text(IDS_LIST_KIND_FILTER), findingsTab);
    kindLabel->setBuddy(m_kinds);
    // The index is -1 when the box has no current entry, and kNoKind then hides every row. The
    // entry for all kinds carries -1 as its data.
    connect(m_kinds, &QComboBox::currentIndexChanged, this,
            [this](int item) { m_table->SetKindFilter(item < 0 ? kNoKind : m_kinds->itemData(item).toInt()); });
    m_showAccepted->setObjectName("showAccepted");
    connect(m_showAccepted, &QCheckBox::toggled, m_table, &HostCodeListView::SetShowAccepted);
    // The box starts unchecked and has emitted nothing, so the list is told here to match it.
    m_table->SetShowAccepted(false);
    filter->addWidget(kindLabel);
    filter->addWidget(m_kinds);
    filter->addWidget(m_showAccepted);
    filter->addStretch(1);
    filter->addWidget(m_accept);
    // Gives the box its entry for all kinds before there are findings.
    FillKindFilter({});

    auto* findings = new QVBoxLayout(findingsTab);
    findings->addWidget(m_table);
    findings->addLayout(filter);
    // Has to stay the first tab: ShowNote takes index 0 for the findings.
    m_tabs->addTab(findingsTab, Text(IDS_CHECK_FINDINGS_TAB));
    m_tabs->addTab(MakeFreeCodesTab(), Text(IDS_CHECK_FREE_TAB));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(bottom);
    // Connected after both tabs are in, so that adding the first does not already call ShowNote.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CheckListDlg::ShowNote);
    resize(660, 440);
}

// The two models belong to the dialog and the lists only display them, so SetFreeCodes can swap
// the contents without touching the views.
QWidget* CheckListDlg::MakeFreeCodesTab() {
    auto* tab = new QWidget;
    m_freeHostCodes = new QStringListModel(this);
    m_freePcCodes = new QStringListModel(this);
    m_freeHostTitle = new QLabel(tab);
    m_freePcTitle = new QLabel(tab);
    m_freeHost = MakeCodeList(m_freeHostCodes, "freeHostCodes", tab);
    m_freePc = MakeCodeList(m_freePcCodes, "freePcCodes", tab);
    m_freeHostTitle->setBuddy(m_freeHost);
    m_freePcTitle->setBuddy(m_freePc);
    // Only a host code leads to a cell, so the PC code list has no such connection.
    connect(m_freeHost, &QListView::activated, this, &CheckListDlg::ChooseFreeHostCode);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_freeHostTitle);
    layout->addWidget(m_freeHost, 1);
    layout->addWidget(m_freePcTitle);
    layout->addWidget(m_freePc, 1);
    // Needs the models and the title labels made above; it sets titles that count 0 codes.
    SetFreeCodes({});
    return tab;
}

// Builds a row per finding and then one per stale line, each described from the table as it is
// now. The order of the closing steps matters: the filter is filled from the rows before they are
// moved into the list, and the columns are fitted after the filter, whose entries give the kind
// column's width.
void CheckListDlg::SetFindings(const HostCodeTable& table, const std::vector<Finding>& findings,
                               const GlyphCoverage& faces, const AcceptMatch& accepted) {
    std::vector<HostCodeRow> rows;
    rows.reserve(findings.size() + accepted.stale.size());
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& finding = findings[i];
        HostCodeRow row =
            HostCodeRow::Of(finding.hostCode, WithGlyphs(DescribeHostCode(table, finding.hostCode), faces));
        row.kind = static_cast<int>(finding.kind);
        row.kindText = KindText(row.kind);
        row.detail = QString::fromStdString(FindingDetail(finding));
        // The flags are matched to the findings by index. With 5 findings and 3 flags, the last
        // two findings count as not accepted.
        row.accepted = i < accepted.accepted.size() && accepted.accepted[i];
        rows.push_back(std::move(row));
    }
    // An accepted line whose finding is gone: the reason it was accepted is gone too.
    for (const AcceptedLine& line : accepted.stale) {
        HostCodeRow row = HostCodeRow::Of(line.hostCode, WithGlyphs(DescribeHostCode(table, line.hostCode), faces));
        row.kind = kStaleKind;
        row.kindText = KindText(kStaleKind);
        row.detail = QString::fromStdString(
            FormatText(LoadString(IDS_CHECK_STALE_DETAIL), {line.line, std::string(FindingKindName(line.kind))}));
        rows.push_back(std::move(row));
    }
    // Rows carry only texts, codes and kinds, so the findings are kept for AcceptSelected, which
    // has to emit them whole.
    m_findings = findings;
    m_emptyNote = Text(IDS_CHECK_NOTHING_FOUND);
    // In host code order, whatever order the list was in.
    m_table->sortByColumn(kHost, Qt::AscendingOrder);
    FillKindFilter(rows);
    m_table->SetRows(std::move(rows));
    FitColumns();
}

// The reason is stored before the rows go, so that a note refreshed on the way already shows it.
// It stays the text for an empty list until the next SetFindings.
void CheckListDlg::ClearFindings(const QString& why) {
    m_emptyNote = why;
    m_findings.clear();
    m_table->SetRows({});
    FillKindFilter({});
    SetFreeCodes({});
}

// ChooseFreeHostCode reads these texts back as hex numbers, so they must remain plain hex digits.
void CheckListDlg::SetFreeCodes(const FreeCodes& free) {
    const auto codes = [](const std::vector<int>& from) {
        QStringList list;
        list.reserve(static_cast<qsizetype>(from.size()));
        for (const int code : from) list << QString::fromStdString(HostCodeText(code));
        return list;
    };
    m_freeHostCodes->setStringList(codes(free.hostCodes));
    m_freePcCodes->setStringList(codes(free.pcCodes));
    m_freeHostTitle->setText(FreeCodesTitle(IDS_FREE_HOST_CODES, free.hostCodes.size()));
    m_freePcTitle->setText(FreeCodesTitle(IDS_FREE_PC_CODES, free.pcCodes.size()));
}

// Every kind, then the kinds of `rows`, the choice kept where its kind is still there.
void CheckListDlg::FillKindFilter(const std::vector<HostCodeRow>& rows) {
    // Index 0 (all kinds) and -1 (an empty box) both count as no choice.
    const int chosen = m_kinds->currentIndex() > 0 ? m_kinds->currentData().toInt() : -1;
    std::vector<int> present;
    for (const HostCodeRow& row : rows)
        if (std::find(present.begin(), present.end(), row.kind) == present.end()) present.push_back(row.kind);
    std::sort(present.begin(), present.end());
    {
        // Clearing and refilling would otherwise emit index changes and filter the list again at
        // each step.
        const QSignalBlocker quiet(m_kinds);
        m_kinds->clear();
        m_kinds->addItem(Text(IDS_LIST_ALL_KINDS), -1);
        for (const int kind : present) m_kinds->addItem(KindText(kind), kind);
        // With kinds 1 and 3 present, an earlier choice of 3 is found at index 2. If 3 is gone,
        // findData gives -1 and the maximum makes it 0, all kinds.
        m_kinds->setCurrentIndex(std::max(0, m_kinds->findData(chosen)));
    }
    // The blocked signals did not reach the list, so the filter is passed on here, once.
    m_table->SetKindFilter(m_kinds->currentData().toInt());
}

// As wide as the title, or as the column's widest text, decided without
// measuring any row: the host and PC codes are 4 digits, the kinds few.
void CheckListDlg::FitColumns() {
    const QFontMetrics title(m_table->horizontalHeader()->font());
    const QFontMetrics text(m_table->font());
    const int sortRoom = 24;
    // The larger of title plus room for the sort arrow and text plus 12 pixels wins: a title of 40
    // and a text of 30 give 64, a text of 70 gives 82.
    const auto width = [&](int column, int widest) {
        const int named = title.horizontalAdvance(m_table->model()->headerData(column, Qt::Horizontal).toString());
        m_table->setColumnWidth(column, std::max(named + sortRoom, widest + 12));
    };
    int kinds = 0;
    // Starts at 1 because entry 0, all kinds, is never a row's text.
    for (int i = 1; i < m_kinds->count(); ++i) kinds = std::max(kinds, text.horizontalAdvance(m_kinds->itemText(i)));
    width(kHost, text.horizontalAdvance(QStringLiteral("FFFF")));
    width(kKind, kinds);
    width(kAccepted, text.horizontalAdvance(Text(IDS_CHECK_ACCEPTED_MARK)));
    width(kPc, text.horizontalAdvance(QStringLiteral("FFFF")));
    width(kText, std::max(m_characterWidth, text.horizontalAdvance(QStringLiteral("\\x1B["))));
}

int CheckListDlg::CurrentHostCode() const {
    const HostCodeRow* row = m_table->CurrentRow();
    return row ? row->hostCode : 0;
}

// Looks up the finding behind each selected row by host code and kind, since the list's order says
// nothing about the order of m_findings. Rows already accepted and stale ones are passed over, so
// a mixed selection still accepts the rest.
void CheckListDlg::AcceptSelected() {
    std::vector<Finding> chosen;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        const HostCodeRow& row = m_table->Row(index.row());
        if (row.accepted || row.kind == kStaleKind) continue;
        for (const Finding& finding : m_findings)
            if (finding.hostCode == row.hostCode && static_cast<int>(finding.kind) == row.kind) {
                chosen.push_back(finding);
                break;
            }
    }
    // Nothing acceptable was selected, so there is a beep instead of a signal with an empty list.
    if (chosen.empty()) {
        QApplication::beep();
        return;
    }
    emit AcceptRequested(chosen);
}

// Emits the grid index, not the host code, so a row beyond the grid has nothing to emit.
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

void CheckListDlg::ChooseFreeHostCode(const QModelIndex& index) {
    // The text is parsed in base 16: "4141" becomes 0x4141.
    const int hostCode = index.data().toString().toInt(nullptr, 16);
    const int cell = GridCellOfFileHostCode(hostCode);
    if (cell >= 0) {
        // Removes the note an earlier choice beyond the grid may have left.
        m_note->clear();
        emit CellChosen(cell);
        return;
    }
    m_note->setText(BeyondGridNoGoText(hostCode));
    QApplication::beep();
}

// Only the findings tab has a current row to explain; on the other tab the shared note is emptied.
void CheckListDlg::ShowNote() {
    m_note->setText(m_tabs->currentIndex() == 0 ? CurrentRowNote(*m_table, m_emptyNote) : QString());
}

}  // namespace velmora
