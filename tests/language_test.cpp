// The language of the texts: its choice from the environment, and every text
// of the string table and the menus in every language the program carries.

#include "res/language.h"
#include "core/system/message.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Puts the texts back into Japanese, as every other test expects them.
struct JapaneseAfterwards {
    ~JapaneseAfterwards() { SetLanguage(kSourceLanguage); }
};

TEST(Language, ChosenFromTheEnvironmentAsGettextChooses) {
    struct Case {
        const char* language;  // LANGUAGE
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "", "", "ja"},  // nothing set: the C locale
        {"", "", "", "en_US.UTF-8", "en"},
        {"", "", "", "en_GB", "en"},
        {"", "", "", "en", "en"},
        {"", "", "", "en_US@euro", "en"},
        {"", "", "", "ja_JP.UTF-8", "ja"},
        {"", "", "", "ja_JP.eucJP", "ja"},
        {"", "", "", "C.UTF-8", "ja"},
        {"", "", "", "C", "ja"},
        {"", "", "", "POSIX", "ja"},
        {"", "", "", "fr_FR.UTF-8", "ja"},  // no translation
        {"", "", "", "eo.UTF-8", "ja"},     // Esperanto is no English
        {"", "", "", "enx_US", "ja"},
        {"", "C.UTF-8", "", "en_US.UTF-8", "ja"},  // LC_ALL before LANG
        {"", "en_US.UTF-8", "ja_JP.UTF-8", "C", "en"},
        {"", "", "C.UTF-8", "en_US.UTF-8", "ja"},  // LC_MESSAGES before LANG
        {"", "", "en_US.UTF-8", "ja_JP.UTF-8", "en"},
        {"en", "", "", "ja_JP.UTF-8", "en"},  // LANGUAGE before the locale
        {"en", "", "", "fr_FR.UTF-8", "en"},
        {"ja", "", "", "en_US.UTF-8", "ja"},
        {"en", "", "", "C.UTF-8", "ja"},  // but not in the C locale
        {"en", "", "", "", "ja"},
        {"en", "C", "", "en_US.UTF-8", "ja"},
        {"fr:en:ja", "", "", "de_DE.UTF-8", "en"},  // its first entry with a translation
        {"fr:ja:en", "", "", "en_US.UTF-8", "ja"},  // Japanese needs none
        {"fr:de", "", "", "en_US.UTF-8", "ja"},     // none: the texts as written
        {"::en_US", "", "", "fr_FR.UTF-8", "en"},
    };
    for (const Case& c : cases) {
        const std::map<std::string, const char*> env = {
            {"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        const std::string chosen(ChooseLanguage([&env](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() || !*it->second ? nullptr : it->second;  // "" stands for not set
        }));
        EXPECT_EQ(chosen, c.expected) << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll
                                      << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang;
    }
}

TEST(Language, TextsFollowTheLanguageSet) {
    JapaneseAfterwards reset;
    const std::string japanese = LoadString(IDS_SAVE_CHANGES);
    const MenuEntry& file = MainMenu()[0];
    EXPECT_EQ(japanese, "「%s」への変更を保存しますか？");
    EXPECT_STREQ(MenuText(file), "ﾌｧｲﾙ(&F)");

    SetLanguage("en");
    EXPECT_EQ(CurrentLanguage(), "en");
    EXPECT_STREQ(LoadString(IDS_SAVE_CHANGES), "Save changes to \"%s\"?");
    EXPECT_STREQ(MenuText(file), "&File");
    EXPECT_EQ(LoadString(12345), nullptr);
    // Line breaks come out as the Japanese has them.
    EXPECT_EQ(FormatMessageText({IDS_TBL_WRONG_SIZE, {std::string("/t/HOST.TBL"), 24001LL}}),
              "The selected host code table file\r\n/t/HOST.TBL\r\nis not 24001 bytes long.");

    for (const char* other : {"ja", "fr", "", "EN"}) {
        SetLanguage(other);
        EXPECT_EQ(CurrentLanguage(), "ja") << other;
        EXPECT_EQ(LoadString(IDS_SAVE_CHANGES), japanese) << other;
        EXPECT_STREQ(MenuText(file), "ﾌｧｲﾙ(&F)") << other;
    }
}

