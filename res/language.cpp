/*
 * Chooses the language of the program's texts from environment variables and finds texts in the
 * translation tables. ChooseLanguage only works out a name; SetLanguage turns a name into a
 * pointer to a translation, kept in one atomic that CurrentLanguage reads. The two lookup
 * functions do not use that pointer: they take the language by name and search its tables. They
 * answer nullptr when there is no match, and the caller then falls back to the Japanese text.
 */
#include "res/language.h"

#include "res/translation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace velmora {
namespace {

// The translation in use; nullptr: Japanese. Set at start, read from any thread.
std::atomic<const Translation*> g_translation{nullptr};

// The name must match exactly, case included; shortening a locale name is LanguageOf's work.
// SetLanguage keeps the pointer, so what Translations() returns has to live as long as the program
// uses texts.
const Translation* FindTranslation(std::string_view language) {
    for (const Translation& t : Translations())
        if (language == t.language) return &t;
    return nullptr;
}

// A locale name without its codeset and modifier: "en_US.UTF-8@euro" -> "en_US".
std::string_view LocaleBase(std::string_view locale) { return locale.substr(0, locale.find_first_of(".@")); }

// Only the base is compared, so a codeset makes no difference, and a locale that is nothing but a
// codeset (".UTF-8") counts as C too.
bool IsCLocale(std::string_view locale) {
    const std::string_view base = LocaleBase(locale);
    return base.empty() || base == "C" || base == "POSIX";
}

// The language of ours that `locale` names ("ja_JP.UTF-8" -> "ja", "en" -> "en"),
// or an empty view when it names none: first the whole base ("pt_BR"), then
// its language alone ("pt").
std::string_view LanguageOf(std::string_view locale) {
    const std::string_view base = LocaleBase(locale);
    // "en_US" is tried as "en_US", then as "en". Without an underscore, find gives npos and both
    // names are the same, so the second try just repeats the first.
    for (const std::string_view name : {base, base.substr(0, base.find('_'))}) {
        // An empty entry in LANGUAGE ("en::ja") or a locale such as "_JP" gives an empty name
        // here.
        if (name.empty()) continue;
        if (name == kSourceLanguage) return kSourceLanguage;
        // Returns the translation's own name, not a piece of `locale`, whose characters belong to
        // the environment.
        if (const Translation* t = FindTranslation(name)) return t->language;
    }
    return {};
}

// An entry matches only when both the id and the Japanese text agree, so a translation made for an
// earlier wording is not shown for a changed one. One id may have several entries with different
// sources. `sorted` promises that `texts` is in ascending order of id; passing true for an
// unsorted table would make the binary search miss entries.
const char* Find(std::span<const TranslatedText> texts, int id, const char* source, bool sorted) {
    // strcmp below must not get a null pointer.
    if (!source) return nullptr;
    auto begin = texts.begin();
    auto end = texts.end();
    if (sorted) {
        // The comparison reads nothing but the id, so the null texts in the key do no harm.
        const auto range =
            std::equal_range(begin, end, TranslatedText{id, nullptr, nullptr},
                             [](const TranslatedText& a, const TranslatedText& b) { return a.id < b.id; });
        begin = range.first;
        end = range.second;
    }
    for (auto it = begin; it != end; ++it)
        if (it->id == id && std::strcmp(it->source, source) == 0) return it->text;
    return nullptr;
}

}  // namespace

std::string_view ChooseLanguage(const EnvironmentReader& env) {
    auto value = [&env](const char* name) -> std::string_view {
        const char* v = env(name);
        return v ? v : "";
    };
    std::string_view locale;
    // A variable that is set but empty passes the choice on to the next one. When all three are
    // empty, `locale` ends up empty and the next check takes it for the C locale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = value(name); !locale.empty()) break;
    // Has to come before LANGUAGE is read: LC_ALL=C with LANGUAGE=en gives Japanese.
    if (IsCLocale(locale)) return kSourceLanguage;

    std::string_view list = value("LANGUAGE");
    if (list.empty()) {
        const std::string_view language = LanguageOf(locale);
        return language.empty() ? kSourceLanguage : language;
    }
    // With "xx:en" and no translation "xx", the first round finds nothing and leaves "en" for the
    // second. The last entry has no colon, which empties the list and ends the loop. The locale's
    // own language is not tried after a LANGUAGE without a match.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view language = LanguageOf(list.substr(0, colon));
        if (!language.empty()) return language;
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return kSourceLanguage;
}

std::string_view ChooseLanguage() {
    return ChooseLanguage([](const char* name) { return std::getenv(name); });
}

// A name without a translation stores nullptr, which CurrentLanguage reports as Japanese.
void SetLanguage(std::string_view language) { g_translation.store(FindTranslation(language)); }

std::string_view CurrentLanguage() {
    const Translation* t = g_translation.load(std::memory_order_relaxed);
    return t ? std::string_view(t->language) : kSourceLanguage;
}

// Searches the translation's strings by binary search, so they must be kept in ascending order of
// id.
const char* FindStringTranslation(std::string_view language, int id, const char* source) {
    const Translation* t = FindTranslation(language);
    return t ? Find(t->strings, id, source, true) : nullptr;
}

// Menu entries are scanned from the first to the last, so their order in a translation is free.
// Popup titles all have command 0, and there the text alone tells them apart.
const char* FindMenuTranslation(std::string_view language, int command, const char* source) {
    const Translation* t = FindTranslation(language);
    return t ? Find(t->menus, command, source, false) : nullptr;
}

}  // namespace velmora
