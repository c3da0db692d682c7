#include "res/strings.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace velmora {
namespace {

struct Entry {
    int id;
    const char* text;
};

// Sorted by number. Texts keep their Windows line breaks ("\r\n"); the message
// layer turns them into the platform's line breaks when it shows them.
constexpr Entry kStrings[] = {
    {IDS_LOAD_DIALOG_TITLE, "PCOMMのﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙを選んで下さい。"},
    {IDS_LOAD_DIALOG_FILTER, "TBLﾌｧｲﾙ (*.TBL)|*.TBL|全てのﾌｧｲﾙ (*.*)|*.*||"},
    {IDS_TBL_OPEN_FAILED, "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n%s\r\nがｵｰﾌﾟﾝできません。"},
    {IDS_TBL_WRONG_SIZE, "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n%s\r\nは内容が%dバイトではありません。"},
    {IDS_NO_INPUT_BUFFER, "ファイル入力用のバッファが割り当てできません。"},
    {IDS_TEMP_CREATE_FAILED, "表示用のテンポラリファイル「%s」が作成できません。"},
    {IDS_TBL_SIZE_SETTING_BAD, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙの長さ指定が異常です。INIﾌｧｲﾙを確認してみて下さい。"},
    {IDS_KANJI_NOT_FOUND, "指定の漢字「%s」は見つかりません。"},
    {IDS_KANJI_FOUND, "指定の漢字「%s（%4X）」はホストコード「%4X」に見つかりました。"},
    {IDS_READING, "指定の漢字「%s（%4X）」の読みは\r\n\r\n%s\r\n\r\nです。"},
    {IDS_SEARCH_TEXT_BAD,
     "検索する漢字は、漢字１文字か、対象漢字のS-JISｺｰﾄﾞを１６進４桁で指定して下さい。"},
    {IDS_TEMP_WRITE_FAILED, "表示用のテンポラリファイル「%s」に書き込めません。\r\n%s"},
    {IDS_TEMP_SEEK_FAILED, "表示用のテンポラリファイル「%s」の位置付けができません。\r\n%s"},
    {IDS_TEMP_READ_FAILED, "表示用のテンポラリファイル「%s」が読み込めません。\r\n%s"},
    {IDS_TBL_READ_FAILED, "選択したﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ\r\n%s\r\nが読み込めません。\r\n%s"},
    {IDS_PRINT_HEADER, "ﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ名：%s　　　ﾌｫﾝﾄ名：%s　　（%d/%d頁）"},
    {IDS_PDF_WRITE_FAILED, "PDFﾌｧｲﾙ「%s」が書き込めません。\r\n%s"},
    {IDS_EUDC_DIALOG_TITLE, "外字ﾌｫﾝﾄﾌｧｲﾙを選んで下さい。"},
    {IDS_EUDC_DIALOG_FILTER, "外字ﾌｫﾝﾄ (*.tte;*.ttf;*.otf)|*.tte;*.ttf;*.otf|全てのﾌｧｲﾙ (*.*)|*.*||"},
    {IDS_EUDC_READ_FAILED, "外字ﾌｫﾝﾄﾌｧｲﾙ\r\n%s\r\nが読み込めません。外字は表示されません。\r\n%s"},
    {IDS_EUDC_NOT_A_FONT,
     "外字ﾌｫﾝﾄﾌｧｲﾙ\r\n%s\r\nはTrueType/OpenTypeのﾌｫﾝﾄではありません。外字は表示されません。"},
    {IDS_EUDC_SAVE_FAILED, "外字ﾌｫﾝﾄの指定をINIﾌｧｲﾙ「%s」に書き込めません。次回の起動では使われません。"},
    {IDS_APP_TITLE, "Velmora"},
    {IDS_UNTITLED, "無題"},
    {IDS_TEXT_TOO_LONG, "%1 文字以内で入力してください。"},
    {IDS_CLI_USAGE,
     "使い方: velmora [FILE]\n"
     "        velmora --dump FILE\n"
     "        velmora --find TEXT FILE\n"
     "        velmora --reading HOST FILE\n"
     "        velmora --pdf OUT FILE\n"
     "\n"
     "  FILE          起動時に読み込むﾎｽﾄｺｰﾄﾞﾃｰﾌﾞﾙﾌｧｲﾙ (*.TBL)\n"
     "  --dump FILE   表示ﾃｰﾌﾞﾙを1行1ｺｰﾄﾞで出力します (HOST<TAB>PC<TAB>文字、UTF-8)\n"
     "  --find TEXT FILE     TEXT (漢字１文字、またはS-JISｺｰﾄﾞ16進4桁) のﾎｽﾄｺｰﾄﾞを探します\n"
     "  --reading HOST FILE  ﾎｽﾄｺｰﾄﾞHOST (16進4桁) の文字の読みを表示します\n"
     "  --pdf OUT FILE       全ﾍﾟｰｼﾞをPDFﾌｧｲﾙOUT (A4) に出力します\n"
     "  --help        この説明を表示します\n"
     "  --version     ﾊﾞｰｼﾞｮﾝを表示します\n"},
    {IDS_CLI_BAD_ARGUMENTS, "velmora: 引数が正しくありません: %s\n'velmora --help' で使い方を表示します。\n"},
    {IDS_CLI_NO_DISPLAY,
     "velmora: 画面に接続できません (DISPLAY が設定されていません)。\n"
     "ｺﾏﾝﾄﾞﾗｲﾝの使い方は 'velmora --help' で表示します。\n"},
};

constexpr bool SortedById() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(SortedById(), "the string table must stay sorted by number");

}  // namespace

const char* LoadString(int id) {
    const auto* end = std::end(kStrings);
    const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                      [](const Entry& e, int key) { return e.id < key; });
    return (it != end && it->id == id) ? it->text : nullptr;
}

}  // namespace velmora
