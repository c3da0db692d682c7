/*
 * Turns conflict lines into a read-only table and lets the user accept or reject the lot. The
 * short constructor supplies default fonts and coverage and hands over to the long one, which does
 * the work. Each line is split at its tabs and laid out as a row, its kind word is translated, and
 * then ShowCharacters reads the codes back from the cells just filled and draws the characters.
 * The outcome is the ordinary QDialog result.
 */
#include "dialogs/applyconflictdlg.h"

#include "core/codes/hexdigits.h"
#include "core/codes/hostcode.h"
#include "core/review/tablecompare.h"
#include "qtsupport/fontcoverage.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

}  // namespace

// The fonts and the coverage are temporaries that live until the constructor called here returns,
// so it may use them but must not keep references to them.
ApplyConflictDlg::ApplyConflictDlg(const QString& question, const std::vector<std::string>& conflicts, QWidget* parent)
    : ApplyConflictDlg(question, conflicts, CharacterFonts(DisplayFont(QString(), 0), nullptr), FontCoverage(),
                       parent) {}

ApplyConflictDlg::ApplyConflictDlg(const QString& question, const std::vector<std::string>& conflicts,
                                   const CharacterFonts& fonts, const GlyphCoverage& faces, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(this)) {
    setWindowTitle(Text(IDS_APPLY_CONFLICT_TITLE));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());

    auto* label = new QLabel(question, this);
    label->setWordWrap(true);

    // The number of titles in the resource string sets the number of columns, and so where the
    // table's last two fields land.
    const QStringList headers = Text(IDS_APPLY_CONFLICT_COLUMNS).split('|');
    const int columns = static_cast<int>(headers.size());
    m_table->setColumnCount(columns);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setRowCount(static_cast<int>(conflicts.size()));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // Empty fields are kept, so a blank between two tabs still holds its column.
        const QStringList fields = QString::fromStdString(conflicts[static_cast<std::size_t>(r)]).split('\t');
        // The table's two fields go to the last two columns, whatever the difference's line held.
        const int tableFields = std::min<int>(2, static_cast<int>(fields.size()));
        // With 8 columns, a line of 7 fields puts 5 in columns 0 to 4, leaves column 5 without an
        // item and puts the last two in columns 6 and 7. A line of 10 fields fills columns 0 to 5,
        // drops the two after them and still ends in 6 and 7.
        const int diffFields = std::min<int>(static_cast<int>(fields.size()) - tableFields, columns - 2);
        for (int f = 0; f < diffFields; ++f) m_table->setItem(r, f, new QTableWidgetItem(fields[f]));
        for (int f = 0; f < tableFields; ++f)
            m_table->setItem(r, columns - tableFields + f,
                             new QTableWidgetItem(fields[fields.size() - tableFields + f]));
        // The kind as the difference file names it ("changed"), shown in the window's words.
        if (QTableWidgetItem* kind = m_table->item(r, 1))
            for (const DiffKind k : {DiffKind::Changed, DiffKind::Added, DiffKind::Removed})
                if (kind->text() == QLatin1String(DiffKindName(k)))
                    kind->setText(QString::fromStdString(DiffKindText(k)));
        ShowCharacters(r, fonts, faces);
    }
    // Comes after ShowCharacters, whose texts and fonts change the sizes measured here.
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();

    auto* buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton(Text(IDS_BUTTON_APPLY_ANYWAY), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(Text(IDS_BUTTON_CANCEL), QDialogButtonBox::RejectRole);
    // With auto-default on, this button would take over Enter as soon as it had the focus; off,
    // Enter still goes to the default button, Cancel.
    m_apply->setAutoDefault(false);
    cancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(720, 360);
}

// Works on the row's items, not on the conflict line, so the row has to be filled first. A column
// without a usable PC code, or whose cell is no character, keeps the text it had.
void ApplyConflictDlg::ShowCharacters(int row, const CharacterFonts& fonts, const GlyphCoverage& faces) {
    const auto text = [this, row](int column) {
        const QTableWidgetItem* item = m_table->item(row, column);
        return item ? item->text().toStdString() : std::string();
    };
    const int host = HexToInt(text(0));
    // The host code decides how a cell is described, so without a valid one the whole row stays as
    // plain text.
    if (host < 0 || !IsFileHostCode(host)) return;
    // Each character column follows its PC code's column: the difference's, the reference's, the table's.
    const int last = m_table->columnCount() - 1;
    // With 8 columns these are 3, 5 and 7, with their PC codes in 2, 4 and 6.
    for (const int column : {3, 5, last}) {
        const std::string pcText = text(column - 1);
        const int pc = pcText.size() == 4 ? HexToInt(pcText) : -1;
        QTableWidgetItem* item = m_table->item(row, column);
        if (pc < 0 || !item) continue;
        // The space code is described as the first host code. The PC code goes in as two bytes:
        // 0x8140 as 0x81 and 0x40.
        const CellContent cell =
            DescribePcCode(host == kSpaceHostCode ? kFirstHostCode : host, static_cast<std::uint8_t>(pc >> 8),
                           static_cast<std::uint8_t>(pc & 0xFF), faces);
        if (cell.kind != CellKind::Character) continue;
        item->setText(CharacterData(cell, Qt::DisplayRole, fonts).toString());
        item->setFont(CharacterData(cell, Qt::FontRole, fonts).value<QFont>());
        item->setToolTip(CharacterData(cell, Qt::ToolTipRole, fonts).toString());
    }
}

}  // namespace velmora
