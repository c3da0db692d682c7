#pragma once

// A Platform that records what the document asks of the window system and
// answers file dialogs from a script, so commands run without modal windows.

#include "core/codes/pccode.h"
#include "document/platform.h"

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora::test {

class RecordingPlatform : public Platform {
public:
    void ShowMessage(const Message& message) override { messages.push_back(message); }

    std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) return std::nullopt;  // cancelled
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // The path as above, with the filter `openFilters.front()` (none left: -1, unknown).
    std::optional<OpenFileChoice> RunOpenFileDialogWithFilter(const OpenFileRequest& request) override {
        auto path = RunOpenFileDialog(request);
        int filter = -1;
        if (!openFilters.empty()) {
            filter = openFilters.front();
            openFilters.pop_front();
        }
        if (!path) return std::nullopt;
        return OpenFileChoice{*path, filter};
    }

    std::optional<SaveFileChoice> RunSaveFileDialog(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        if (saveAnswers.empty()) return std::nullopt;  // cancelled
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    std::optional<FindAnswer> RunFindDialog(const std::string& fontFace) override {
        findFonts.push_back(fontFace);
        if (findAnswers.empty()) return std::nullopt;
        auto answer = findAnswers.front();
        findAnswers.pop_front();
        return answer;
    }

    // Takes the text `goToAnswers.front()` as typed (nullopt: cancelled); as
    // the dialog does, a text that names nothing is shown in its message, and
    // then the dialog is cancelled.
    std::optional<GoToTarget> RunGoToDialog(const std::string& initial) override {
        goToInitials.push_back(initial);
        if (goToAnswers.empty()) return std::nullopt;
        const auto typed = goToAnswers.front();
        goToAnswers.pop_front();
        if (!typed) return std::nullopt;
        GoToTarget target = ParseGoToText(*typed);
        if (!target.error) return target;
        ShowMessage(*target.error);
        return std::nullopt;
    }

    // Records the list and chooses its row `listChoices.front()` (nullopt:
    // closed), to edit it when `listEdits` says so.
    std::optional<ListChoice> RunResultListDialog(const std::string& title, const std::vector<CellContent>& cells,
                                                  const std::string&) override {
        lists.push_back({title, cells});
        if (listChoices.empty() || !listChoices.front()) {
            if (!listChoices.empty()) listChoices.pop_front();
            return std::nullopt;
        }
        const int row = *listChoices.front();
        listChoices.pop_front();
        const bool edit = !listEdits.empty() && listEdits.front();
        if (!listEdits.empty()) listEdits.pop_front();
        return ListChoice{cells.at(static_cast<std::size_t>(row)).ShownHostCode(), edit};
    }

    // Records the cell and answers with `cellEdits.front()` as the editor
    // would: a text PcCodeEntry refuses keeps the dialog open, so it counts
    // as cancelled (nullopt: cancelled).
    std::optional<int> RunCellEditDialog(const CellContent& cell) override {
        editedCells.push_back(cell);
        if (cellEdits.empty()) return std::nullopt;
        const auto typed = cellEdits.front();
        cellEdits.pop_front();
        if (!typed) return std::nullopt;
        const auto parsed = ParsePcCodeEntry(*typed);
        if (const int* pc = std::get_if<int>(&parsed)) return *pc;
        return std::nullopt;
    }

    // A question is shown as a message is, and answered from the script (none left: no / cancel).
    bool AskYesNo(const Message& question) override {
        messages.push_back(question);
        questions.push_back(question);
        if (yesNo.empty()) return false;
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    YesNoAnswer AskYesNoCancel(const Message& question) override {
        messages.push_back(question);
        questions.push_back(question);
        if (yesNoCancel.empty()) return YesNoAnswer::Cancel;
        const YesNoAnswer answer = yesNoCancel.front();
        yesNoCancel.pop_front();
        return answer;
    }
    // Records the conflicts listed; applies anyway when `applyAnyway` says so (none left: cancel).
    bool AskApplyConflicts(const Message& question, const std::vector<std::string>& conflicts) override {
        messages.push_back(question);
        questions.push_back(question);
        conflictLists.push_back(conflicts);
        if (applyAnyway.empty()) return false;
        const bool answer = applyAnyway.front();
        applyAnyway.pop_front();
        return answer;
    }
    // Records the text and rows of the merge dialog; answers from `mergeAnswers` (none left: cancel).
    std::optional<MergeChoices> RunMergeDialog(const Message& text, const std::vector<MergedCell>& cells) override {
        messages.push_back(text);
        mergeLists.push_back(cells);
        if (mergeAnswers.empty()) return std::nullopt;
        auto answer = mergeAnswers.front();
        mergeAnswers.pop_front();
        return answer;
    }
    // The changed file's question: from `changedFileAnswers`, else asked as yes (overwrite) or no.
    ChangedFileAnswer AskChangedFile(const Message& question) override {
        if (changedFileAnswers.empty()) return Platform::AskChangedFile(question);
        messages.push_back(question);
        questions.push_back(question);
        const ChangedFileAnswer answer = changedFileAnswers.front();
        changedFileAnswers.pop_front();
        return answer;
    }
    SaveAnswer AskSaveChanges(const Message& question) override {
        messages.push_back(question);
        questions.push_back(question);
        if (saveAnswersOnClose.empty()) return SaveAnswer::Cancel;
        const SaveAnswer answer = saveAnswersOnClose.front();
        saveAnswersOnClose.pop_front();
        return answer;
    }
    void SetModified(bool value) override { modified = value; }

    void SetCaption(const std::string& text) override { captions.push_back(text); }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }

    std::vector<int> MessageIds() const {
        std::vector<int> ids;
        for (const Message& m : messages) ids.push_back(m.id);
        return ids;
    }

    std::deque<std::optional<std::string>> answers;  // what the next dialogs return
    std::vector<OpenFileRequest> requests;
    std::deque<int> openFilters;                            // the filters the next open dialogs close with
    std::deque<std::optional<SaveFileChoice>> saveAnswers;  // what the next save dialogs return
    std::vector<SaveFileRequest> saveRequests;
    std::deque<std::optional<FindAnswer>> findAnswers;  // what the next search dialogs return
    std::vector<std::string> findFonts;
    std::deque<std::optional<std::string>> goToAnswers;  // the texts typed into the next go-to dialogs
    std::vector<std::string> goToInitials;
    struct List {
        std::string title;
        std::vector<CellContent> cells;
    };
    std::vector<List> lists;
    std::deque<std::optional<int>> listChoices;
    std::deque<bool> listEdits;                        // whether the next list choices ask to edit
    std::deque<std::optional<std::string>> cellEdits;  // the texts typed into the next cell editors
    std::vector<CellContent> editedCells;
    std::deque<bool> yesNo;                     // the answers to the next yes/no questions
    std::deque<SaveAnswer> saveAnswersOnClose;  // the answers to the next "save changes?" questions
    std::deque<YesNoAnswer> yesNoCancel;        // the answers to the next yes/no/cancel questions
    std::deque<bool> applyAnyway;               // the answers to the next lists of conflicts
    std::vector<std::vector<std::string>> conflictLists;
    std::deque<std::optional<MergeChoices>> mergeAnswers;  // the merge dialog's answers, nullopt: cancel
    std::vector<std::vector<MergedCell>> mergeLists;
    std::deque<ChangedFileAnswer> changedFileAnswers;  // the answers to the next changed-file questions
    std::vector<Message> questions;
    bool modified = false;
    std::vector<Message> messages;
    std::vector<std::string> captions;
    int waitDepth = 0;
};

}  // namespace velmora::test
