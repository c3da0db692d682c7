/*
 * Holds the program's Japanese texts in one constant table and hands them out by number in the
 * current language. LoadString finds the entry by binary search, then uses its Japanese text as
 * the key to the translation and falls back to that text when there is none. The table therefore
 * serves both as the default language and as the list of valid numbers: a translation cannot add a
 * string that is missing here. The binary search depends on the order of the table, which is
 * checked while compiling. StringIds lists the numbers, for going through all texts.
 */
#include "res/strings.h"

#include "res/language.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace velmora {
namespace {

// One string: its number and its Japanese text. The place of an entry in the table is decided by
// its number alone, not by its subject, which is why related texts can lie far apart, as
// IDS_CLI_USAGE and IDS_CLI_USAGE_CONVERT do. A new text goes where its number falls, and a text
// with a new number has to move.
struct Entry {
    // Unique in the table and the sole search key of LoadString. Translations refer to the same
    // number, so renumbering a string here without doing the same there cuts it off from its
    // translations.
    int id;
    // Handed out as it stands, with its placeholders unfilled. Most placeholders are in printf
    // notation, while some texts use numbered ones, as "%1を%2に変更" does; the caller has to fill
    // each text in its own notation. IDS_KANJI_FOUND, for example, wants a string and then two
    // numbers shown in hexadecimal. A changed number, order or kind of placeholders needs the same
    // change in the callers and in each translation. In the texts for dialog filters and column
    // headings, "|" separates the parts, so a part cannot contain that character, and adding or
    // dropping one changes the number of parts.
    const char* text;
};

// Sorted by number. Texts keep their Windows line breaks ("\r\n"); the message
// layer turns them into the platform's line breaks when it shows them.
constexpr Entry kStrings[] = {
    {IDS_LOAD_DIALOG_TITLE, "PCOMMのﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙを選んで下さい。"},
    {IDS_LOAD_DIALOG_FILTER, "TBLﾌｧｲﾙ (*.TBL)|*.TBL|全てのﾌｧｲﾙ (*.*)|*.*||"},
    {IDS_EXPORT_DIALOG_TITLE, "ｴｸｽﾎﾟｰﾄするﾌｧｲﾙの名前と形式を指定して下さい。"},
    {IDS_FORMAT_CSV, "CSVﾌｧｲﾙ"},
    {IDS_FORMAT_TSV, "TSVﾌｧｲﾙ"},
    {IDS_FORMAT_JSON, "JSONﾌｧｲﾙ"},
    {IDS_FORMAT_UCM, "ICUｺﾝﾊﾞｰﾀｿｰｽ"},
    {IDS_FORMAT_XLSX, "Excelﾌﾞｯｸ"},
    {IDS_FORMAT_ALL_FILES, "全てのﾌｧｲﾙ"},
    {IDS_SAVE_DIALOG_TITLE, "名前を付けて保存"},
    {IDS_IMPORT_DIALOG_TITLE, "ｲﾝﾎﾟｰﾄするﾌｧｲﾙを選んで下さい。"},
    {IDS_APPLY_DIALOG_TITLE, "適用する差分ﾌｧｲﾙを選んで下さい。"},
    {IDS_APPLY_DIALOG_FILTER, "差分ﾌｧｲﾙ (*.diff;*.txt)|*.diff;*.txt|全てのﾌｧｲﾙ (*.*)|*.*||"},
    {IDS_TBL_OPEN_FAILED, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n%s\r\nがｵｰﾌﾟﾝできません。\r\n%s"},
    {IDS_TBL_WRONG_SIZE, "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n%s\r\nは内容が%dﾊﾞｲﾄではありません。"},
    {IDS_NO_INPUT_BUFFER, "ファイル入力用のバッファが割り当てできません。"},
    {IDS_TEMP_CREATE_FAILED, "表示用のテンポラリファイル「%s」が作成できません。"},
    {IDS_TBL_SIZE_SETTING_BAD, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙの長さ指定が異常です。INIﾌｧｲﾙを確認してみて下さい。"},
    {IDS_KANJI_NOT_FOUND, "指定の文字またはコード「%s」は見つかりません。"},
    {IDS_KANJI_FOUND, "指定の漢字「%s」（PCコード %4X）はホストコード「%4X」に見つかりました。"},
    {IDS_READING, "指定の漢字「%s」（ホストコード %4X）の読みは\r\n\r\n%s\r\n\r\nです。"},
    {IDS_SEARCH_TEXT_BAD,
     "検索する文字は、漢字１文字、S-JISｺｰﾄﾞ（１６進４桁）、U+XXXX（Unicode）、"
     "またはひらがな・カタカナの読みで指定して下さい。"},
    {IDS_TEMP_IN_USE, "別のVelmoraが使用中です。"},
    {IDS_TEMP_WRITE_FAILED, "表示用のテンポラリファイル「%s」に書き込めません。\r\n%s"},
    {IDS_TEMP_SEEK_FAILED, "表示用のテンポラリファイル「%s」の位置付けができません。\r\n%s"},
    {IDS_TEMP_READ_FAILED, "表示用のテンポラリファイル「%s」が読み込めません。\r\n%s"},
    {IDS_TBL_READ_FAILED, "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n%s\r\nが読み込めません。\r\n%s"},
    {IDS_NOT_A_REGULAR_FILE, "通常のﾌｧｲﾙではないため書き込みません。"},
    {IDS_FILE_HARD_LINKED,
     "他の名前(ﾊｰﾄﾞﾘﾝｸ)も持つﾌｧｲﾙのため書き込みません。他の名前を削除するか、別のﾌｧｲﾙに書き込んで下さい。"},
    {IDS_FILE_OWNER_NOT_KEPT,
     "他のﾕｰｻﾞｰのﾌｧｲﾙで、所有者を変えずに置き換えられないため書き込みません。別のﾌｧｲﾙに書き込んで下さい。"},
    {IDS_PRINT_HEADER, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ名：%s　　　ﾌｫﾝﾄ名：%s　　（%d/%d頁）"},
    {IDS_PDF_WRITE_FAILED, "PDFﾌｧｲﾙ「%s」が書き込めません。\r\n%s"},
    {IDS_PRIVATE_FOLDER_BAD, "作業用ﾌｫﾙﾀﾞ「%s」が使えません。\r\n%s"},
    {IDS_FOLDER_NOT_FOLDER, "ﾌｫﾙﾀﾞではありません（ｼﾝﾎﾞﾘｯｸﾘﾝｸは使えません）。"},
    {IDS_FOLDER_NOT_OWNED, "他のﾕｰｻﾞｰのﾌｫﾙﾀﾞです。"},
    {IDS_FOLDER_SHARED, "他のﾕｰｻﾞｰも書き込めるﾌｫﾙﾀﾞです。"},
    {IDS_INSTANCE_FOLDER_BAD, "ﾌｫﾙﾀﾞ「%s」が使えないため、二重起動を検出できません。\r\n%s"},
    {IDS_SETTINGS_NOT_REPAIRED, "設定ﾌｧｲﾙ「%s」は書き換えません。今回は補った値で動作します。\r\n%s"},
    {IDS_FILE_NOT_OWNED, "他のﾕｰｻﾞｰのﾌｧｲﾙです。"},
    {IDS_LINK_NOT_OWNED, "他のﾕｰｻﾞｰが作ったﾘﾝｸです。"},
    {IDS_EXPORT_WRITE_FAILED, "ｴｸｽﾎﾟｰﾄﾌｧｲﾙ「%s」が書き込めません。\r\n%s"},
    {IDS_HOSTDATA_OPEN_FAILED, "ﾎｽﾄﾃﾞｰﾀﾌｧｲﾙ「%s」がｵｰﾌﾟﾝできません。\r\n%s"},
    {IDS_HOSTDATA_READ_FAILED, "ﾎｽﾄﾃﾞｰﾀﾌｧｲﾙ「%s」が読み込めません。\r\n%s"},
    {IDS_CONVERT_DONE, "ﾎｽﾄﾃﾞｰﾀ %dﾊﾞｲﾄ (%d文字) を変換しました。"},
    {IDS_CONVERT_SUBSTITUTED,
     "ﾎｽﾄﾃﾞｰﾀ %dﾊﾞｲﾄ (%d文字) を変換しました。\r\n"
     "変換できない%d文字を代替文字にしました (最初はｵﾌｾｯﾄ %d)。"},
    {IDS_EXPORT_IS_TABLE_FILE, "ｴｸｽﾎﾟｰﾄﾌｧｲﾙ「%s」は読み込んだﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙです。\r\n別のﾌｧｲﾙを指定して下さい。"},
    {IDS_UCM_NAME_BAD,
     "変換名「%s」は使えません。\r\n変換名はﾌｧｲﾙ名から拡張子を除いた部分で、半角の英字・数字・「-」・「_」"
     "の59文字までです。"},
    {IDS_UCM_NAME_KNOWN, "変換名「%1」はICUの変換「%2」の名前です。\r\n別のﾌｧｲﾙ名を指定して下さい。"},
    {IDS_XLSX_SHEET_NAME, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙ"},
    {IDS_CONVERT_RECORDS_IRREGULAR,
     "ﾚｺｰﾄﾞ %d件のうち、%d件は途中で終わっています (2ﾊﾞｲﾄ文字の途中、ｼﾌﾄｱｳﾄのまま、または最後の不完全なﾚｺｰﾄﾞ。"
     "最初はﾚｺｰﾄﾞ %d のｵﾌｾｯﾄ %d)。"},
    {IDS_CONVERT_RDW_BAD, "ｵﾌｾｯﾄ %d のﾚｺｰﾄﾞ記述語 (RDW) が正しくありません。変換を中止しました。"},
    {IDS_COMPARE_DIALOG_TITLE, "比較するﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙを選んで下さい。"},
    {IDS_STANDARD_MAPPING, "標準ﾏｯﾋﾟﾝｸﾞ（IBM939→CP932）"},
    {IDS_DIFF_CHANGED, "変更"},
    {IDS_DIFF_ADDED, "追加"},
    {IDS_DIFF_REMOVED, "削除"},
    {IDS_DIFF_COUNT, "%s %d件"},
    {IDS_DIFF_USER_DEFINED_COUNT, "（ﾕｰｻﾞｰ定義域 %d件）"},
    {IDS_COMPARE_TARGET, "比較先：%s"},
    {IDS_DIFF_LIST_TITLE, "相違一覧"},
    {IDS_DIFF_LIST_COLUMNS, "ﾎｽﾄｺｰﾄﾞ|種別|PCｺｰﾄﾞ|文字|比較先PCｺｰﾄﾞ|比較先文字|領域"},
    {IDS_DIFF_USER_DEFINED, "ﾕｰｻﾞｰ定義域"},
    {IDS_STANDARD_MAPPING_FAILED,
     "標準ﾏｯﾋﾟﾝｸﾞ（IBM939→CP932）が作成できません。ｼｽﾃﾑの文字ｺｰﾄﾞ変換（iconv）を確認して下さい。"},
    {IDS_STANDARD_MAPPING_930, "標準ﾏｯﾋﾟﾝｸﾞ（IBM930→CP932）"},
    {IDS_STANDARD_MAPPING_1390, "標準ﾏｯﾋﾟﾝｸﾞ（IBM1390→CP932）"},
    {IDS_STANDARD_MAPPING_1399, "標準ﾏｯﾋﾟﾝｸﾞ（IBM1399→CP932）"},
    {IDS_GOTO_TEXT_BAD, "移動先のホストコードは、１６進４桁で指定して下さい。"},
    {IDS_GOTO_OUTSIDE,
     "指定のホストコード「%s」はホストコードテーブルにありません。\r\n"
     "4040、4140～72E9（２バイト目は40～FF）、または72EA～7FFE（２バイト目は41～FE）で指定して下さい。"},
    {IDS_UNICODE_TEXT_BAD, "Unicodeで検索する文字は、U+に続けて１６進４～６桁（10FFFFまで）で指定して下さい。"},
    {IDS_READING_NOT_FOUND, "指定の読み「%s」の漢字は見つかりません。"},
    {IDS_NO_OTHER_KANJI, "指定の文字またはコード「%s」は、ほかには見つかりません。"},
    {IDS_NO_OTHER_READING, "指定の読み「%s」の漢字は、ほかには見つかりません。"},
    {IDS_GOTO_BEYOND_GRID,
     "ホストコード「%s」はPCコード「%s」（%s）に対応しています。\r\n"
     "表示テーブルの範囲外（72EA～7FFE）のため、表には表示されません。"},
    {IDS_GOTO_BEYOND_GRID_UNDEFINED,
     "ホストコード「%s」は未定義です。\r\n"
     "表示テーブルの範囲外（72EA～7FFE）のため、表には表示されません。"},
    {IDS_GOTO_NOT_IN_FILE, "ホストコード「%s」はホストコードテーブルファイルに含まれていません。"},
    {IDS_EUDC_DIALOG_TITLE, "外字ﾌｫﾝﾄﾌｧｲﾙを選んで下さい。"},
    {IDS_EUDC_DIALOG_FILTER, "外字ﾌｫﾝﾄ (*.tte;*.ttf;*.otf)|*.tte;*.ttf;*.otf|全てのﾌｧｲﾙ (*.*)|*.*||"},
    {IDS_EUDC_READ_FAILED, "外字ﾌｫﾝﾄﾌｧｲﾙ\r\n%s\r\nが読み込めません。外字は表示されません。\r\n%s"},
    {IDS_EUDC_NOT_A_FONT, "外字ﾌｫﾝﾄﾌｧｲﾙ\r\n%s\r\nはTrueType/OpenTypeのﾌｫﾝﾄではありません。外字は表示されません。"},
    {IDS_EUDC_SAVE_FAILED, "外字ﾌｫﾝﾄの指定をINIﾌｧｲﾙ「%s」に書き込めません。次回の起動では使われません。"},
    {IDS_PC_CODE_BAD, "PCｺｰﾄﾞ「%s」はCP932の2ﾊﾞｲﾄｺｰﾄﾞではありません。"},
    {IDS_PC_LEAD_BAD, "1ﾊﾞｲﾄ目は81～9FかE0～FCです。"},
    {IDS_PC_TRAIL_BAD, "2ﾊﾞｲﾄ目は40～7Eか80～FCです。"},
    {IDS_PC_UNASSIGNED, "CP932に文字のないｺｰﾄﾞです。"},
    {IDS_CELL_ENTRY_BAD, "PCｺｰﾄﾞは、16進4桁（FCFCは未定義）か文字１つで指定して下さい。"},
    {IDS_CHAR_NOT_DOUBLE_BYTE, "文字「%s」はCP932の2ﾊﾞｲﾄ文字ではありません。"},
    {IDS_ASSIGNMENT_BAD, "「%s」は、HOST=PC（それぞれ16進4桁、PCのFCFCは未定義）で指定して下さい。"},
    {IDS_HOST_CODE_NOT_IN_LAYOUT, "ﾎｽﾄｺｰﾄﾞ「%s」はﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙにありません（4040、4141～7FFEで2ﾊﾞｲﾄ目は41～FE）。"},
    {IDS_TBL_SAVE_FAILED, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」に保存できません。ﾌｧｲﾙは元のままです。\r\n%s"},
    {IDS_TBL_SOURCE_UNREADABLE, "読み込んだﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」が読めないため、保存できません。\r\n%s"},
    {IDS_BACKUP_FAILED, "ﾊﾞｯｸｱｯﾌﾟ「%s」を作成できないため、保存しませんでした。\r\n%s"},
    {IDS_TBL_CHANGED_ON_DISK, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」は、読み込んだ後にほかで変更されています。\r\n上書きしますか？"},
    {IDS_TBL_CHANGED_NOT_SAVED, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」は、読み込んだ後にほかで変更されています。保存しませんでした。"},
    {IDS_SAVE_NEW_FINDINGS, "編集により、次の問題が新たに生じています。\r\n%s\r\nこのまま保存しますか？"},
    {IDS_SAVE_CHANGES, "「%s」への変更を保存しますか？"},
    {IDS_TBL_SAVED, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」に保存しました。"},
    {IDS_CHECK_KIND_DUPLICATE, "重複"},
    {IDS_CHECK_KIND_UNDECODABLE, "変換不可"},
    {IDS_CHECK_KIND_USER_AREA, "外字域"},
    {IDS_CHECK_KIND_NO_GLYPH, "字形なし"},
    {IDS_CHECK_HOST_USER_AREA_DETAIL, "ﾎｽﾄの外字域（6941～7FFE）がPCの外字域（F040～F9FC）外に対応しています"},
    {IDS_CHECK_PC_USER_AREA_DETAIL, "PCの外字域（F040～F9FC）がﾎｽﾄの外字域（6941～7FFE）外に対応しています"},
    {IDS_CHECK_NO_GLYPH_DETAIL, "外字ﾌｫﾝﾄにU+%04Xの字形がありません"},
    {IDS_CHECK_TITLE, "整合性ﾁｪｯｸ"},
    {IDS_CHECK_COLUMNS, "ﾎｽﾄｺｰﾄﾞ|種別|PCｺｰﾄﾞ|文字|内容"},
    {IDS_CHECK_NOTHING_FOUND, "問題は見つかりませんでした。"},
    {IDS_CELL_EDIT_TITLE, "ｾﾙの編集"},
    {IDS_CELL_EDIT_HOST, "ﾎｽﾄｺｰﾄﾞ:"},
    {IDS_CELL_EDIT_CURRENT, "現在のPCｺｰﾄﾞ:"},
    {IDS_CELL_EDIT_NEW, "新しいPCｺｰﾄﾞ(&N):"},
    {IDS_CELL_EDIT_HELP, "16進4桁のPCｺｰﾄﾞか文字１つ（FCFCは未定義）"},
    {IDS_CELL_EDIT_PREVIEW, "変更後:"},
    {IDS_UNDO_SET_CELL, "%1を%2に変更"},
    {IDS_BUTTON_SAVE, "保存(&S)"},
    {IDS_BUTTON_DISCARD, "保存しない(&N)"},
    {IDS_GOTO_BEYOND_GRID_EDIT, "このﾎｽﾄｺｰﾄﾞを編集しますか？"},
    {IDS_SAVE_FINDINGS_MORE, "…ほか%d件"},
    {IDS_IMPORT_LINE_BAD, "%d行目が正しくありません。"},
    {IDS_IMPORT_HOST_BAD, "ﾎｽﾄｺｰﾄﾞ「%s」はﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙにありません。"},
    {IDS_IMPORT_PC_BAD, "PCｺｰﾄﾞ「%s」は16進4桁ではありません。"},
    {IDS_IMPORT_CHAR_MISMATCH, "文字「%s」はPCｺｰﾄﾞ「%s」の文字ではありません。"},
    {IDS_IMPORT_NO_COLUMNS, "host と pc の列がありません。"},
    {IDS_IMPORT_JSON_BAD, "JSONとして読めません。"},
    {IDS_IMPORT_UCM_BAD, "ICUｺﾝﾊﾞｰﾀｿｰｽの対応の行として読めません。"},
    {IDS_IMPORT_NO_CP932, "%sに対応するCP932の2ﾊﾞｲﾄｺｰﾄﾞがありません。"},
    {IDS_IMPORT_HOST_TWICE, "ﾎｽﾄｺｰﾄﾞ「%s」は%d行目にもあります。"},
    {IDS_IMPORT_READ_FAILED, "ﾌｧｲﾙ「%s」が読めません。\r\n%s"},
    {IDS_APPLY_LINE_BAD, "相違の行として読めません。"},
    {IDS_APPLY_SUMMARY, "適用 %d件、適用済み %d件、競合 %d件"},
    {IDS_APPLY_CONFLICTS, "競合が%d件あるため、書き込みませんでした。相違の側を採るには --force を指定して下さい。"},
    {IDS_IMPORT_FORMAT_UNKNOWN,
     "ﾌｧｲﾙ「%s」の形式が分かりません。\r\nﾌｧｲﾙの種類を選ぶか、拡張子を .csv、.tsv、.json、.ucm にして下さい。"},
    {IDS_IMPORT_BASE_QUESTION,
     "ｲﾝﾎﾟｰﾄするﾌｧｲﾙにないﾎｽﾄｺｰﾄﾞは、読み込んでいるﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n%s\r\nから取りますか？\r\n"
     "「いいえ」では未定義にします。"},
    {IDS_APPLY_CONFLICTS_QUESTION,
     "競合が%d件あります（相違の比較先PCｺｰﾄﾞが、現在のPCｺｰﾄﾞと異なります）。\r\n"
     "相違の側を採って適用しますか？ｷｬﾝｾﾙすると何も変更しません。"},
    {IDS_APPLY_CONFLICT_TITLE, "差分の適用"},
    {IDS_APPLY_CONFLICT_COLUMNS, "ﾎｽﾄｺｰﾄﾞ|種別|PCｺｰﾄﾞ|文字|比較先PCｺｰﾄﾞ|比較先文字|現在のPCｺｰﾄﾞ|現在の文字"},
    {IDS_BUTTON_APPLY_ANYWAY, "それでも適用(&A)"},
    {IDS_UNDO_APPLY_DIFF, "差分の適用（%d件）"},
    {IDS_APP_TITLE, "Velmora"},
    {IDS_UNTITLED, "無題"},
    {IDS_TEXT_TOO_LONG, "%1 文字以内で入力してください。"},
    {IDS_CLI_USAGE,
     "使い方: velmora [FILE]\n"
     "        velmora --dump FILE [--all]\n"
     "        velmora --find TEXT FILE\n"
     "        velmora --reading HOST FILE\n"
     "        velmora --log FILE [HOST]\n"
     "        velmora --pdf OUT FILE [--compare [OTHER]]\n"
     "        velmora --export FORMAT OUT FILE [--readings] [--compare [OTHER]] [--only ROWS]\n"
     "        velmora --convert FILE [HOSTDATA] [--to cp932]\n"
     "        velmora --diff FILE [OTHER]\n"
     "        velmora --report OUT.pdf|OUT.xlsx FILE [OTHER]\n"
     "        velmora --find-all TEXT FILE\n"
     "        velmora --goto HOST FILE\n"
     "        velmora --check FILE [--accept ACCEPTED] [--all] [--kind KIND,...]\n"
     "        velmora --free-codes FILE\n"
     "        velmora --set OUT FILE HOST=PC [HOST=PC ...]\n"
     "        velmora --import FORMAT IN OUT [--base BASE]\n"
     "        velmora --apply DIFF BASE OUT [--force] [--take SIDE] [--resolve HOST=SIDE|PC ...]\n"
     "        velmora --merge BASE OURS THEIRS [OUT] [--take SIDE] [--resolve HOST=SIDE|PC ...]\n"
     "        velmora --diff3 BASE OURS THEIRS\n"
     "\n"
     "  FILE          起動時に読み込むﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ (*.TBL)\n"
     "  --dump FILE   表示ﾃｰﾌﾞﾙを1行1ｺｰﾄﾞで出力します (HOST<TAB>PC<TAB>文字、UTF-8)\n"
     "                       --all でﾌｧｲﾙの全ﾎｽﾄｺｰﾄﾞ (表示ﾃｰﾌﾞﾙの先も) を出力します\n"
     "  --find TEXT FILE     TEXT (漢字１文字、またはS-JISｺｰﾄﾞ16進4桁) のﾎｽﾄｺｰﾄﾞを探します\n"
     "  --reading HOST FILE  ﾎｽﾄｺｰﾄﾞHOST (16進4桁) の文字の読みを表示します\n"
     "  --log FILE [HOST]    ﾌｧｲﾙの変更履歴 (FILE.history) を新しい順に1行1ｺｰﾄﾞで出力し、ﾌｧｲﾙと照合します\n"
     "                       (時刻<TAB>ﾕｰｻﾞｰ<TAB>ｺﾏﾝﾄﾞ<TAB>HOST<TAB>旧PC<TAB>新PC<TAB>理由、HOSTでそのｺｰﾄﾞのみ。\n"
     "                       終了ｺｰﾄﾞ 0 履歴どおり、1 履歴なし・改変・外部での変更・未完了、2 異常)\n"
     "  --reason TEXT        --set、--import、--apply、--merge の変更の理由を変更履歴に記録します\n"
     "  --pdf OUT FILE       全ﾍﾟｰｼﾞをPDFﾌｧｲﾙOUT (A4、- は標準出力) に出力します\n"
     "                       --compare [OTHER] で比較先と件数を記し、異なるｺｰﾄﾞに印を付けます\n"
     "  --export FORMAT OUT FILE  ﾌｧｲﾙの全ﾎｽﾄｺｰﾄﾞをOUT (-は標準出力) に書き出します\n"
     "                       FORMAT: csv, tsv, json, xlsx (表計算ｿﾌﾄ用), ucm (ICUｺﾝﾊﾞｰﾀｿｰｽ)。\n"
     "                       --readings で読みの列、--compare [OTHER] で比較先 (省略時は標準ﾏｯﾋﾟﾝｸﾞ) の列を付けます\n"
     "                       --only ROWS でその行のみ (ROWS: differences (--compare と共に), user-defined, defined)\n"
     "  --convert FILE [HOSTDATA]  ﾎｽﾄﾃﾞｰﾀ (省略時と-は標準入力) をﾃｰﾌﾞﾙで変換し、標準出力に\n"
     "                       UTF-8で出力します。--to cp932 で表示ﾃｰﾌﾞﾙのPCｺｰﾄﾞ (S-JIS) で出力します\n"
     "  --diff FILE [OTHER]  OTHER (省略時は標準ﾏｯﾋﾟﾝｸﾞ) と異なるｺｰﾄﾞを1行1ｺｰﾄﾞで出力します\n"
     "                       (HOST<TAB>種別<TAB>PC<TAB>文字<TAB>比較先PC<TAB>比較先文字、\n"
     "                       終了ｺｰﾄﾞ 0 相違なし、1 相違あり、2 異常)\n"
     "  --report OUT FILE [OTHER]  OTHER (省略時は標準ﾏｯﾋﾟﾝｸﾞ) との相違をOUTに書きます\n"
     "                       (OUT.pdf は印刷ﾍﾟｰｼﾞ、OUT.xlsx は表計算ﾌｧｲﾙ、- は --format pdf|xlsx で標準出力。\n"
     "                       両ﾌｧｲﾙのﾊﾟｽ・ｻｲｽﾞ・SHA-256、件数、1行1ｺｰﾄﾞの相違と最終変更。\n"
     "                       終了ｺｰﾄﾞ 0 相違なし、1 相違あり、2 異常で書き込みなし)\n"
     "  --find-all TEXT FILE TEXT の見つかる全てのｺｰﾄﾞを1行1ｺｰﾄﾞで出力します (HOST<TAB>PC<TAB>文字)\n"
     "                       TEXT: 漢字１文字、S-JISｺｰﾄﾞ16進4桁、U+XXXX (Unicode)、\n"
     "                       またはひらがな・カタカナの読み (--find は最初の１つ)\n"
     "  --goto HOST FILE     ﾎｽﾄｺｰﾄﾞHOST (16進4桁、4040は先頭) のｺｰﾄﾞを出力します\n"
     "  --check FILE         確認の必要なｺｰﾄﾞを1行1件で出力します (HOST<TAB>種別<TAB>PC<TAB>文字<TAB>内容、\n"
     "                       種別: duplicate, undecodable, user-area, no-glyph、\n"
     "                       終了ｺｰﾄﾞ 0 問題なし、1 問題あり、2 異常)\n"
     "                       --accept ACCEPTED: 承認済みの問題 (--check の出力の行、HOSTと種別で照合、\n"
     "                       #はｺﾒﾝﾄ。省略時は FILE.accept があれば使用) は出力せず、問題に当たらない\n"
     "                       行は標準ｴﾗｰに出力します (終了ｺｰﾄﾞ 1)。--all で承認済みも末尾に accepted を\n"
     "                       付けて出力、--kind で指定の種別 (,区切り) のみﾁｪｯｸします\n"
     "  --free-codes FILE    ﾕｰｻﾞｰ定義域の空きｺｰﾄﾞ (未定義のﾎｽﾄｺｰﾄﾞ 6941-7FFE と、どのﾎｽﾄｺｰﾄﾞも\n"
     "                       使っていないPCｺｰﾄﾞ F040-F9FC) を1行1ｺｰﾄﾞで出力します\n"
     "  --set OUT FILE HOST=PC...  HOSTのPCｺｰﾄﾞ (16進4桁、FCFCは未定義) を変えたﾌｧｲﾙをOUTに書きます\n"
     "                       (OUTがFILEなら元のﾌｧｲﾙをFILE~に残します。新たな問題は標準ｴﾗｰに出力し、\n"
     "                       終了ｺｰﾄﾞ 0 書き込み、1 問題ありで書き込み、2 書き込みなし)\n"
     "  --import FORMAT IN OUT  --export の出力IN (csv, tsv, json, ucm) からﾌｧｲﾙOUTを作ります\n"
     "                       (INにないﾎｽﾄｺｰﾄﾞは --base BASE から、なければ未定義。\n"
     "                       終了ｺｰﾄﾞ 0 書き込み、2 書き込みなし)\n"
     "  --apply DIFF BASE OUT  --diff の出力DIFFをBASEに適用し、OUTに書きます (競合は標準出力に\n"
     "                       出力し、書き込みません。--force で相違の側を採ります。\n"
     "                       終了ｺｰﾄﾞ 0 書き込み、1 競合あり、2 異常)\n"
     "  --merge BASE OURS THEIRS [OUT]  BASEから変えたOURSとTHEIRSをﾎｽﾄｺｰﾄﾞごとにﾏｰｼﾞし、\n"
     "                       OUT (省略時はOURS) に書きます。ﾎｽﾄｺｰﾄﾞ以外のﾊﾞｲﾄはOURSから。競合は標準出力に\n"
     "                       出力し、OURSのｺｰﾄﾞのまま書きます (git のﾏｰｼﾞﾄﾞﾗｲﾊﾞ: velmora --merge %O %A %B。\n"
     "                       終了ｺｰﾄﾞ 0 ﾏｰｼﾞ完了、1 未解決の競合あり、2 異常で書き込みなし)\n"
     "  --take SIDE          --merge、--apply の競合を全てSIDE (ours, theirs, base) で解決します\n"
     "  --resolve HOST=SIDE|PC  ﾎｽﾄｺｰﾄﾞHOSTの競合をSIDEかPCｺｰﾄﾞで解決します (繰り返し可、--takeより優先)\n"
     "  --diff3 BASE OURS THEIRS  どちらかで変わったｺｰﾄﾞを1行1ｺｰﾄﾞで出力します\n"
     "                       (HOST<TAB>変更<TAB>BASE<TAB>OURS<TAB>THEIRS<TAB>各文字、変更: ours, theirs,\n"
     "                       both, conflict。終了ｺｰﾄﾞ 0 競合なし、1 競合あり、2 異常)\n"
     "  --help        この説明を表示します\n"
     "  --version     ﾊﾞｰｼﾞｮﾝを表示します\n"},
    {IDS_CLI_BAD_ARGUMENTS, "velmora: 引数が正しくありません: %s\n'velmora --help' で使い方を表示します。\n"},
    {IDS_CLI_NO_DISPLAY,
     "velmora: 画面に接続できません (DISPLAY が設定されていません)。\n"
     "ｺﾏﾝﾄﾞﾗｲﾝの使い方は 'velmora --help' で表示します。\n"},
    {IDS_CLI_STDOUT_WRITE_FAILED, "velmora: 標準出力に書き込めません。\n%s"},
    {IDS_CLI_VERSION, "velmora %s\n設定ﾌｧｲﾙ: %s\n作業用ﾌｫﾙﾀﾞ: %s\n"},
    {IDS_CLI_STDOUT_IS_INPUT, "velmora: 標準出力が入力ﾌｧｲﾙ「%s」と同じﾌｧｲﾙです。別のﾌｧｲﾙに出力して下さい。"},
    {IDS_WINDOW_MODULE_FAILED, "ｳｨﾝﾄﾞｳ部分（%s）を読み込めません。\r\n%s"},
    {IDS_PRINT_MODULE_FAILED, "印刷部分（%s）を読み込めません。\r\n%s"},
    {IDS_CLI_SET_NOTHING, "velmora: --set には HOST=PC を１つ以上指定して下さい。\n"},
    {IDS_CLI_USAGE_CONVERT,
     "\n"
     "--convert のｵﾌﾟｼｮﾝ:\n"
     "  --code-page N        ﾎｽﾄのｺｰﾄﾞﾍﾟｰｼﾞ (930, 939, 1390, 1399。省略時は設定の HostCodePage、\n"
     "                       なければ 939)。--diff と --export ucm の標準ﾏｯﾋﾟﾝｸﾞ・1ﾊﾞｲﾄ文字にも使います\n"
     "  --record-length N    N ﾊﾞｲﾄの固定長ﾚｺｰﾄﾞ。ﾚｺｰﾄﾞごとに1ﾊﾞｲﾄ文字から始め、1行に出力します\n"
     "  --records rdw        ﾚｺｰﾄﾞ記述語 (RDW、4ﾊﾞｲﾄ) の付いた可変長ﾚｺｰﾄﾞ\n"
     "  --jobs N             N 個のｽﾚｯﾄﾞで変換します (省略時はCPU数、1 は逐次)\n"
     "  --byte-range START LENGTH  ﾌｧｲﾙの START ﾊﾞｲﾄ目から LENGTH ﾊﾞｲﾄの部分だけを変換します\n"
     "                       (各部分の出力をつなぐとﾌｧｲﾙ全体の出力と同じになります)\n"},
    {IDS_ABOUT_SETTINGS_FILE, "設定ﾌｧｲﾙ: %s"},
    {IDS_ABOUT_CAPTION, "Velmoraのﾊﾞｰｼﾞｮﾝ情報"},
    {IDS_FIND_TITLE, "文字検索"},
    {IDS_FIND_PROMPT, "検索文字(&N):"},
    {IDS_FIND_HELP, "検索する文字を漢字１文字、または\nSJISｺｰﾄﾞを１６進４桁で入力します。"},
    {IDS_BUTTON_CANCEL, "ｷｬﾝｾﾙ"},
    {IDS_SPACE_MARK, "(4040)"},
    {IDS_SPACE_NAME, "空白"},
    {IDS_EXPORT_READINGS, "読みの列を付ける(&R)"},
    {IDS_FIND_HELP_MORE, "U+XXXX（Unicode）や、ひらがな・\nカタカナの読みでも探せます。"},
    {IDS_FIND_PREFIX, "読みを前方一致で探す(&P)"},
    {IDS_FIND_LIST_ALL, "一覧(&L)"},
    {IDS_RESULT_TITLE, "検索結果「%s」（%d件）"},
    {IDS_RESULT_HOST, "ﾎｽﾄｺｰﾄﾞ"},
    {IDS_RESULT_PC, "PCｺｰﾄﾞ"},
    {IDS_RESULT_CHAR, "文字"},
    {IDS_RESULT_GO, "移動(&G)"},
    {IDS_GOTO_TITLE, "ﾎｽﾄｺｰﾄﾞへ移動"},
    {IDS_GOTO_PROMPT, "ﾎｽﾄｺｰﾄﾞ(&H):"},
    {IDS_GOTO_HELP, "移動先のﾎｽﾄｺｰﾄﾞを１６進４桁で\n入力します（4040は先頭のｾﾙ）。"},
    {IDS_BEYOND_GRID_NOTE, "表示範囲外（72EA～7FFE）"},
    {IDS_BEYOND_GRID_NO_GO, "ﾎｽﾄｺｰﾄﾞ「%s」は表示範囲外（72EA～7FFE）のため、表のｾﾙへは移動できません。"},
    {IDS_LIST_EDIT_CELL, "ｾﾙの編集(&E)..."},
    {IDS_CELL_EDIT_UNDEFINED, "未定義"},
    {IDS_LIST_SEPARATOR, "、"},
    {IDS_MENU_HOST_CODE_PAGE, "ﾎｽﾄｺｰﾄﾞﾍﾟｰｼﾞ: IBM-%s"},
    {IDS_WINDOW_STATE_NOT_SAVED, "ｳｨﾝﾄﾞｳの大きさを「%s」に保存できません。次回は標準の大きさで表示します。"},
    {IDS_STATUS_CODES, "ﾎｽﾄｺｰﾄﾞ %1  PCｺｰﾄﾞ %2"},
    {IDS_STATUS_CONTROL, "制御文字"},
    {IDS_STATUS_REFERENCE, "%1（比較先 PCｺｰﾄﾞ %2 %3）"},
    {IDS_STATUS_REFERENCE_UNDEFINED, "%1（比較先は未定義）"},
    {IDS_DIFF_SORT, "並べ替え(&O):"},
    {IDS_DIFF_SORT_DESCENDING, "降順(&D)"},
    {IDS_DIFF_NONE, "相違はありません。"},
    {IDS_EUDC_READ_FAILED_KEPT, "外字ﾌｫﾝﾄﾌｧｲﾙ\r\n%s\r\nが読み込めません。これまでの外字ﾌｫﾝﾄを引き続き使います。\r\n%s"},
    {IDS_EUDC_NOT_A_FONT_KEPT,
     "外字ﾌｫﾝﾄﾌｧｲﾙ\r\n%s\r\nはTrueType/OpenTypeのﾌｫﾝﾄではありません。これまでの外字ﾌｫﾝﾄを引き続き使います。"},
    {IDS_PRINT_PREVIEW_TITLE, "印刷ﾌﾟﾚﾋﾞｭｰ - %s"},
    {IDS_LIBRARY_LOAD_FAILED, "ﾗｲﾌﾞﾗﾘ %s が読み込めません。"},
    {IDS_LIST_KIND_FILTER, "種別(&K):"},
    {IDS_LIST_ALL_KINDS, "すべて"},
    {IDS_IMPORT_QUOTE_OPEN, "この行で始まった引用符（\"）が閉じていません。"},
    {IDS_IMPORT_TOO_DEEP, "入れ子が%d段を超えています。"},
    {IDS_IMPORT_TOO_MANY_FIELDS, "1行の項目が%d個を超えています。"},
    {IDS_IMPORT_FIELD_TOO_LONG, "項目が%dﾊﾞｲﾄを超えています。"},
    {IDS_IMPORT_KEY_TWICE, "「%s」が2つあります。"},
    {IDS_IMPORT_UCM_NO_HEADER, "ICUｺﾝﾊﾞｰﾀｿｰｽではありません（%sがありません）。"},
    {IDS_IMPORT_TOO_LARGE, "ｲﾝﾎﾟｰﾄするﾌｧｲﾙが%dMiBを超えています。"},
    {IDS_IMPORT_NO_MEMORY, "ｲﾝﾎﾟｰﾄの途中でﾒﾓﾘｰが足りなくなりました。"},
    {IDS_CHECK_DUPLICATE_SHARED_DETAIL, "PCｺｰﾄﾞからの変換先は%1（同じPCｺｰﾄﾞのﾎｽﾄｺｰﾄﾞが他に%2件）"},
    {IDS_APPLY_LINE_TOO_LONG, "%dﾊﾞｲﾄより長い行です。"},
    {IDS_APPLY_TOO_LARGE, "差分が%dﾊﾞｲﾄを超えています。ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙ全体の差分でもこれより小さくなります。"},
    {IDS_APPLY_KIND_MISMATCH, "種別「%s」はPCｺｰﾄﾞ「%s」と比較先「%s」の違いではありません。"},
    {IDS_APPLY_NO_MEMORY, "差分ﾌｧｲﾙ「%s」を読むためのﾒﾓﾘが足りません。"},
    {IDS_TBL_GONE_SAVE_AS,
     "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」は、読み込んだ後に削除または移動されています。\r\n"
     "名前を付けて保存しますか？"},
    {IDS_FIND_BEYOND_GRID,
     "指定の漢字「%s」（PCコード %4X）はホストコード「%4X」に見つかりました。\r\n"
     "表示テーブルの範囲外（72EA～7FFE）のため、表には表示されません。"},
    {IDS_CLI_OUTPUT_IS_INPUT, "velmora: 出力ﾌｧｲﾙ「%s」が入力ﾌｧｲﾙと同じﾌｧｲﾙです。別のﾌｧｲﾙに出力して下さい。"},
    {IDS_PROGRAM_DIR_UNKNOWN,
     "ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞが分かりません（%s "
     "が読めません）。設定ﾌｧｲﾙとｳｨﾝﾄﾞｳ部分はﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞで探すため、処理を中止しました。\r\n%s"},
    {IDS_CONVERT_RDW_BAD_RECORDS,
     "ﾚｺｰﾄﾞ %d件のうち、%d件は途中で終わっています (2ﾊﾞｲﾄ文字の途中、ｼﾌﾄｱｳﾄのまま、または最後の不完全なﾚｺｰﾄﾞ。"
     "最初はﾚｺｰﾄﾞ %d のｵﾌｾｯﾄ %d)。\r\n"
     "ｵﾌｾｯﾄ %d のﾚｺｰﾄﾞ記述語 (RDW) が正しくありません。変換を中止しました。"},
    {IDS_HOSTDATA_CHANGED, "ﾎｽﾄﾃﾞｰﾀﾌｧｲﾙ「%s」が読み込み中に変更されました (短くなりました)。変換を中止しました。"},
    {IDS_CHECK_LIST_NOT_CHECKED, "このﾃｰﾌﾞﾙはまだﾁｪｯｸしていません（整合性ﾁｪｯｸ：F9）。"},
    {IDS_GOTO_BEYOND_GRID_NO_GLYPH,
     "ホストコード「%s」はPCコード「%s」に対応しています。\r\n"
     "表示テーブルの範囲外（72EA～7FFE）のため、表には表示されません。"},
    {IDS_STATUS_REFERENCE_NO_GLYPH, "%1（比較先 PCｺｰﾄﾞ %2）"},
    {IDS_OUT_OF_MEMORY, "velmora: ﾒﾓﾘｰが足りないため、処理を中止しました。"},
    {IDS_HISTORY_NOT_WRITTEN, "変更履歴「%s」に追記できないため、保存しませんでした。ﾌｧｲﾙは元のままです。\r\n%s"},
    {IDS_HISTORY_SYMLINK, "ｼﾝﾎﾞﾘｯｸﾘﾝｸのため書き込みません。"},
    {IDS_HISTORY_NONE, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」には変更履歴がありません。"},
    {IDS_HISTORY_LINE_CHANGED, "変更履歴「%s」の%d行目が変更されたか、その前の行が削除または入れ替えられています。"},
    {IDS_HISTORY_CHANGED_OUTSIDE,
     "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」は、変更履歴の%sの記録の後に Velmora の外で変更されています。"},
    {IDS_HISTORY_NOT_COMPLETED, "変更履歴「%s」の最後の記録（%s）は完了していません。ﾌｧｲﾙは記録の前のままです。"},
    {IDS_HISTORY_UNREADABLE, "変更履歴「%s」が読めません。\r\n%s"},
    {IDS_HISTORY_TABLE_UNREADABLE, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」が読めません。\r\n%s"},
    {IDS_HISTORY_TITLE, "変更履歴"},
    {IDS_HISTORY_COLUMNS, "日時|ﾕｰｻﾞｰ|ｺﾏﾝﾄﾞ|ﾎｽﾄｺｰﾄﾞ|変更前|変更後|理由"},
    {IDS_HISTORY_WHOLE, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」の変更履歴に欠けはなく、ﾌｧｲﾙと一致します。"},
    {IDS_HISTORY_FILTER, "ﾎｽﾄｺｰﾄﾞ(&H):"},
    {IDS_STATUS_LAST_CHANGE, "最終変更: %s %s"},
    {IDS_REASON_LABEL, "理由(&R):"},
    {IDS_REASON_TITLE, "変更理由"},
    {IDS_REASON_PROMPT, "保存時に変更履歴へ記録する理由(&R):"},
    {IDS_XLSX_ABOUT_SHEET_NAME, "情報"},
    {IDS_ABOUT_TABLE_FILE, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ"},
    {IDS_ABOUT_SIZE, "ｻｲｽﾞ (ﾊﾞｲﾄ)"},
    {IDS_ABOUT_SHA256, "SHA-256"},
    {IDS_ABOUT_CODE_PAGE, "ｺｰﾄﾞﾍﾟｰｼﾞ"},
    {IDS_ABOUT_REFERENCE, "比較先"},
    {IDS_ABOUT_REFERENCE_SIZE, "比較先のｻｲｽﾞ (ﾊﾞｲﾄ)"},
    {IDS_ABOUT_REFERENCE_SHA256, "比較先のSHA-256"},
    {IDS_ABOUT_PROGRAM, "ﾌﾟﾛｸﾞﾗﾑ"},
    {IDS_ABOUT_EXPORTED, "出力日時"},
    {IDS_PRINT_FOOTER, "印刷日時：%s　　SHA-256：%s　　Velmora %s　　ﾌｫﾝﾄ：%s"},
    {IDS_PRINT_FOOTER_REFERENCE, "印刷日時：%s　　SHA-256：%s　　Velmora %s　　ﾌｫﾝﾄ：%s　　比較先：%s（SHA-256：%s）"},
    {IDS_PRINT_FONT_USED, "%s → %s"},
    {IDS_CONVERT_SOURCE, "変換表：%s（ｺｰﾄﾞﾍﾟｰｼﾞ %d、SHA-256：%s）"},
    {IDS_PRINT_FOOTER_STANDARD, "印刷日時：%s　　SHA-256：%s　　Velmora %s　　ﾌｫﾝﾄ：%s　　比較先：%s"},
    {IDS_MERGE_RESOLVE_BAD, "「%s」は、HOST=ours、theirs、base、またはPC（16進4桁、FCFCは未定義）で指定して下さい。"},
    {IDS_MERGE_RESOLVE_NOT_CONFLICT, "ﾎｽﾄｺｰﾄﾞ「%s」は競合していません。"},
    {IDS_MERGE_SUMMARY, "自分から %d件、相手から %d件、両方同じ %d件、競合 %d件（うち解決 %d件）"},
    {IDS_MERGE_CONFLICTS_LEFT, "未解決の競合が%d件あります。その位置は自分の側のｺｰﾄﾞのまま書き込みました。"},
    {IDS_MERGE_CONFLICT_COLUMNS, "ﾎｽﾄｺｰﾄﾞ|ﾍﾞｰｽ|自分|相手|ﾍﾞｰｽの文字|自分の文字|相手の文字"},
    {IDS_DIFF3_COLUMNS, "ﾎｽﾄｺｰﾄﾞ|変更|ﾍﾞｰｽ|自分|相手|ﾍﾞｰｽの文字|自分の文字|相手の文字"},
    {IDS_UNDO_MERGE, "3方向ﾏｰｼﾞ（%d件）"},
    {IDS_APPLY_WOULD_APPLY, "適用予定 %d件、適用済み %d件、競合 %d件"},
    {IDS_MERGE_BASE_DIALOG_TITLE, "ﾏｰｼﾞ - 元のﾍﾞｰｽのﾌｧｲﾙ"},
    {IDS_MERGE_THEIRS_DIALOG_TITLE, "ﾏｰｼﾞ - 新しいﾍﾞｰｽ（相手側）のﾌｧｲﾙ"},
    {IDS_MERGE_DIALOG_TITLE, "ﾏｰｼﾞ"},
    {IDS_MERGE_DIALOG_TEXT,
     "変更されたﾎｽﾄｺｰﾄﾞが%d件、そのうち競合が%d件あります。競合ごとに自分側、相手側、ﾍﾞｰｽのどれを取るか"
     "選んで下さい（O、T、Bｷｰ）。選ばなかった競合は自分側のｺｰﾄﾞのままです。"},
    {IDS_MERGE_DIALOG_COLUMNS, "ﾎｽﾄｺｰﾄﾞ|変更|ﾍﾞｰｽ|ﾍﾞｰｽの文字|自分|自分の文字|相手|相手の文字|選択"},
    {IDS_MERGE_SIDE_OURS, "自分側"},
    {IDS_MERGE_SIDE_THEIRS, "相手側"},
    {IDS_MERGE_SIDE_BOTH, "両方"},
    {IDS_MERGE_SIDE_CONFLICT, "競合"},
    {IDS_MERGE_TAKE_OURS, "自分側を取る(&O)"},
    {IDS_MERGE_TAKE_THEIRS, "相手側を取る(&T)"},
    {IDS_MERGE_TAKE_BASE, "ﾍﾞｰｽを取る(&B)"},
    {IDS_MERGE_CHOSEN_OURS, "自分側"},
    {IDS_MERGE_CHOSEN_THEIRS, "相手側"},
    {IDS_MERGE_CHOSEN_BASE, "ﾍﾞｰｽ"},
    {IDS_MERGE_UNCHOSEN, "未選択（自分側）"},
    {IDS_BUTTON_ALL_OURS, "すべて自分側"},
    {IDS_BUTTON_ALL_THEIRS, "すべて相手側"},
    {IDS_MERGE_WINDOW_LEFT, "未解決の競合が%d件あります。その位置は自分側のｺｰﾄﾞのままです。"},
    {IDS_APPLY_CHOOSE_TEXT,
     "競合が%d件あります。競合ごとに自分側（ﾃｰﾌﾞﾙのｺｰﾄﾞ）、相手側（差分のｺｰﾄﾞ）、ﾍﾞｰｽ（差分の参照側のｺｰﾄﾞ）の"
     "どれを取るか選んで下さい（O、T、Bｷｰ）。選ばなかった競合は自分側のｺｰﾄﾞのままです。"},
    {IDS_ACCEPT_LINE_BAD, "ﾎｽﾄｺｰﾄﾞ<TAB>種別 で始まる行ではありません。"},
    {IDS_ACCEPT_KIND_BAD, "種別「%s」はありません (duplicate, undecodable, user-area, no-glyph)。"},
    {IDS_ACCEPT_TOO_LARGE, "承認済みの問題のﾌｧｲﾙが%dﾊﾞｲﾄを超えています。"},
    {IDS_ACCEPT_NO_MEMORY, "承認済みの問題のﾌｧｲﾙ「%s」を読むためのﾒﾓﾘが足りません。"},
    {IDS_ACCEPT_STALE, "%s: %d行目 (%s %s) に当たる問題はもうありません。承認の理由がなくなりました。"},
    {IDS_FREE_HOST_CODES, "# ﾎｽﾄのﾕｰｻﾞｰ定義域 (6941-7FFE) の未定義のﾎｽﾄｺｰﾄﾞ: %d件\n"},
    {IDS_FREE_PC_CODES, "# PCのﾕｰｻﾞｰ定義域 (F040-F9FC) のどのﾎｽﾄｺｰﾄﾞも使っていないPCｺｰﾄﾞ: %d件\n"},
    {IDS_REPORT_SHEET_NAME, "相違一覧"},
    {IDS_REPORT_COLUMNS, "ﾎｽﾄｺｰﾄﾞ|種別|PCｺｰﾄﾞ|文字|比較先PCｺｰﾄﾞ|比較先文字|表示ﾃｰﾌﾞﾙ外"},
    {IDS_REPORT_PAST_GRID, "範囲外"},
    {IDS_REPORT_USER_DEFINED, "ﾕｰｻﾞｰ定義域の相違"},
    {IDS_ACCEPT_WRITE_FAILED, "承認ﾌｧｲﾙ「%s」が書き込めません。\r\n%s"},
    {IDS_REPORT_LAST_CHANGE_COLUMNS, "最終変更日時|変更者|変更理由"},
    {IDS_REPORT_TITLE, "相違ﾚﾎﾟｰﾄ　　ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ名：%s"},
    {IDS_REPORT_PAGE_FOOTER, "%d/%d　　SHA-256：%s"},
    {IDS_REPORT_DIALOG_TITLE, "相違ﾚﾎﾟｰﾄの保存"},
    {IDS_REPORT_FILTER_PDF, "PDFﾌｧｲﾙ"},
    {IDS_EXPORT_ROWS_LABEL, "出力する行(&W)："},
    {IDS_EXPORT_ROWS_ALL, "すべてのﾎｽﾄｺｰﾄﾞ"},
    {IDS_EXPORT_ROWS_DIFFERENCES, "相違のみ"},
    {IDS_EXPORT_ROWS_USER_DEFINED, "ﾕｰｻﾞｰ定義域のみ"},
    {IDS_EXPORT_ROWS_DEFINED, "定義済みのみ"},
    {IDS_CLI_VERSION_SITE, "ｻｲﾄの設定ﾌｧｲﾙ: %s\n"},
    {IDS_CLI_VERSION_NO_SITE, "ｻｲﾄの設定ﾌｧｲﾙ: なし\n"},
    {IDS_SETTING_LOCKED, "この設定はｻｲﾄの設定ﾌｧｲﾙ（%s）で固定されています。"},
    {IDS_CONVERT_CODE_PAGE_REQUIRED,
     "ﾎｽﾄのｺｰﾄﾞﾍﾟｰｼﾞが指定されていません (設定 RequireCodePage=1)。\r\n"
     "--code-page N (930, 939, 1390, 1399) で指定するか、設定ﾌｧｲﾙの HostCodePage に書いて下さい。"},
    {IDS_CONVERT_FILE_SUMMARY, "%s: %dﾊﾞｲﾄ、%d文字、代替文字 %d、途中で終わるﾚｺｰﾄﾞ %d、最初の誤り %s"},
    {IDS_CONVERT_FAULT_NONE, "なし"},
    {IDS_CONVERT_FAULT_AT, "ｵﾌｾｯﾄ %d"},
    {IDS_CONVERT_FAULT_IN_RECORD, "ﾚｺｰﾄﾞ %d のｵﾌｾｯﾄ %d"},
    {IDS_CONVERT_OUTPUT_EXISTS, "出力ﾌｧｲﾙ「%s」はすでにあります。上書きするには --force を指定して下さい。"},
    {IDS_CONVERT_OUTPUT_FAILED, "出力ﾌｧｲﾙ「%s」が書き込めません。\r\n%s"},
    {IDS_CONVERT_PIECE, "変換した部分：%s のｵﾌｾｯﾄ %d から %dﾊﾞｲﾄ"},
    {IDS_CLI_USAGE_CONVERT_MANY,
     "  --output-dir DIR     velmora --convert FILE HOSTDATA... --output-dir DIR [--force]:\n"
     "                       各 HOSTDATA を DIR/名前.txt に変換し、ﾌｧｲﾙごとに1行の集計を出します\n"
     "                       (既にあるﾌｧｲﾙは --force のときだけ置き換えます)\n"},
    {IDS_BACKUP_OF_ANOTHER_USER,
     "ﾊﾞｯｸｱｯﾌﾟ「%s」は他のﾕｰｻﾞｰのﾌｧｲﾙで、このﾌｫﾙﾀﾞでは所有者しか置き換えられないため、保存しませんでした。"
     "所有者に削除を依頼するか、設定でKeepBackup=0として下さい。"},
    {IDS_REAPPLY_CHOOSE_TEXT,
     "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」を読み直し、今回の変更を重ねます。\r\n"
     "ほかの変更と競合する%d個のﾎｽﾄｺｰﾄﾞについて、残すｺｰﾄﾞを選んで下さい。"},
    {IDS_BUTTON_OVERWRITE, "上書き(&O)"},
    {IDS_BUTTON_REAPPLY, "読み直して変更を重ねる(&R)"},
    {IDS_WINDOW_NOT_INSTALLED,
     "ｳｨﾝﾄﾞｳ部分（%s）がｲﾝｽﾄｰﾙされていません。ｳｨﾝﾄﾞｳと --pdf は velmora ﾊﾟｯｹｰｼﾞにあります"
     "（apt-get install velmora）。\r\nｺﾏﾝﾄﾞ行の処理（velmora --help）は、このまま使えます。"},
    {IDS_RECENT_FILE_GONE, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ「%s」が見つかりません。最近使ったﾌｧｲﾙの一覧から外しました。"},
    {IDS_ABOUT_VERSION, "Velmora ﾊﾞｰｼﾞｮﾝ %s"},
    {IDS_ABOUT_NOTICE, "著作権 (C) 2026 Velmora の開発者\r\nvelmora@users.noreply.example"},
    {IDS_CHECK_ACCEPT, "受け入れる(&A)"},
    {IDS_CHECK_SHOW_ACCEPTED, "受け入れ済みも表示(&S)"},
    {IDS_CHECK_ACCEPTED_COLUMN, "受入"},
    {IDS_CHECK_ACCEPTED_MARK, "済"},
    {IDS_CHECK_KIND_STALE, "不要な受入"},
    {IDS_CHECK_STALE_DETAIL, "受け入れ済みの%d行目 (%s) に当たる問題はもうありません"},
    {IDS_CHECK_FINDINGS_TAB, "問題"},
    {IDS_CHECK_FREE_TAB, "空きｺｰﾄﾞ"},
};

// Tells whether the numbers rise strictly from entry to entry. Being constexpr, it can run inside
// the static_assert below, so the check costs nothing when the program runs. It compares
// neighbours only, which is enough: when each number is greater than the one before it, the whole
// table is in order and has no number twice.
constexpr bool SortedById() {
    // Starts at 1 because each entry is compared with the one before it. Equal numbers fail as
    // well: for 10, 20, 20 the step i = 1 passes, and at i = 2 the comparison 20 >= 20 returns
    // false. Without that, the second of two equal entries could never be reached, as the search
    // in LoadString stops at the first.
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    // Also reached for a table with a single entry, where the loop has nothing to compare.
    return true;
}
// Stops the build when an entry is in the wrong place or a number occurs twice. Otherwise the
// mistake would show only at run time, and not evenly: the binary search in LoadString would still
// find some strings and return nullptr for others, depending on which entries it happened to look
// at.
static_assert(SortedById(), "the string table must stay sorted by number");

}  // namespace

// Returns nullptr only for a number the table does not have; for a known number there is at least
// the Japanese text. The characters belong to the table or to the translation, so the caller must
// not free them. The language is looked up again on each call, so a later SetLanguage affects the
// next calls, while texts fetched earlier stay as they were.
const char* LoadString(int id) {
    // One past the last entry. It serves both as the limit of the search and as the sign that
    // nothing was found.
    const auto* end = std::end(kStrings);
    // Finds the first entry whose number is not less than `id`. With the numbers 10, 20 and 30, a
    // search for 20 stops at 20, one for 25 at 30, and one for 35 at `end`. The comparison takes
    // an entry on the left and a plain number on the right, the order in which lower_bound passes
    // them, so no dummy Entry is needed for the key.
    const auto* it =
        std::lower_bound(std::begin(kStrings), end, id, [](const Entry& e, int key) { return e.id < key; });
    // lower_bound gives the place where `id` would stand, not proof that it is there, hence the
    // second test: a search for 25 that stopped at 30 is refused here. The test for `end` has to
    // come first, because there is no entry to read at that position.
    if (it == end || it->id != id) return nullptr;
    // Read only after the number is known to be valid, so an unknown number gives nullptr in each
    // language, even if a translation has an entry for it.
    const std::string_view language = CurrentLanguage();
    // The table is already in this language, so the search through the translations is left out.
    if (language == kSourceLanguage) return it->text;
    // The Japanese text goes along as a second key besides the number. If the wording in the table
    // changes while a translation still holds the old one as its source, the two no longer match
    // and this returns nullptr. So even a corrected line break or space in the table needs the
    // same correction in the source text of each translation.
    const char* translated = FindStringTranslation(language, id, it->text);
    // Falls back for each string by itself: a translation with gaps gives a mix of its own
    // language and Japanese, not a missing message.
    return translated ? translated : it->text;
}

// The numbers come in the order of the table, so they are ascending and without duplicates, as the
// static_assert guarantees. They do not depend on the current language, and LoadString has a text
// for each of them. Each call builds a new vector, which belongs to the caller.
std::vector<int> StringIds() {
    std::vector<int> ids;
    // The final size is known, so one allocation is enough and the loop does not have to grow the
    // vector.
    ids.reserve(std::size(kStrings));
    for (const Entry& e : kStrings) ids.push_back(e.id);
    return ids;
}

}  // namespace velmora
