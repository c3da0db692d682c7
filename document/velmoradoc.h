#pragma once

// The program's one document: the loaded host code table and its path, the
// load command, and the commands that act on the table.

#include "core/session/tablesession.h"
#include "document/docview.h"
#include "document/platform.h"

#include <QObject>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class VelmoraDoc : public QObject {
    Q_OBJECT

public:
    // Loads write temp.tbl in the scratch folder of `places`.
    VelmoraDoc(const Settings& settings, UserPlaces places, Platform& platform, QObject* parent = nullptr);

    // The load command: unsaved edits first (as LoadFile asks), then the
    // open-file dialog, then the chosen file is loaded.
    void OnTblFileLoad();

    // The load command for a known path (the command line's FILE): opens and
    // reads it, refreshes the views and captions the window with the recorded
    // full path, as the printed header names it. A file that does not open, or
    // a scratch folder that may not be used, is
    // reported and changes nothing; a file error on temp.tbl is reported and
    // leaves views and caption as they were.
    void LoadFile(const std::string& path);

    // The export command: the save dialog (its filter chooses the format, its
    // check box the readings column), then ExportTo. A typed extension that
    // names a format chooses it; any other name gets the chosen format's.
    void OnTableExport();
    // Writes the table to `path` in `format`: the file is whole and new, or
    // it stays as it was and a message says why. False on failure.
    bool ExportTo(const std::string& path, ExportFormat format, bool readings, ExportRows rows = ExportRows::All);

    // The differences' report, while comparing: the save dialog (PDF or xlsx,
    // its filter or else the name's extension choosing), then the report
    // written by the session; printed pages are drawn by `writePdf` (the
    // view's painter). A failure is shown; nothing is written then.
    void OnDiffReport(const TableSession::ReportPdfWriter& writePdf);

    // The import command: unsaved edits first (as before a load), then the
    // open-file dialog, whose filter, or else the name's extension, chooses the
    // format; while a table with a file is loaded, whether the host codes the
    // text does not name come from that file (yes), are undefined (no), or
    // nothing is imported (cancel). Then ImportFile.
    void OnTableImport();
    // Imports the text file `path` in `format` over the table file `base`
    // (none: undefined cells) as the table: it has no file yet, the caption
    // calls it untitled, it counts as modified until it is saved, and its undo
    // stack starts empty. A failure is shown and the table stays as it was.
    bool ImportFile(const std::string& path, ImportFormat format, const std::optional<std::string>& base);

    // The search command: the search dialog, then the search; the found cell
    // becomes current after the "found" message. A reading, or the dialog's
    // list button, shows every cell found in the result list instead. The
    // search is kept for find next / previous.
    void OnKanjiSearch();
    // Find next / previous: the last search again from the cell after
    // (before) the current one, wrapping around; a message when no other
    // cell matches. Without a search yet, the search command.
    void OnFindNext();
    void OnFindPrevious();
    // Go to a host code: the go-to dialog, then its cell becomes current (a
    // host code beyond the grid is shown in a message).
    void OnGoToHostCode();
    // Every host code of the file `query` finds, ascending.
    std::vector<int> FindAll(const SearchQuery& query);
    // The balloon and the reading of the view's current cell.
    void OnEnlargedDisplay();
    void OnReadingDisplay();
    // The user font command: the open-file dialog (starting at the last font
    // chosen), the view takes the font, and only a font it took is written to
    // the INI file as EudcFontFile.
    void OnEudcFontSelect();

    // Comparing the table with a reference: the standard mapping, or another
    // table file chosen in the file dialog (see TableSession).
    void OnCompareStandard();
    void OnCompareOther();
    bool CompareWithFile(const std::string& path);
    void OnCompareEnd();
    bool IsComparing() const { return m_session.IsComparing(); }
    // The reference while comparing, else none.
    const HostCodeTable* Reference() const { return m_session.Reference(); }
    // The comparison of the table with the reference; inactive while not comparing.
    const TableComparison& Comparison() const { return m_session.Comparison(); }

    // --- Editing and saving ---------------------------------------------
    // The apply command: the open-file dialog for a difference file, then ApplyDiffFile.
    void OnApplyDiff();
    // Applies the difference file `path` (as --diff prints it) to the table
    // as one undo step. Conflicts go to the merge dialog, where the user
    // chooses for each the table's code (ours), the difference's (theirs) or
    // its REFPC (base); a conflict not chosen keeps the table's code, and
    // cancel changes nothing. The summary after applying. False when nothing
    // was applied (a fault, which is shown, or the dialog cancelled).
    bool ApplyDiffFile(const std::string& path);
    // The merge command: the open-file dialogs for the old base and then the
    // new base (theirs), then MergeFiles.
    void OnMerge();
    // Merges the table (ours) with the base file `base` and `theirs` as one
    // undo step: the merge dialog lists every host code changed on either
    // side, conflicts first, and takes the choice for each conflict (one not
    // chosen keeps ours's code, and the summary says how many did); cancel
    // changes nothing. The next save's history records how each conflict went.
    // False when nothing was merged (a fault, which is shown, no change on
    // either side, or the dialog cancelled).
    bool MergeFiles(const std::string& base, const std::string& theirs);
    // The cell editor for the view's current cell, then its new PC code as one undo step.
    void OnEditCell();
    // The cell editor for file host code `code` (a grid cell's, or one beyond the grid).
    void EditHostCode(int code);
    // The reason the next saves record in the table's history (kept for the
    // run until changed; the cell editor's reason field sets it too): the
    // reason dialog, then SetReason.
    void OnChangeReason();
    void SetReason(const std::string& reason);
    // The view's current cell made undefined, as one undo step.
    void OnClearCell();
    // Gives file host code `code` the PC code `pc` as one undo step (nothing
    // when it holds that already); false, after the message, when refused.
    bool SetPcCode(int code, int pc);
    // The edits; each is one step. Clean: the table is as its file was loaded or last saved.
    QUndoStack& UndoStack() { return m_undoStack; }
    bool IsModified() const { return !m_undoStack.isClean(); }
    // Save: over the table's own file; a table with none yet (an import)
    // goes to save as. Save as: the save dialog, then the
    // same to the file chosen, which the table is from then on. Both ask
    // first when the edits bring new duplicates or user-area findings, and
    // before writing over a table file changed on disk since it was read.
    // Save over a table file that is gone says so and offers save as; a
    // file chosen in the save dialog is written, gone or not.
    // False when nothing was written.
    bool OnFileSave();
    bool OnFileSaveAs();
    bool SaveTo(const std::string& path, bool chosen = true);
    // The table's file changed on disk since it was loaded or saved: reads it
    // again and puts this run's edits on it as one undo step, each conflict
    // chosen in the merge dialog, then saves to `path`. False when cancelled
    // or the file does not read (the table then as it was).
    bool ReapplyOnFile(const std::string& path, bool chosen);
    // Whether the table may go (closing, quitting, loading another): true
    // without edits; else asks to save (and saves), discard or cancel.
    bool SaveModified();
    // Checks the table and hands the findings to the view's list; says so
    // when there are none, or why the check could not be made.
    void OnTableCheck();

    // The view the commands act on (the document's first view), or none.
    void AddView(DocView* view) { m_firstView = view; }
    void RemoveView(DocView* view) {
        if (m_firstView == view) m_firstView = nullptr;
    }

    // Where readings come from: KANJIDIC unless replaced.
    ReverseConverter& Converter() const { return m_session.Converter(); }
    void SetConverter(std::unique_ptr<ReverseConverter> converter) { m_session.SetConverter(std::move(converter)); }

    bool HasTable() const { return m_session.HasTable(); }
    const HostCodeTable& Table() const { return m_session.Table(); }
    const Settings& GetSettings() const { return m_session.GetSettings(); }
    Platform& GetPlatform() const { return m_platform; }
    // The use cases behind the commands.
    TableSession& Session() { return m_session; }
    const TableSession& Session() const { return m_session; }

