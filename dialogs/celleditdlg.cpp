/*
 * Edits one cell's PC code with a live preview. Each change of the field runs TextChanged, which
 * parses the text, stores the code in m_pc or shows why it was refused, redraws the preview and
 * enables or disables OK. The caller reads PcCode and Reason after the dialog is accepted; nothing
 * here changes the table. CellPreview paints with the grid's own boxes and cell painter, for the
 * present cell and the new one alike.
 */
#include "dialogs/celleditdlg.h"

#include "core/codes/pccode.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

// The PC code beside a cell: 4 hex digits, and the word for undefined.
QString CodeText(const CellContent& cell) {
    const QString code = QString::fromStdString(PcCodeText(cell));
    return cell.IsDefined() ? code : code + "  " + Text(IDS_CELL_EDIT_UNDEFINED);
}

// A grid row's geometry whose first cell starts at the origin.
GridGeometry FirstCellGeometry() {
    // The row header lies left of the origin, from -kHeaderWidth to 0, so cell 0 begins at x = 0
    // and fills the preview widget.
    return GridGeometry(
        {-GridGeometry::kHeaderWidth, 0, GridGeometry::kWidth - GridGeometry::kHeaderWidth, GridGeometry::kRowHeight});
}

}  // namespace

// Only a reference to the style is kept, so the style has to stay alive as long as the widget
// paints.
CellPreview::CellPreview(const CellStyle& style, QWidget* parent) : QWidget(parent), m_style(style) {
    setFixedSize(sizeHint());
}

QSize CellPreview::sizeHint() const { return {GridGeometry::kCellWidth, GridGeometry::kRowHeight}; }

void CellPreview::SetCell(CellContent cell) {
    m_cell = std::move(cell);
    update();
}

void CellPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintCell(painter, m_cell, GridCellBoxes(FirstCellGeometry(), 0), m_style);
    painter.setPen(Qt::gray);
    // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and height;
    // without the adjustment the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Both previews refer to the member m_style, not to the argument, which has been moved from. The
// member is declared before them and is therefore ready when they are built.
CellEditDlg::CellEditDlg(const CellContent& cell, CellStyle style, const GlyphCoverage& faces, QWidget* parent)
    : QDialog(parent),
      m_cell(WithGlyphs(cell, faces)),
      m_style(std::move(style)),
      m_faces(faces),
      m_edit(new QLineEdit(this)),
      m_reason(new QLineEdit(this)),
      m_problem(new QLabel(this)),
      m_current(new CellPreview(m_style, this)),
      m_preview(new CellPreview(m_style, this)) {
    setWindowTitle(Text(IDS_CELL_EDIT_TITLE));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());

    auto* form = new QFormLayout;
    auto* host = new QLabel(HostCodeLabel(m_cell.ShownHostCode()), this);
    if (m_cell.beyondGrid) host->setText(host->text() + "  " + Text(IDS_BEYOND_GRID_NOTE));
    form->addRow(Text(IDS_CELL_EDIT_HOST), host);
    m_current->SetCell(m_cell);
    auto* current = new QHBoxLayout;
    current->addWidget(m_current);
    current->addWidget(new QLabel(CodeText(m_cell), this), 1);
    form->addRow(Text(IDS_CELL_EDIT_CURRENT), current);
    auto* prompt = new QLabel(Text(IDS_CELL_EDIT_NEW), this);
    prompt->setBuddy(m_edit);
    form->addRow(prompt, m_edit);
    form->addRow(QString(), new QLabel(Text(IDS_CELL_EDIT_HELP), this));
    auto* preview = new QHBoxLayout;
    preview->addWidget(m_preview);
    preview->addStretch(1);
    form->addRow(Text(IDS_CELL_EDIT_PREVIEW), preview);
    auto* reason = new QLabel(Text(IDS_REASON_LABEL), this);
    reason->setBuddy(m_reason);
    form->addRow(reason, m_reason);
    m_problem->setWordWrap(true);
    QPalette warning = m_problem->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    m_problem->setPalette(warning);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(Text(IDS_BUTTON_CANCEL));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    // The dialog follows its size hint, so it adapts when a problem text comes or goes, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected only after m_ok is set, because TextChanged uses it.
    connect(m_edit, &QLineEdit::textChanged, this, &CellEditDlg::TextChanged);
    // The field starts with the code the cell holds, selected: typing replaces it.
    m_edit->setText(m_cell.IsDefined() ? QString::fromStdString(PcCodeText(m_cell)) : QString());
    // For an undefined cell the field stays empty and setText emits nothing, so this call is what
    // disables OK at the start.
    TextChanged(m_edit->text());
    m_edit->selectAll();
    m_edit->setFocus();
}

void CellEditDlg::SetReason(const QString& reason) { m_reason->setText(reason); }

QString CellEditDlg::Reason() const { return m_reason->text().trimmed(); }

// The old code and problem are dropped first, so no refused text leaves an earlier code behind.
// Blank text is no error: it shows no problem, but there is no code and OK is disabled.
void CellEditDlg::TextChanged(const QString& text) {
    m_pc.reset();
    m_problem->clear();
    CellContent after;
    if (!text.trimmed().isEmpty()) {
        const auto parsed = ParsePcCodeEntry(text.toStdString());
        if (const int* pc = std::get_if<int>(&parsed)) {
            m_pc = *pc;
            // The PC code is split into its bytes: 0x889F gives 0x88 and, by the cast that cuts
            // off the rest, 0x9F.
            after = DescribePcCode(m_cell.hostCode, static_cast<std::uint8_t>(*pc >> 8), static_cast<std::uint8_t>(*pc),
                                   m_faces);
            // Editing changes the code, not the cell's place, so the flag is carried over.
            after.beyondGrid = m_cell.beyondGrid;
        } else {
            m_problem->setText(
                QString::fromStdString(ToDisplayLineBreaks(FormatMessageText(std::get<Message>(parsed)))));
        }
    }
    // Blank or refused text arrives here with a default cell, which replaces the last preview.
    m_preview->SetCell(after);
    m_ok->setEnabled(m_pc.has_value());
}

}  // namespace velmora
