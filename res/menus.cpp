/*
 * Holds the main menu, the context menu and the accelerators as constant tables and answers
 * questions about the commands in them. The menu tables are flat: a popup title opens a group, and
 * the entries up to the next title belong to it. MenuText turns an entry's Japanese text into the
 * current language, with that text itself as the lookup key. NeedsTable and NeedsComparison look a
 * command up in two separate lists, so a new command has to be entered in each table that concerns
 * it.
 */
#include "res/resource.h"

#include "res/language.h"

#include <algorithm>
#include <iterator>

namespace velmora {
namespace {

// Shared by all popup titles, so a title's translation is found by its text, not by its command.
constexpr int kPopup = 0;
// Lies outside the values of CommandId, so a separator cannot be mistaken for a command.
constexpr int kSeparator = -1;

// The shortcut after "\t" is only text to show; the key itself works through kAccelerators, so a
// change to one needs the same change in the other. The "&" and the "\t" part belong to the key of
// the translation: altering them here leaves the entry in Japanese until the translation's source
// text is altered too. Saving and saving under another name stand in both the file and the edit
// group, so a command may occur more than once.
constexpr MenuEntry kMainMenu[] = {
    {kPopup, "ﾌｧｲﾙ(&F)"},
    {ID_TBL_FILE_LOAD, "PCOMMﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ読込(&L)\tCtrl+L"},
    {ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...\tCtrl+Shift+S"},
    {ID_TABLE_EXPORT, "ｴｸｽﾎﾟｰﾄ(&E)...\tCtrl+E"},
    {ID_TABLE_IMPORT, "ｲﾝﾎﾟｰﾄ(&I)...\tCtrl+I"},
    {ID_DIFF_REPORT, "相違ﾚﾎﾟｰﾄ(&D)...\tCtrl+Shift+R"},
    {kSeparator, ""},
    {ID_FILE_RECENT_NONE, "最近使ったﾌｧｲﾙ"},
    {kSeparator, ""},
    {ID_FILE_PRINT, "印刷(&P)...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
    {ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀの設定(&R)..."},
    {kSeparator, ""},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
    {kPopup, "編集(&E)"},
    {ID_EDIT_UNDO, "元に戻す(&U)\tCtrl+Z"},
    {ID_EDIT_REDO, "やり直し(&R)\tCtrl+Y"},
    {kSeparator, ""},
    {ID_EDIT_COPY, "ｺﾋﾟｰ(&C)\tCtrl+C"},
    {kSeparator, ""},
    {ID_EDIT_CELL, "ｾﾙの編集(&E)...\tF2"},
    {ID_CLEAR_CELL, "未定義にする(&D)\tDelete"},
    {ID_APPLY_DIFF, "差分の適用(&P)..."},
    {ID_MERGE, "ﾏｰｼﾞ(&M)...\tCtrl+Shift+M"},
    {ID_CHANGE_REASON, "変更理由(&N)..."},
    {kSeparator, ""},
    {ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...\tCtrl+Shift+S"},
    {kPopup, "検索(&S)"},
    {ID_KANJI_SEARCH, "文字検索(&F)\tCtrl+F"},
    {ID_FIND_NEXT, "次を検索(&N)\tF3"},
    {ID_FIND_PREVIOUS, "前を検索(&P)\tShift+F3"},
    {kSeparator, ""},
    {ID_GOTO_HOST_CODE, "ﾎｽﾄｺｰﾄﾞへ移動(&G)...\tCtrl+G"},
    {kPopup, "表示(&V)"},
    {ID_COMPARE_STANDARD, "標準ﾏｯﾋﾟﾝｸﾞと比較(&S)\tCtrl+D"},
    {ID_COMPARE_OTHER, "他のﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙと比較(&O)...\tCtrl+Shift+D"},
    {ID_COMPARE_END, "比較の終了(&E)"},
    {kSeparator, ""},
    {ID_DIFF_LIST, "相違一覧(&L)...\tF8"},
    {ID_TABLE_CHECK, "整合性ﾁｪｯｸ(&C)...\tF9"},
    {ID_HISTORY_LIST, "変更履歴(&H)...\tCtrl+H"},
    {kSeparator, ""},
    {ID_EUDC_FONT_SELECT, "外字ﾌｫﾝﾄの選択(&U)..."},
    {kSeparator, ""},
    {ID_HOST_CODE_PAGE, "ﾎｽﾄｺｰﾄﾞﾍﾟｰｼﾞ"},
    {kSeparator, ""},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&B)"},
    {kPopup, "ﾍﾙﾌﾟ(&H)"},
    {ID_APP_ABOUT, "Velmora のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
};

// Begins with a popup title like the groups of the main menu, though it is a single group. Its
// texts have neither "&" nor a shortcut, so ID_EDIT_COPY and ID_EDIT_CELL differ in text from
// their main menu entries and need translations of their own.
constexpr MenuEntry kContextMenu[] = {
    {kPopup, "コンテクストメニュー"},
    {ID_ENLARGED_DISPLAY, "拡大表示"},
    {ID_READING_DISPLAY, "読み表示"},
    {ID_EDIT_CELL, "ｾﾙの編集..."},
    {kSeparator, ""},
    {ID_EDIT_COPY, "ｺﾋﾟｰ"},
    {ID_COPY_HOST_CODE, "ﾎｽﾄｺｰﾄﾞをｺﾋﾟｰ"},
    {ID_COPY_PC_CODE, "PCｺｰﾄﾞをｺﾋﾟｰ"},
    {ID_COPY_UNICODE, "U+XXXXをｺﾋﾟｰ"},
    {ID_COPY_DUMP_LINE, "ﾀﾞﾝﾌﾟの行をｺﾋﾟｰ"},
};

// One command may have several keys, as ID_TBL_FILE_LOAD has Ctrl+L and Ctrl+O; the menu text
// names just one of them. Cutting, pasting and changing panes have keys here but no entry in
// either menu. "Return" and "Enter" are different keys to Qt, the main one and the one on the
// keypad, so editing a cell needs both.
constexpr Accelerator kAccelerators[] = {
    {"Ctrl+L", ID_TBL_FILE_LOAD},
    {"Ctrl+O", ID_TBL_FILE_LOAD},
    {"Ctrl+F", ID_KANJI_SEARCH},
    {"Ctrl+P", ID_FILE_PRINT},
    {"Ctrl+S", ID_FILE_SAVE},
    {"Ctrl+Shift+S", ID_FILE_SAVE_AS},
    {"Ctrl+C", ID_EDIT_COPY},
    {"Ctrl+Ins", ID_EDIT_COPY},
    {"Ctrl+X", ID_EDIT_CUT},
    {"Shift+Del", ID_EDIT_CUT},
    {"Ctrl+V", ID_EDIT_PASTE},
    {"Shift+Ins", ID_EDIT_PASTE},
    {"Ctrl+Z", ID_EDIT_UNDO},
    {"Alt+Backspace", ID_EDIT_UNDO},
    {"Ctrl+Y", ID_EDIT_REDO},
    {"Ctrl+Shift+Z", ID_EDIT_REDO},
    {"F2", ID_EDIT_CELL},
    {"Return", ID_EDIT_CELL},
    {"Enter", ID_EDIT_CELL},
    {"Del", ID_CLEAR_CELL},
    {"F9", ID_TABLE_CHECK},
    {"F6", ID_NEXT_PANE},
    {"Shift+F6", ID_PREV_PANE},
    {"Ctrl+E", ID_TABLE_EXPORT},
    {"Ctrl+I", ID_TABLE_IMPORT},
    {"Ctrl+D", ID_COMPARE_STANDARD},
    {"Ctrl+Shift+D", ID_COMPARE_OTHER},
    {"F8", ID_DIFF_LIST},
    {"Ctrl+G", ID_GOTO_HOST_CODE},
    {"F3", ID_FIND_NEXT},
    {"Shift+F3", ID_FIND_PREVIOUS},
    {"Ctrl+H", ID_HISTORY_LIST},
    {"Ctrl+Shift+M", ID_MERGE},
    {"Ctrl+Shift+R", ID_DIFF_REPORT},
};

// The order does not matter, as NeedsTable searches from the start. A command left out counts as
// usable without a table, as loading and importing do.
constexpr int kTableCommands[] = {ID_KANJI_SEARCH,       ID_ENLARGED_DISPLAY, ID_READING_DISPLAY,  ID_FILE_PRINT,
                                  ID_FILE_PRINT_PREVIEW, ID_TABLE_EXPORT,     ID_COMPARE_STANDARD, ID_COMPARE_OTHER,
                                  ID_GOTO_HOST_CODE,     ID_FIND_NEXT,        ID_FIND_PREVIOUS,    ID_EDIT_CELL,
                                  ID_CLEAR_CELL,         ID_FILE_SAVE,        ID_FILE_SAVE_AS,     ID_TABLE_CHECK,
                                  ID_EDIT_COPY,          ID_COPY_HOST_CODE,   ID_COPY_PC_CODE,     ID_COPY_UNICODE,
                                  ID_COPY_DUMP_LINE,     ID_APPLY_DIFF,       ID_HISTORY_LIST,     ID_MERGE};
// None of these is in kTableCommands: for ID_DIFF_LIST, NeedsTable answers false and
// NeedsComparison true, so a caller has to ask both.
constexpr int kComparisonCommands[] = {ID_COMPARE_END, ID_DIFF_LIST, ID_DIFF_REPORT};

}  // namespace

// Does not return nullptr for an entry of these tables, since each has a text. A separator takes
// the same path, and without a translation its empty text comes back.
const char* MenuText(const MenuEntry& entry) {
    const std::string_view language = CurrentLanguage();
    // Japanese is the language of the tables themselves, so no lookup is needed.
    if (language == kSourceLanguage) return entry.text;
    const char* translated = FindMenuTranslation(language, entry.command, entry.text);
    // A missing translation, or one made for another wording, shows this one entry in Japanese and
    // leaves the rest of the menu translated.
    return translated ? translated : entry.text;
}

// The span refers to a constant array that lives as long as the program, so a caller may keep it.
// The entries must be read in order, because the grouping lies in their sequence.
std::span<const MenuEntry> MainMenu() { return kMainMenu; }
std::span<const MenuEntry> ContextMenu() { return kContextMenu; }
std::span<const Accelerator> MainAccelerators() { return kAccelerators; }

// Numbers that are no command at all, such as those of popup titles and separators, give false.
bool NeedsTable(int command) {
    return std::find(std::begin(kTableCommands), std::end(kTableCommands), command) != std::end(kTableCommands);
}

// Tells only which group the command belongs to; whether a comparison is active is for the caller
// to know.
bool NeedsComparison(int command) {
    return std::find(std::begin(kComparisonCommands), std::end(kComparisonCommands), command) !=
           std::end(kComparisonCommands);
}

}  // namespace velmora
