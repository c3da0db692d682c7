#pragma once

// The program's one string table: every message and every dialog and cell
// text, by number, in Japanese; their translations are in res/translations/.
// The menus take their texts from the command tables of res/resource.h and
// res/menus.cpp.

#include <vector>

namespace velmora {

// Message and prompt numbers.
enum StringId : int {
    IDS_APP_TITLE = 57344,  // caption of every message box
    IDS_LOAD_DIALOG_TITLE = 2000,
    IDS_LOAD_DIALOG_FILTER = 2001,
    IDS_TBL_OPEN_FAILED = 3000,
    IDS_TBL_WRONG_SIZE = 3001,
    IDS_NO_INPUT_BUFFER = 3002,
    IDS_TEMP_CREATE_FAILED = 3003,
    IDS_TBL_SIZE_SETTING_BAD = 3004,
    IDS_KANJI_NOT_FOUND = 3005,
    IDS_KANJI_FOUND = 3006,
    IDS_READING = 3007,
    IDS_SEARCH_TEXT_BAD = 3008,
    IDS_TEMP_IN_USE = 3009,  // a reason shown after 3003
    // File errors on temp.tbl and the table file; the last %s is the system's text.
    IDS_TEMP_WRITE_FAILED = 3100,
    IDS_TEMP_SEEK_FAILED = 3101,
    IDS_TEMP_READ_FAILED = 3102,
    IDS_TBL_READ_FAILED = 3103,
    // Why a file is not written, in place of the system's text (one line: it is quoted).
    IDS_NOT_A_REGULAR_FILE = 3104,
    IDS_FILE_HARD_LINKED = 3105,
    IDS_FILE_OWNER_NOT_KEPT = 3106,
    IDS_PRINT_HEADER = 3200,
    // Go to a host code, the Unicode and reading forms, find next and previous.
    IDS_GOTO_TEXT_BAD = 3600,
    IDS_GOTO_OUTSIDE = 3601,
    IDS_UNICODE_TEXT_BAD = 3602,
    IDS_READING_NOT_FOUND = 3603,
    IDS_NO_OTHER_KANJI = 3604,
    IDS_NO_OTHER_READING = 3605,
    // A host code of the file beyond the grid (0x72EA..0x7FFE).
    IDS_GOTO_BEYOND_GRID = 3620,            // %s host code, %s PC code, %s the character
    IDS_GOTO_BEYOND_GRID_UNDEFINED = 3621,  // %s host code
    IDS_GOTO_NOT_IN_FILE = 3622,            // %s host code
    IDS_PDF_WRITE_FAILED = 3201,
    // The user's private folders; the last %s is the reason, a string below or the system's text.
    IDS_PRIVATE_FOLDER_BAD = 3300,
    IDS_FOLDER_NOT_FOLDER = 3301,
    IDS_FOLDER_NOT_OWNED = 3302,
    IDS_FOLDER_SHARED = 3303,
    IDS_INSTANCE_FOLDER_BAD = 3304,
    // The settings file is not repaired; the last %s is the reason, 3302, 3303 or one below.
    IDS_SETTINGS_NOT_REPAIRED = 3305,
    IDS_FILE_NOT_OWNED = 3306,
    IDS_LINK_NOT_OWNED = 3307,
    // Export and conversion of host data.
    IDS_EXPORT_DIALOG_TITLE = 2010,
    // The labels of the exchange formats' file dialog filters (core/exchange/tableexport.h), and of all files.
    IDS_FORMAT_CSV = 2012,
    IDS_FORMAT_TSV = 2013,
    IDS_FORMAT_JSON = 2014,
    IDS_FORMAT_UCM = 2015,
    IDS_FORMAT_XLSX = 2016,
    IDS_FORMAT_ALL_FILES = 2017,
    IDS_EXPORT_WRITE_FAILED = 3400,
    IDS_HOSTDATA_OPEN_FAILED = 3401,
    IDS_HOSTDATA_READ_FAILED = 3402,
    IDS_CONVERT_DONE = 3404,
    IDS_CONVERT_SUBSTITUTED = 3405,
    IDS_EXPORT_IS_TABLE_FILE = 3406,
    IDS_UCM_NAME_BAD = 3410,    // %s: the converter name
    IDS_UCM_NAME_KNOWN = 3411,  // %1: the converter name, %2: ICU's converter of that name
    IDS_XLSX_SHEET_NAME = 3412,
    // Host data in records, a piece of a file.
    IDS_CONVERT_RECORDS_IRREGULAR = 3420,  // %d records, %d of them irregular, %d the first, %d its offset in it
    IDS_CONVERT_RDW_BAD = 3421,            // %d the file offset of the record descriptor word
    // Comparing a table with a reference.
    IDS_COMPARE_DIALOG_TITLE = 3500,
    IDS_STANDARD_MAPPING = 3501,
    IDS_DIFF_CHANGED = 3502,
    IDS_DIFF_ADDED = 3503,
    IDS_DIFF_REMOVED = 3504,
    IDS_DIFF_COUNT = 3505,
    IDS_DIFF_USER_DEFINED_COUNT = 3506,
    IDS_COMPARE_TARGET = 3507,  // the strip, and the printed header's second line
    IDS_DIFF_LIST_TITLE = 3508,
    IDS_DIFF_LIST_COLUMNS = 3509,
    IDS_DIFF_USER_DEFINED = 3510,
    IDS_STANDARD_MAPPING_FAILED = 3511,
    IDS_STANDARD_MAPPING_930 = 3512,  // the standard mapping of the other host code pages
    IDS_STANDARD_MAPPING_1390 = 3513,
    IDS_STANDARD_MAPPING_1399 = 3514,
    // The site's font of user-defined characters.
    IDS_EUDC_DIALOG_TITLE = 3700,
    IDS_EUDC_DIALOG_FILTER = 3701,
    IDS_EUDC_READ_FAILED = 3702,
    IDS_EUDC_NOT_A_FONT = 3703,
    IDS_EUDC_SAVE_FAILED = 3704,
    // Editing, saving and checking a table.
    IDS_SAVE_DIALOG_TITLE = 2020,
    IDS_IMPORT_DIALOG_TITLE = 2030,
    IDS_APPLY_DIALOG_TITLE = 2032,
    IDS_APPLY_DIALOG_FILTER = 2033,
    IDS_PC_CODE_BAD = 3800,  // %s: the PC code; the detail is one of the three below
    IDS_PC_LEAD_BAD = 3801,
    IDS_PC_TRAIL_BAD = 3802,
    IDS_PC_UNASSIGNED = 3803,
    IDS_CELL_ENTRY_BAD = 3804,
    IDS_CHAR_NOT_DOUBLE_BYTE = 3805,     // %s: the character
    IDS_ASSIGNMENT_BAD = 3806,           // %s: the HOST=PC text
    IDS_HOST_CODE_NOT_IN_LAYOUT = 3807,  // %s: the host code
    IDS_TBL_SAVE_FAILED = 3810,          // %s the file, %s the reason
    IDS_TBL_SOURCE_UNREADABLE = 3811,    // %s the file, %s the reason
    IDS_BACKUP_FAILED = 3812,            // %s the backup, %s the reason
    IDS_TBL_CHANGED_ON_DISK = 3813,      // %s the file: a question
    IDS_TBL_CHANGED_NOT_SAVED = 3814,    // %s the file
    IDS_SAVE_NEW_FINDINGS = 3815,        // %s the findings, a line each: a question
    IDS_SAVE_CHANGES = 3816,             // %s the file: a question
    IDS_TBL_SAVED = 3817,                // %s the file
    IDS_CHECK_KIND_DUPLICATE = 3820,
    IDS_CHECK_KIND_UNDECODABLE = 3821,
    IDS_CHECK_KIND_USER_AREA = 3822,
    IDS_CHECK_KIND_NO_GLYPH = 3823,
    IDS_CHECK_HOST_USER_AREA_DETAIL = 3825,
    IDS_CHECK_PC_USER_AREA_DETAIL = 3826,
    IDS_CHECK_NO_GLYPH_DETAIL = 3827,  // %X the character
    IDS_CHECK_TITLE = 3828,
    IDS_CHECK_COLUMNS = 3829,
    IDS_CHECK_NOTHING_FOUND = 3830,
    IDS_CELL_EDIT_TITLE = 3840,
    IDS_CELL_EDIT_HOST = 3841,
    IDS_CELL_EDIT_CURRENT = 3842,
    IDS_CELL_EDIT_NEW = 3843,
    IDS_CELL_EDIT_HELP = 3844,
    IDS_CELL_EDIT_PREVIEW = 3845,
    IDS_UNDO_SET_CELL = 3846,  // %1 host code, %2 PC code: the undo step's name
    IDS_BUTTON_SAVE = 3847,
    IDS_BUTTON_DISCARD = 3848,
    IDS_GOTO_BEYOND_GRID_EDIT = 3850,  // the question after 3620
    IDS_SAVE_FINDINGS_MORE = 3851,     // %d the findings not listed
    // Import and applying a difference.
    IDS_IMPORT_LINE_BAD = 3860,  // %d the line; the detail is one of the below
    IDS_IMPORT_HOST_BAD = 3861,
    IDS_IMPORT_PC_BAD = 3862,
    IDS_IMPORT_CHAR_MISMATCH = 3863,  // %s the character, %s the PC code
    IDS_IMPORT_NO_COLUMNS = 3864,
    IDS_IMPORT_JSON_BAD = 3865,
    IDS_IMPORT_UCM_BAD = 3866,
    IDS_IMPORT_NO_CP932 = 3867,     // %s U+XXXX
    IDS_IMPORT_HOST_TWICE = 3868,   // %s host code, %d the other line
    IDS_IMPORT_READ_FAILED = 3869,  // %s the file, %s the reason
    IDS_APPLY_LINE_BAD = 3870,
    IDS_APPLY_SUMMARY = 3871,             // %d applied, %d already in place, %d conflicts
    IDS_APPLY_CONFLICTS = 3872,           // %d conflicts: nothing written
    IDS_IMPORT_FORMAT_UNKNOWN = 3873,     // %s the file
    IDS_IMPORT_BASE_QUESTION = 3874,      // %s the loaded table's file: yes, no or cancel
    IDS_APPLY_CONFLICTS_QUESTION = 3875,  // %d conflicts: apply anyway or cancel
    IDS_APPLY_CONFLICT_TITLE = 3876,
    IDS_APPLY_CONFLICT_COLUMNS = 3877,
    IDS_BUTTON_APPLY_ANYWAY = 3878,
    IDS_UNDO_APPLY_DIFF = 3879,  // %d cells: the undo step's name
    IDS_UNTITLED = 61443,
    IDS_TEXT_TOO_LONG = 61716,
    // Command line.
    IDS_CLI_USAGE = 63000,
    IDS_CLI_BAD_ARGUMENTS = 63001,
    IDS_CLI_NO_DISPLAY = 63002,
    IDS_CLI_STDOUT_WRITE_FAILED = 63003,  // %s: the system's text
    IDS_CLI_VERSION = 63004,
    IDS_CLI_STDOUT_IS_INPUT = 63005,   // %s: the input file
    IDS_WINDOW_MODULE_FAILED = 63010,  // %s the module's path, %s the loader's reason
    IDS_PRINT_MODULE_FAILED = 63011,   // %s the module's path, %s the loader's reason
    IDS_CLI_SET_NOTHING = 63020,       // --set without HOST=PC
    IDS_CLI_USAGE_CONVERT = 63030,     // the options of --convert, after the usage
    // The About box.
    IDS_ABOUT_SETTINGS_FILE = 63100,
    IDS_ABOUT_CAPTION = 63101,
    // Texts of the dialogs and cells.
    IDS_FIND_TITLE = 64000,
    IDS_FIND_PROMPT = 64001,
    IDS_FIND_HELP = 64002,
    IDS_BUTTON_CANCEL = 64003,
    IDS_SPACE_MARK = 64010,
    IDS_SPACE_NAME = 64011,
    IDS_EXPORT_READINGS = 64020,
    // The search dialog's more forms, the result list, the go-to dialog.
    IDS_FIND_HELP_MORE = 64600,
    IDS_FIND_PREFIX = 64601,
    IDS_FIND_LIST_ALL = 64602,
    IDS_RESULT_TITLE = 64603,
    IDS_RESULT_HOST = 64604,
    IDS_RESULT_PC = 64605,
    IDS_RESULT_CHAR = 64606,
    IDS_RESULT_GO = 64607,
    IDS_GOTO_TITLE = 64608,
    IDS_GOTO_PROMPT = 64609,
    IDS_GOTO_HELP = 64610,
    IDS_BEYOND_GRID_NOTE = 64611,   // a list row of a host code past the grid's last cell
    IDS_BEYOND_GRID_NO_GO = 64620,  // %s host code: a list row chosen that has no cell to go to
    // The lists' way to the cell editor, and its word for an undefined cell.
    IDS_LIST_EDIT_CELL = 64700,
    IDS_CELL_EDIT_UNDEFINED = 64701,
    IDS_LIST_SEPARATOR = 64702,  // between two notes in one list cell
    // The View menu's host code page in use.
    IDS_MENU_HOST_CODE_PAGE = 64800,  // %s the code page number
    // The main window's state, the status bar, copying a cell.
    IDS_WINDOW_STATE_NOT_SAVED = 64900,      // %s the state file
    IDS_STATUS_CODES = 64901,                // %1 host code, %2 PC code
    IDS_STATUS_CONTROL = 64902,              // a cell's kind: a control character
    IDS_STATUS_REFERENCE = 64903,            // %1 the kind of difference, %2 the reference's PC code, %3 its character
    IDS_STATUS_REFERENCE_UNDEFINED = 64904,  // %1 the kind of difference
    // The list of differences: sorting from the keyboard, no differences.
    IDS_DIFF_SORT = 64910,
    IDS_DIFF_SORT_DESCENDING = 64911,
    IDS_DIFF_NONE = 64912,
    // The site's font not taken while another is in use, which stays.
    IDS_EUDC_READ_FAILED_KEPT = 64920,  // %s the file, %s the reason
    IDS_EUDC_NOT_A_FONT_KEPT = 64921,   // %s the file
    IDS_PRINT_PREVIEW_TITLE = 64930,    // %s the table file's name
    // A system library a command needs that cannot be opened.
    IDS_LIBRARY_LOAD_FAILED = 64950,  // %s the library's file name; the loader's reason as detail
    // The lists' choice of the kind of rows shown.
    IDS_LIST_KIND_FILTER = 64960,
    IDS_LIST_ALL_KINDS = 64961,
    // An import's text that is refused before it is read through.
    IDS_IMPORT_QUOTE_OPEN = 65000,       // the line is that of the quote
    IDS_IMPORT_TOO_DEEP = 65001,         // %d the most levels
    IDS_IMPORT_TOO_MANY_FIELDS = 65002,  // %d the most fields
    IDS_IMPORT_FIELD_TOO_LONG = 65003,   // %d the most bytes
    IDS_IMPORT_KEY_TWICE = 65004,        // %s the column or key
    IDS_IMPORT_UCM_NO_HEADER = 65005,    // %s what is missing
    IDS_IMPORT_TOO_LARGE = 65006,        // %d the most MiB: the detail of 3002
    IDS_IMPORT_NO_MEMORY = 65007,        // the detail of 3002 when an import runs out of memory
    // The check's duplicates; a difference's lines and files that --apply refuses.
    IDS_CHECK_DUPLICATE_SHARED_DETAIL = 65020,  // %1 the host code converted back to, %2 how many others share it
    IDS_APPLY_LINE_TOO_LONG = 65021,            // %d the most bytes a line may have
    IDS_APPLY_TOO_LARGE = 65022,                // %d the most bytes a difference may have
    IDS_APPLY_KIND_MISMATCH = 65023,            // %s the kind, %s the PC code, %s the reference's PC code
    IDS_APPLY_NO_MEMORY = 65024,                // %s the difference's file
    // Saving a table whose file is gone; a search's hit beyond the grid; an output that is an input.
    IDS_TBL_GONE_SAVE_AS = 65040,     // %s the file: a question
    IDS_FIND_BEYOND_GRID = 65041,     // as 3006: %s the character, %4X its PC code, %4X the host code
    IDS_CLI_OUTPUT_IS_INPUT = 65042,  // %s the output file
    // Host data, the settings file and the program's folder.
    IDS_PROGRAM_DIR_UNKNOWN = 65060,  // %s the link to the executable, %s the reason
    // Records that end short and the RDW that stopped the conversion after them: %d records, %d short,
    // %d the first short record, %d the offset in it, %d the file offset of the RDW.
    IDS_CONVERT_RDW_BAD_RECORDS = 65061,
    IDS_HOSTDATA_CHANGED = 65062,  // %s the host data file: it grew short while it was read
    // The check list after another table was loaded that could not be checked.
    IDS_CHECK_LIST_NOT_CHECKED = 65080,
    // 3620 for a character no font of the window draws.
    IDS_GOTO_BEYOND_GRID_NO_GLYPH = 65081,  // %s host code, %s PC code
    // 64903 for a reference character no font of the window draws.
    IDS_STATUS_REFERENCE_NO_GLYPH = 65082,  // %1 the kind of difference, %2 the reference's PC code
    // A job of the command line that ran out of memory.
    IDS_OUT_OF_MEMORY = 65100,
    // A table's history: writing it with the table, and proving it (--log).
    IDS_HISTORY_NOT_WRITTEN = 65200,       // %s the history file, %s the reason
    IDS_HISTORY_SYMLINK = 65201,           // the reason: a symbolic link
    IDS_HISTORY_NONE = 65202,              // %s the table file
    IDS_HISTORY_LINE_CHANGED = 65203,      // %s the history file, %d the line
    IDS_HISTORY_CHANGED_OUTSIDE = 65204,   // %s the table file, %s the time of the last entry before
    IDS_HISTORY_NOT_COMPLETED = 65205,     // %s the history file, %s the entry's time
    IDS_HISTORY_UNREADABLE = 65206,        // %s the history file, %s the reason
    IDS_HISTORY_TABLE_UNREADABLE = 65207,  // %s the table file, %s the reason
    // The history's list in the window: its title; its columns (time, user, command, host code, PC code before,
    // after, reason); the line over it while the history proves the file (%s the table file); the filter's label.
    IDS_HISTORY_TITLE = 65210,
    IDS_HISTORY_COLUMNS = 65211,
    IDS_HISTORY_WHOLE = 65212,
    IDS_HISTORY_FILTER = 65213,
    // The status bar's last change of a cell: %s the time, %s the user.
    IDS_STATUS_LAST_CHANGE = 65214,
    // The reason the saves record: the cell editor's field; the reason dialog's title and label.
    IDS_REASON_LABEL = 65215,
    IDS_REASON_TITLE = 65216,
    IDS_REASON_PROMPT = 65217,
    // Where a report comes from: the spreadsheet's second sheet and its rows' labels.
    IDS_XLSX_ABOUT_SHEET_NAME = 65250,
    IDS_ABOUT_TABLE_FILE = 65251,
    IDS_ABOUT_SIZE = 65252,
    IDS_ABOUT_SHA256 = 65253,
    IDS_ABOUT_CODE_PAGE = 65254,
    IDS_ABOUT_REFERENCE = 65255,
    IDS_ABOUT_REFERENCE_SIZE = 65256,
    IDS_ABOUT_REFERENCE_SHA256 = 65257,
    IDS_ABOUT_PROGRAM = 65258,
    IDS_ABOUT_EXPORTED = 65259,
    // The printed pages' footer: %s the print time, %s the table's SHA-256 (16 digits), %s the version,
    // %s the font (as IDS_PRINT_FONT_USED names it where another face is drawn).
    IDS_PRINT_FOOTER = 65260,
    // The same while comparing: %s the time, %s the SHA-256, %s the version, %s the font, %s the reference,
    // %s its SHA-256.
    IDS_PRINT_FOOTER_REFERENCE = 65261,
    // A font not installed: %s the font named, %s the face drawn in its place.
    IDS_PRINT_FONT_USED = 65262,
    // --convert's source: %s the table file, %d the code page, %s the table's SHA-256 (16 digits).
    IDS_CONVERT_SOURCE = 65263,
    // The footer while comparing with the standard mapping: %s the time, %s the SHA-256, %s the version,
    // %s the font, %s the standard mapping's name.
    IDS_PRINT_FOOTER_STANDARD = 65264,
    // A --resolve not of the form HOST=ours|theirs|base|PC: %s the text given.
    IDS_MERGE_RESOLVE_BAD = 65300,
    // A --resolve of a host code that is no conflict: %s the host code.
    IDS_MERGE_RESOLVE_NOT_CONFLICT = 65301,
    // --merge's summary: %d taken from ours, %d from theirs, %d the same on both, %d conflicts, %d of them resolved.
    IDS_MERGE_SUMMARY = 65302,
    // %d conflicts left: the output holds ours's code at each.
    IDS_MERGE_CONFLICTS_LEFT = 65303,
    // The columns of --merge's conflicts, `|` between them.
    IDS_MERGE_CONFLICT_COLUMNS = 65304,
    // The columns of --diff3's lines, `|` between them.
    IDS_DIFF3_COLUMNS = 65305,
    // The undo step of a merge: %d the cells it changed.
    IDS_UNDO_MERGE = 65306,
    // A run of --apply that wrote nothing: %d lines it would have applied, %d in place, %d conflicts.
    IDS_APPLY_WOULD_APPLY = 65307,
    // The merge in the window (編集 → ﾏｰｼﾞ): the two file dialogs' titles, the old base and the new (theirs).
    IDS_MERGE_BASE_DIALOG_TITLE = 65320,
    IDS_MERGE_THEIRS_DIALOG_TITLE = 65321,
    // The merge dialog's title, and its text: %d host codes changed on either side, %d of them conflicts.
    IDS_MERGE_DIALOG_TITLE = 65322,
    IDS_MERGE_DIALOG_TEXT = 65323,
    // The merge dialog's columns, `|` between them.
    IDS_MERGE_DIALOG_COLUMNS = 65324,
    // Who changed a host code: ours, theirs, both the same way, a conflict.
    IDS_MERGE_SIDE_OURS = 65325,
    IDS_MERGE_SIDE_THEIRS = 65326,
    IDS_MERGE_SIDE_BOTH = 65327,
    IDS_MERGE_SIDE_CONFLICT = 65328,
    // A conflict's choice: the commands of the keys and the context menu, and the choice column's texts.
    IDS_MERGE_TAKE_OURS = 65329,
    IDS_MERGE_TAKE_THEIRS = 65330,
    IDS_MERGE_TAKE_BASE = 65331,
    IDS_MERGE_CHOSEN_OURS = 65332,
    IDS_MERGE_CHOSEN_THEIRS = 65333,
    IDS_MERGE_CHOSEN_BASE = 65334,
    IDS_MERGE_UNCHOSEN = 65335,  // not chosen yet: ours's code stays
    // The buttons that choose ours, or theirs, for every conflict.
    IDS_BUTTON_ALL_OURS = 65336,
    IDS_BUTTON_ALL_THEIRS = 65337,
    // The merge's conflicts left at OK (the detail of the summary): %d conflicts, ours's code kept at each.
    IDS_MERGE_WINDOW_LEFT = 65338,
    // An applied difference's conflicts in the merge dialog: %d conflicts; ours is the table, theirs the difference.
    IDS_APPLY_CHOOSE_TEXT = 65339,
    // The check as a gate. An accepted findings' line that is not HOST<TAB>KIND (a detail of IDS_IMPORT_LINE_BAD).
    IDS_ACCEPT_LINE_BAD = 65400,
    IDS_ACCEPT_KIND_BAD = 65401,   // %s the kind named
    IDS_ACCEPT_TOO_LARGE = 65402,  // %d the largest size read
    IDS_ACCEPT_NO_MEMORY = 65403,  // %s the file
    // A line no finding matches any more: %s the file, %d the line, %s the host code, %s the kind.
    IDS_ACCEPT_STALE = 65404,
    // --free-codes' headers: %d how many codes follow.
    IDS_FREE_HOST_CODES = 65405,
    IDS_FREE_PC_CODES = 65406,
    // --report: the sheet of the differences, its columns (`|` between them), the mark of a host
    // code past the grid, and the facts' row of the differences in the user-defined area.
    IDS_REPORT_SHEET_NAME = 65440,
    IDS_REPORT_COLUMNS = 65441,
    IDS_REPORT_PAST_GRID = 65442,
    IDS_REPORT_USER_DEFINED = 65443,
    // The check list's accepted findings could not be written: %s the file, %s the reason.
    IDS_ACCEPT_WRITE_FAILED = 65470,
    // The differences' report: the columns of a table with a history (`|` between them); the printed
    // pages' title (%s the table file), footer (%d the page, %d the pages, %s the table's SHA-256, first
    // 16 hex digits); the window's file dialog and its filter of PDF files.
    IDS_REPORT_LAST_CHANGE_COLUMNS = 65480,
    IDS_REPORT_TITLE = 65481,
    IDS_REPORT_PAGE_FOOTER = 65482,
    IDS_REPORT_DIALOG_TITLE = 65484,
    IDS_REPORT_FILTER_PDF = 65485,
    // The export dialog's choice of rows: its label and the choices.
    IDS_EXPORT_ROWS_LABEL = 65487,
    IDS_EXPORT_ROWS_ALL = 65488,
    IDS_EXPORT_ROWS_DIFFERENCES = 65489,
    IDS_EXPORT_ROWS_USER_DEFINED = 65490,
    IDS_EXPORT_ROWS_DEFINED = 65491,
    // --version's line of the site's settings file: %s the file; or that there is none.
    IDS_CLI_VERSION_SITE = 65500,
    IDS_CLI_VERSION_NO_SITE = 65501,
    // The tooltip of a command whose setting the site's file locks: %s that file.
    IDS_SETTING_LOCKED = 65502,
    // --convert without a host code page where the settings say RequireCodePage=1.
    IDS_CONVERT_CODE_PAGE_REQUIRED = 65503,
    // --convert --output-dir: a file's summary line: %s the file, %d bytes, %d characters,
    // %d substitutes, %d records ending early, %s the first fault (one of the next three).
    IDS_CONVERT_FILE_SUMMARY = 65504,
    IDS_CONVERT_FAULT_NONE = 65505,
    IDS_CONVERT_FAULT_AT = 65506,         // %d the input offset
    IDS_CONVERT_FAULT_IN_RECORD = 65507,  // %d the record (from 1), %d the offset in it
    IDS_CONVERT_OUTPUT_EXISTS = 65508,    // %s the output file
    IDS_CONVERT_OUTPUT_FAILED = 65509,    // %s the output file, %s the reason
    // A part's summary: %s the host data file, %d the first byte, %d the bytes asked for.
    IDS_CONVERT_PIECE = 65510,
    // --help's lines of --output-dir, after those of IDS_CLI_USAGE_CONVERT.
    IDS_CLI_USAGE_CONVERT_MANY = 65511,
    // A stale copy of another user in a sticky folder: %s the copy.
    IDS_BACKUP_OF_ANOTHER_USER = 65530,
    // Re-applying this run's edits on a table changed on disk: %s the file, %d the conflicts.
    IDS_REAPPLY_CHOOSE_TEXT = 65531,
    IDS_BUTTON_OVERWRITE = 65532,
    IDS_BUTTON_REAPPLY = 65533,
    // The window module is not installed (the package velmora-cli without velmora): %s the module's path.
    IDS_WINDOW_NOT_INSTALLED = 65560,
    // The window's desktop habits. A recent table chosen in the file menu is gone: %s the file.
    IDS_RECENT_FILE_GONE = 65570,
    // The About box's version line (%s the version, 1.0) and its notice.
    IDS_ABOUT_VERSION = 65571,
    IDS_ABOUT_NOTICE = 65572,
    // The check list's accepted findings: the button, the box that shows them, the column and its
    // mark, the kind of an accepted line no finding matches any more and its detail (%d the line,
    // %s the kind's name), the two tabs.
    IDS_CHECK_ACCEPT = 65620,
    IDS_CHECK_SHOW_ACCEPTED = 65621,
    IDS_CHECK_ACCEPTED_COLUMN = 65622,
    IDS_CHECK_ACCEPTED_MARK = 65623,
    IDS_CHECK_KIND_STALE = 65624,
    IDS_CHECK_STALE_DETAIL = 65625,
    IDS_CHECK_FINDINGS_TAB = 65626,
    IDS_CHECK_FREE_TAB = 65627,
};

// The UTF-8 text of string `id` in the language of the texts (res/language.h),
// Japanese when its translation has none; nullptr when the table has no such string.
const char* LoadString(int id);

// Every string id of the table, by number.
std::vector<int> StringIds();

}  // namespace velmora
