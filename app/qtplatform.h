#pragma once

// The document's window-system needs, met with Qt: message boxes titled with
// the application's name, QFileDialog, the main window's caption, the wait cursor.

#include "document/platform.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace velmora {

class HostCharTblCtrl;

class QtPlatform : public Platform {
public:
    // `window`: owner of the dialogs and message boxes, and the window captioned.
    void SetWindow(QWidget* window) { m_window = window; }
    // The grid whose look the lists of cells take (its site font); may be unset.
    void SetGrid(const HostCharTblCtrl* grid) { m_grid = grid; }

    void ShowMessage(const Message& message) override;
    std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
    std::optional<OpenFileChoice> RunOpenFileDialogWithFilter(const OpenFileRequest& request) override;
    std::optional<SaveFileChoice> RunSaveFileDialog(const SaveFileRequest& request) override;
    std::optional<FindAnswer> RunFindDialog(const std::string& fontFace) override;
    std::optional<GoToTarget> RunGoToDialog(const std::string& initial) override;
    std::optional<ListChoice> RunResultListDialog(const std::string& title, const std::vector<CellContent>& cells,
                                                  const std::string& fontFace) override;
    std::optional<int> RunCellEditDialog(const CellContent& cell) override;
    std::optional<CellEditAnswer> RunCellEditDialogWithReason(const CellContent& cell,
                                                              const std::string& reason) override;
    std::optional<std::string> AskReason(const std::string& reason) override;
    bool AskYesNo(const Message& question) override;
    YesNoAnswer AskYesNoCancel(const Message& question) override;
    bool AskApplyConflicts(const Message& question, const std::vector<std::string>& conflicts) override;
    std::optional<MergeChoices> RunMergeDialog(const Message& text, const std::vector<MergedCell>& cells) override;
    SaveAnswer AskSaveChanges(const Message& question) override;
    ChangedFileAnswer AskChangedFile(const Message& question) override;
    // The caption carries Qt's mark of unsaved changes ("[*]").
    void SetModified(bool modified) override;
    void SetCaption(const std::string& text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void HoldMessages() override { m_holding = true; }
    void ReleaseMessages() override;

private:
    QPointer<QWidget> m_window;
    const HostCharTblCtrl* m_grid = nullptr;
    int m_waitCursors = 0;
    bool m_modified = false;  // shown by the caption's "[*]" once there is a caption
    bool m_holding = false;
    std::vector<Message> m_held;
};

}  // namespace velmora
