#pragma once

// Command numbers and the menus and accelerators that reach them. Plain data:
// the main frame builds its menus and shortcuts from these tables. The menu
// texts are Japanese; their translations are in res/translations/.

#include <span>

namespace velmora {

enum CommandId : int {
    ID_TBL_FILE_LOAD = 32771,
    ID_KANJI_SEARCH = 32772,
    ID_ENLARGED_DISPLAY = 32773,
    ID_READING_DISPLAY = 32774,
    ID_TABLE_EXPORT = 32790,
    ID_TABLE_IMPORT = 32791,
    ID_COMPARE_STANDARD = 32800,
    ID_COMPARE_OTHER = 32801,
    ID_COMPARE_END = 32802,
    ID_DIFF_LIST = 32803,
    ID_HISTORY_LIST = 32805,
    ID_GOTO_HOST_CODE = 32820,
    ID_FIND_NEXT = 32821,
    ID_FIND_PREVIOUS = 32822,
    ID_EDIT_CELL = 32830,
    ID_CLEAR_CELL = 32831,
    ID_TABLE_CHECK = 32832,
    ID_APPLY_DIFF = 32833,
    ID_CHANGE_REASON = 32835,  // the reason the saves record in the history
    ID_MERGE = 32836,          // the three-way merge with an old base and theirs
    ID_DIFF_REPORT = 32840,    // the differences' report (PDF or xlsx) while comparing
    ID_EUDC_FONT_SELECT = 32810,
    ID_HOST_CODE_PAGE = 33000,  // shows the host code page in use; never enabled
    // The context menu's copies of the current cell (ID_EDIT_COPY copies its character).
    ID_COPY_HOST_CODE = 33010,
    ID_COPY_PC_CODE = 33011,
    ID_COPY_UNICODE = 33012,
    ID_COPY_DUMP_LINE = 33013,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_STATUS_BAR = 59393,  // checked while the status bar shows
    // The file menu's recent tables: the entry shown while there are none, then one command each.
    ID_FILE_RECENT_NONE = 32850,
    ID_FILE_RECENT_FIRST = 32851,
    ID_FILE_RECENT_LAST = 32858,  // ID_FILE_RECENT_FIRST + kRecentFileCount - 1
};

// How many recent tables the file menu keeps.
inline constexpr int kRecentFileCount = 8;
static_assert(ID_FILE_RECENT_LAST - ID_FILE_RECENT_FIRST + 1 == kRecentFileCount);

// One menu entry: a popup title (command 0), a command, or a separator (command -1).
struct MenuEntry {
    int command;
    const char* text;  // "\t" separates the shortcut text
};

// The text of a menu entry in the language of the texts (res/language.h),
// Japanese when its translation has none.
const char* MenuText(const MenuEntry& entry);

// Menu 128, the main menu: each popup title is followed by its items.
std::span<const MenuEntry> MainMenu();

// Menu 130, the grid's context menu.
std::span<const MenuEntry> ContextMenu();

struct Accelerator {
    const char* keys;  // in the portable form of QKeySequence ("Ctrl+L")
    int command;
};

// Accelerator table 128.
std::span<const Accelerator> MainAccelerators();

// Whether a command is available only while a display table is loaded.
bool NeedsTable(int command);

// Whether a command is available only while a comparison is active.
bool NeedsComparison(int command);

}  // namespace velmora
