#pragma once

// What the document's commands need of the window system: message boxes,
// the open-file dialog, the main window's caption and the wait cursor. The
// program uses the Qt implementation; tests use a recorder.

#include "core/review/threewaymerge.h"
#include "core/search/cellsearch.h"
#include "core/search/gotohostcode.h"
#include "core/system/message.h"
#include "core/table/cellcontent.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct FileFilter {
    std::string label;    // "TBLﾌｧｲﾙ (*.TBL)"
    std::string pattern;  // "*.TBL"
};

struct OpenFileRequest {
    std::string title;
    std::vector<FileFilter> filters;  // the first is selected at the start
    std::string initialDir;           // may name a file: then its folder is meant
    std::string initialName;
};

struct SaveFileRequest {
    std::string title;
    std::vector<FileFilter> filters;
    int selectedFilter = 0;  // the filter selected at the start
    std::string initialDir;  // may name a file: then its folder is meant
    std::string initialName;
    std::string optionLabel{};  // a check box under the file list, when not empty
    bool option = false;        // its state at the start
    std::vector<int>
        filtersWithoutOption{};  // the check box and the choice are disabled while one of these is selected
    std::string choiceLabel{};   // a list of choices under the file list, when not empty
    std::vector<std::string> choices{};
    int choice = 0;  // the one chosen at the start
};

struct SaveFileChoice {
    std::string path;     // full path; the file need not exist
    int filter = 0;       // the filter selected at the end
    bool option = false;  // the check box
    int choice = 0;       // the list of choices
};

// What the search dialog was closed with: its text (UTF-8, as typed), whether
// the list of every occurrence was asked for, and the reading prefix option.
// The text is parsed here, once, where the dialog hands it back.
struct FindAnswer {
    FindAnswer(std::string text_, bool listAll_ = false, bool prefix_ = false)
        : text(std::move(text_)), listAll(listAll_), prefix(prefix_), query(ParseSearchText(text, prefix)) {}
    FindAnswer(const char* text_) : FindAnswer(std::string(text_)) {}

    std::string text;
    bool listAll;
    bool prefix;
    SearchQuery query;
};

// How a question about unsaved changes was answered.
enum class SaveAnswer { Save, Discard, Cancel };

// How a question with yes, no and cancel was answered.
enum class YesNoAnswer { Yes, No, Cancel };

// How the question on saving over a file changed on disk was answered: write
// over it, read it again and put this run's edits on it, or cancel.
enum class ChangedFileAnswer { Overwrite, Reapply, Cancel };

// The file an open-file dialog was closed with and its filter at the end
// (-1 where the dialog cannot tell).
struct OpenFileChoice {
    std::string path;
    int filter = -1;
};

// What a result list was closed with: the file host code of the row chosen
// and whether the cell editor was asked for it rather than going to its cell.
struct ListChoice {
    int hostCode = 0;
    bool edit = false;
};

// What the cell editor was accepted with: the PC code and the reason field.
struct CellEditAnswer {
    int pc = 0;
    std::string reason;
};

