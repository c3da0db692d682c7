#pragma once

// The translations of the string table and the menus, one per language, made
// at build time from res/translations/LANG.po (see CONTRIBUTING.md,
// "Translations"). The Japanese texts of res/strings.cpp and res/menus.cpp are
// the source: a translation counts only while its source is the text the
// table holds now.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace velmora {

// One translated text: a string id (IDS_...) or a menu command (ID_..., 0 for
// a popup title), the Japanese text it translates, and its translation.
struct TranslatedText {
    int id;
    const char* source;
    const char* text;
};

struct Translation {
    const char* language;                     // "en", as the .po file is named
    std::span<const TranslatedText> strings;  // sorted by id
    std::span<const TranslatedText> menus;
};

// Every translation the program carries (the generated res/translations.cpp).
std::span<const Translation> Translations();

// `texts` sorted by id: the generated tables are written in the .po file's order.
template <std::size_t N>
constexpr std::array<TranslatedText, N> SortedById(std::array<TranslatedText, N> texts) {
    std::sort(texts.begin(), texts.end(), [](const TranslatedText& a, const TranslatedText& b) { return a.id < b.id; });
    return texts;
}

}  // namespace velmora