TEST(Language, ATranslationCountsOnlyForTheTextItTranslates) {
    const char* japanese = LoadString(IDS_SAVE_CHANGES);
    EXPECT_STREQ(FindStringTranslation("en", IDS_SAVE_CHANGES, japanese), "Save changes to \"%s\"?");
    EXPECT_EQ(FindStringTranslation("en", IDS_SAVE_CHANGES, "変更を保存しますか？"), nullptr);  // the text changed
    EXPECT_EQ(FindStringTranslation("en", IDS_TBL_SAVED, japanese), nullptr);
    EXPECT_EQ(FindStringTranslation("fr", IDS_SAVE_CHANGES, japanese), nullptr);
    // One command, two menus, two texts.
    EXPECT_STREQ(FindMenuTranslation("en", ID_EDIT_CELL, "ｾﾙの編集(&E)...\tF2"), "&Edit Cell...\tF2");
    EXPECT_STREQ(FindMenuTranslation("en", ID_EDIT_CELL, "ｾﾙの編集..."), "Edit Cell...");
}

// What a translation must keep of its source: the arguments FormatText fills
// in, in the same order; the fields a '|' separates (file filters, column
// lists); the shortcut after a menu's tab; a trailing line break; "\r\n" as the
// line break where the source has it; and a mnemonic where the source has one.
std::vector<std::string> Placeholders(const std::string& text) {
    const auto isConversion = [](char c) { return c == 's' || c == 'd' || c == 'x' || c == 'X'; };
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) continue;
        if (text[i + 1] == '%') {  // a literal percent sign
            ++i;
            continue;
        }
        // %1..%9 (positional), else %[-0]*[0-9]*[sdxX].
        if (text[i + 1] >= '1' && text[i + 1] <= '9' && (i + 2 >= text.size() || !isConversion(text[i + 2]))) {
            found.push_back(text.substr(i, 2));
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && (text[j] == '-' || text[j] == '0')) ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        if (j < text.size() && isConversion(text[j])) {
            found.push_back(text.substr(i, j - i + 1));
            i = j;
        }
    }
    return found;
}

std::vector<char> Mnemonics(const std::string& text) {
    std::vector<char> letters;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') letters.push_back(static_cast<char>(std::tolower(text[i + 1])));
        ++i;
    }
    return letters;
}

std::string AfterTab(const std::string& text) {
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab);
}

bool EndsWithLineBreak(const std::string& text) { return !text.empty() && text.back() == '\n'; }

bool HasBareLineFeed(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
    return false;
}

void ExpectSameForm(const std::string& source, const std::string& text, const std::string& what) {
    EXPECT_EQ(Placeholders(text), Placeholders(source)) << what << ": " << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), std::count(source.begin(), source.end(), '|')) << what;
    EXPECT_EQ(AfterTab(text), AfterTab(source)) << what;
    EXPECT_EQ(EndsWithLineBreak(text), EndsWithLineBreak(source)) << what;
    if (source.find("\r\n") != std::string::npos) {
        EXPECT_FALSE(HasBareLineFeed(text)) << what;
    }
    EXPECT_EQ(Mnemonics(text).size(), Mnemonics(source).size()) << what << ": " << text;
}

TEST(Language, EveryStringIsInEveryLanguageInTheSameForm) {
    ASSERT_TRUE(std::any_of(Translations().begin(), Translations().end(),
                            [](const Translation& t) { return std::string(t.language) == "en"; }));
    const std::vector<int> ids = StringIds();
    ASSERT_GT(ids.size(), 150u);
    for (const Translation& t : Translations()) {
        for (const int id : ids) {
            const std::string what = std::string(t.language) + " string " + std::to_string(id);
            const char* source = LoadString(id);
            const char* text = FindStringTranslation(t.language, id, source);
            if (!text) {
                ADD_FAILURE() << what << " has no translation of " << source;
                continue;
            }
            ExpectSameForm(source, text, what);
        }
    }
}

TEST(Language, EveryMenuEntryIsInEveryLanguageWithItsOwnAccessKeys) {
    for (const Translation& t : Translations()) {
        for (const std::span<const MenuEntry> menu : {MainMenu(), ContextMenu()}) {
            std::set<char> titleKeys;
            std::set<char> itemKeys;  // of the popup the entries are in
            for (const MenuEntry& entry : menu) {
                if (entry.command < 0) continue;
                const std::string what = std::string(t.language) + " menu entry " + std::to_string(entry.command);
                const char* text = FindMenuTranslation(t.language, entry.command, entry.text);
                if (!text) {
                    ADD_FAILURE() << what << " has no translation of " << entry.text;
                    continue;
                }
                ExpectSameForm(entry.text, text, what);
                std::set<char>& keys = entry.command == 0 ? titleKeys : itemKeys;
                if (entry.command == 0) itemKeys.clear();
                // A command in two places of one popup does not occur; the same key twice does not either.
                for (const char key : Mnemonics(text)) EXPECT_TRUE(keys.insert(key).second) << what << ": " << text;
            }
        }
    }
}

}  // namespace
}  // namespace velmora