class Platform : public MessageSink {
public:
    // The chosen file's full path, or nullopt when the dialog was cancelled.
    // The file need not exist.
    virtual std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) = 0;
    // The same dialog, telling which filter was selected when it closed.
    virtual std::optional<OpenFileChoice> RunOpenFileDialogWithFilter(const OpenFileRequest& request) {
        auto path = RunOpenFileDialog(request);
        if (!path) return std::nullopt;
        return OpenFileChoice{std::move(*path), -1};
    }
    // The file to write, its filter and the check box; nullopt when cancelled.
    // An existing file is confirmed in the dialog.
    virtual std::optional<SaveFileChoice> RunSaveFileDialog(const SaveFileRequest& request) = 0;
    // The search dialog, showing the last text entered; what it was closed
    // with (OK or the list button), or nullopt when it was cancelled.
    // `fontFace`: the face of the text field.
    virtual std::optional<FindAnswer> RunFindDialog(const std::string& fontFace) = 0;
    // The go-to dialog, starting with `initial`; what the accepted text names
    // (parsed where the dialog checked it: a grid cell or a host code beyond
    // the grid, never an error), or nullopt when it was cancelled.
    virtual std::optional<GoToTarget> RunGoToDialog(const std::string& initial) = 0;
    // The list of the cells a search found, under `title`, characters in
    // `fontFace`; the row chosen (to go to its cell, or to edit it), or
    // nullopt. A row beyond the grid has no cell to go to: the list does not
    // close for that, but it may be edited.
    virtual std::optional<ListChoice> RunResultListDialog(const std::string& title,
                                                          const std::vector<CellContent>& cells,
                                                          const std::string& fontFace) = 0;
    // The cell editor for `cell` (what a file host code holds, see
    // DescribeHostCode): the PC code accepted (kUndefinedPcCode: undefined),
    // never one PcCodeProblem refuses; nullopt when cancelled.
    virtual std::optional<int> RunCellEditDialog(const CellContent& cell) {
        (void)cell;
        return std::nullopt;
    }
    // The same editor with the reason the next saves record, starting with
    // `reason`: the PC code and the reason it was accepted with.
    virtual std::optional<CellEditAnswer> RunCellEditDialogWithReason(const CellContent& cell,
                                                                      const std::string& reason) {
        const auto pc = RunCellEditDialog(cell);
        if (!pc) return std::nullopt;
        return CellEditAnswer{*pc, reason};
    }
    // The reason the next saves record, starting with `reason`: the text
    // accepted (empty: none), nullopt when cancelled.
    virtual std::optional<std::string> AskReason(const std::string& reason) {
        (void)reason;
        return std::nullopt;
    }
    // A question answered with yes (true) or no.
    virtual bool AskYesNo(const Message& question) {
        (void)question;
        return false;
    }
    // A question answered with yes, no or cancel.
    virtual YesNoAnswer AskYesNoCancel(const Message& question) {
        (void)question;
        return YesNoAnswer::Cancel;
    }
    // Conflicts of a difference to apply: `question` over the list of
    // `conflicts` (ConflictLine's, a line each, tab-separated fields); true to
    // apply anyway, false to cancel.
    virtual bool AskApplyConflicts(const Message& question, const std::vector<std::string>& conflicts) {
        (void)question;
        (void)conflicts;
        return false;
    }
    // The merge dialog: `text` over the rows of `cells` (each host code
    // changed on either side, conflicts first), where the user chooses ours,
    // theirs or the base for each conflict. The choices it was accepted with
    // (a conflict not chosen is not named: ours's code stays); nullopt when
    // cancelled.
    virtual std::optional<MergeChoices> RunMergeDialog(const Message& text, const std::vector<MergedCell>& cells) {
        (void)text;
        (void)cells;
        return std::nullopt;
    }
    // The question on saving over the table's file changed on disk since it
    // was loaded: overwrite, reload and re-apply, or cancel. Asked as a
    // yes (overwrite) or no question where the platform offers no more.
    virtual ChangedFileAnswer AskChangedFile(const Message& question) {
        return AskYesNo(question) ? ChangedFileAnswer::Overwrite : ChangedFileAnswer::Cancel;
    }
    // A question about unsaved changes: save, discard them, or cancel.
    virtual SaveAnswer AskSaveChanges(const Message& question) {
        (void)question;
        return SaveAnswer::Cancel;
    }
    // Whether the window's caption shows the mark of unsaved changes.
    virtual void SetModified(bool modified) { (void)modified; }
    virtual void SetCaption(const std::string& text) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // While held, messages wait, in order, instead of showing; releasing shows
    // them. The start-up load runs before the window is on the screen, and a
    // box shown then would not be centred on it.
    virtual void HoldMessages() {}
    virtual void ReleaseMessages() {}
};

// Splits a Windows filter string ("label|pattern|label|pattern||") into its entries.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

}  // namespace velmora
