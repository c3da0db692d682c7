#pragma once

// The language of the program's texts: Japanese, the language the string table
// and the menus are written in, or one of the translations of res/translations/.
// It is chosen once at start from the environment; LoadString and MenuText
// answer in it.

#include <functional>
#include <string_view>

namespace velmora {

// The language of the texts the tables hold.
inline constexpr std::string_view kSourceLanguage = "ja";

// Reads an environment variable: its value, or nullptr when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The language for the environment, as gettext chooses a catalogue: the locale
// of messages is the first set and non-empty one of LC_ALL, LC_MESSAGES and
// LANG. In the C or POSIX locale (also C.UTF-8, or nothing set) the texts are
// Japanese and LANGUAGE does not count. Otherwise the first entry of the
// colon-separated LANGUAGE that names Japanese or a translation wins, Japanese
// when none does; without LANGUAGE the locale's own language, Japanese when the
// program has no translation into it. "en_US.UTF-8", "en_GB" and "en" all name "en".
std::string_view ChooseLanguage(const EnvironmentReader& env);
// The same for the program's own environment.
std::string_view ChooseLanguage();

// Makes `language` the language of the texts ("ja", or a translation's name;
// anything else is Japanese). The program calls it once at start.
void SetLanguage(std::string_view language);
std::string_view CurrentLanguage();

// The translation of string `id` into `language` when that translation holds
// one for `source`, the text the string table has now; nullptr otherwise.
const char* FindStringTranslation(std::string_view language, int id, const char* source);
// The same for the text `source` of a menu entry of command `command` (0: a popup title).
const char* FindMenuTranslation(std::string_view language, int command, const char* source);

}  // namespace velmora