signals:
    // After every load that got past opening the file: the table may have come or gone.
    void TableStateChanged(bool present);
    // The views rebuild their rows from the table.
    void UpdateAllViews();
    // The comparison began, ended, or was made anew (another reference or another table).
    void ComparisonChanged(bool active);
    // Cells of the table changed (an edit, its undo or redo): the views repaint
    // them and keep their current cell and scroll position.
    void CellsChanged();
    // The table's file was saved: its history has a new entry.
    void HistoryChanged();
    // The view makes grid cell `index` current and scrolls it into view.
    void CellSelected(int index);
    // The view shows the balloon, or the reading, of its current cell.
    void BalloonAsked();
    void ReadingAsked();
    // The view's list shows the check's findings (none: the list is emptied).
    void FindingsChecked(const std::vector<Finding>& findings);

private:
    // LoadFile once the unsaved edits have been asked about.
    void LoadAsked(const std::string& path);
    // Pushes the change list as one undo step (its redo applies it); nothing for an empty one.
    void PushChanges(ChangeList changes);
    // Tells the views that cells changed (after an undo step's work).
    void EmitCellsChanged();
    // How the table is named to the user: its file, or untitled.
    std::string TableName() const;
    void ShowAllOccurrences(const SearchQuery& query);
    void FindAgain(FindDirection direction);
    // The outcome's message, then its cell made current.
    void ShowFound(const FindOutcome& outcome);
    template <class Work>
    auto WithWaitCursor(Work&& work) {
        m_platform.BeginWaitCursor();  // a search may read the dictionary
        auto result = work();
        m_platform.EndWaitCursor();
        return result;
    }

    TableSession m_session;
    Platform& m_platform;
    DocView* m_firstView = nullptr;
    // The text file of the last import (where the next import dialog starts,
    // and the name save as offers while the table has no file yet); the last
    // difference file chosen, where the next apply dialog starts.
    std::string m_importedFrom;
    std::string m_lastDiffPath;
    // The last old base and theirs a merge was made with, where the next merge's dialogs start.
    std::string m_lastMergeBase;
    std::string m_lastMergeTheirs;
    // The last export's choices, where the next export dialog starts.
    std::string m_lastExportPath;
    std::string m_lastExportTable;  // the table file the last export was made of
    int m_lastExportFilter = 0;
    bool m_lastExportReadings = false;
    ExportRows m_lastExportRows = ExportRows::All;  // the export dialog's choice of rows
    std::string m_lastReportPath;

    std::string m_eudcFontFile;
    QUndoStack m_undoStack;
};

}  // namespace velmora
