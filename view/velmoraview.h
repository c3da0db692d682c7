#pragma once

// The main view: the form that holds the code table grid.

#include "dialogs/checklistdlg.h"
#include "dialogs/difflistdlg.h"
#include "document/docview.h"
#include "qtsupport/userfont.h"
#include "view/comparestrip.h"
#include "view/hostchartblctrl.h"
#include "view/printing.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

namespace velmora {

class VelmoraDoc;

class VelmoraView : public QWidget, public DocView, public PageSource {
    Q_OBJECT

public:
    explicit VelmoraView(VelmoraDoc& doc, QWidget* parent = nullptr);
    ~VelmoraView() override;

    // The document's commands on the grid's current cell.
    void SelectCell(int index) { m_grid.SetCurIndex(index); }
    int CurrentCell() const override { return m_grid.GetCurIndex(); }
    // The current cell's character enlarged in the balloon (modal), or
    // nothing for no current cell or an undefined one.
    void ShowBalloon();
    // The readings of the current cell's character in a message, or nothing.
    void ShowReading();
    // The grid, the balloon and the printed pages take the font, or the
    // platform shows why it cannot be loaded.
    bool UseEudcFontFile(const std::string& path) override;
    const UserFont* GetUserFont() const { return m_userFont.get(); }

    HostCharTblCtrl& Grid() { return m_grid; }
    // Shown under the grid while comparing.
    CompareStrip& Strip() { return m_strip; }

    // Rebuilds the grid's rows from the document and selects row 0.
    void OnUpdate();
    // The marks and the strip follow the document's comparison; the form grows by the strip while it shows.
    void OnComparisonChanged(bool active);

    // The form's first size: the grid's 8 columns and 7 rows (and the strip while it shows).
    QSize sizeHint() const override;

    // The list of differences of the comparison (modeless, one for the run),
    // kept current while comparing and hidden when the comparison ends. A
    // row chosen there becomes the grid's current cell.
    void ShowDifferences();
    DiffListDlg* DiffList() const { return m_diffList; }

    // The list of the check's findings (modeless, one for the run), beside
    // the grid; a row chosen there becomes the grid's current cell. Checked
    // anew after each edit while it shows.
    void ShowFindings(const std::vector<Finding>& findings);
    CheckListDlg* CheckList() const { return m_checkList; }
    // Cells of the table changed: the grid repaints them, the lists follow.
    void OnCellsChanged();
    // Another table was loaded (`present`: it is there): a check list in sight
    // shows the new table's findings, one out of sight keeps none; without a
    // table the list goes.
    void OnTableLoaded(bool present);

    // Print (with the print dialog's page range), print preview and the
    // printer's page setup, all on one printer kept for the run.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // The differences' report: the document's command, its pages drawn as the
    // printed table's are, with the window's fonts.
    void OnDiffReport();

    // The printed pages of the loaded table (with the comparison's marks and the user font).
    int PageCount() const override;
    void PaintPages(QPagedPaintDevice& device, const QRect& printable, int first, int last) const override;

    // The run's printing, its module loaded on first use (from the window
    // module's folder, or `folder` once set); null, and the platform shows
    // why, when the module cannot be loaded.
    Printing* GetPrinting();
    void SetPrintModuleFolder(std::string folder) { m_printFolder = std::move(folder); }

signals:
    // Once, after the window first shows on the screen and the event loop runs: time for the first load.
    void LoadTableRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid as wide as its columns and as tall as the form allows; the strip under it.
    void LayOut();
    void FillDiffList();
    // `dialog` beside the main window where the screen has room, so the grid stays in sight.
    void PlaceBeside(QWidget& dialog) const;

    VelmoraDoc& m_doc;
    HostCharTblCtrl m_grid;
    CompareStrip m_strip;
    QSize m_formSize;
    int m_gridGap = 0;  // the strip of the form below the grid
    QPointer<DiffListDlg> m_diffList;
    QPointer<CheckListDlg> m_checkList;
    bool m_loadRequested = false;
    std::unique_ptr<Printing> m_printing;
    std::string m_printFolder;
    std::unique_ptr<UserFont> m_userFont;
};

}  // namespace velmora
