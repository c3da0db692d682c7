#pragma once

// The program's one string table: every user-visible text, by number.

namespace velmora {

// Message and prompt numbers.
enum StringId : int {
    IDS_APP_TITLE = 57344,            // caption of every message box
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
    // File errors on temp.tbl and the table file; the last %s is the system's text.
    IDS_TEMP_WRITE_FAILED = 3100,
    IDS_TEMP_SEEK_FAILED = 3101,
    IDS_TEMP_READ_FAILED = 3102,
    IDS_TBL_READ_FAILED = 3103,
    IDS_PRINT_HEADER = 3200,
    IDS_PDF_WRITE_FAILED = 3201,
    // The site's font of user-defined characters.
    IDS_EUDC_DIALOG_TITLE = 3300,
    IDS_EUDC_DIALOG_FILTER = 3301,
    IDS_EUDC_READ_FAILED = 3302,
    IDS_EUDC_NOT_A_FONT = 3303,
    IDS_EUDC_SAVE_FAILED = 3304,
    IDS_UNTITLED = 61443,
    IDS_TEXT_TOO_LONG = 61716,
    // Command line.
    IDS_CLI_USAGE = 63000,
    IDS_CLI_BAD_ARGUMENTS = 63001,
    IDS_CLI_NO_DISPLAY = 63002,
};

// The UTF-8 text of string `id`, or nullptr when the table has no such string.
const char* LoadString(int id);

}  // namespace velmora
