#pragma once

// The kanji search's text rule: the Shift-JIS form of what the user typed,
// one double-byte character (2 bytes) or four hexadecimal digits of its code;
// and its messages. The scan itself is the one of core/search/cellsearch.h.

#include "core/codes/hexdigits.h"
#include "core/system/message.h"

#include <string>

#include <string_view>

namespace velmora {

// 2 bytes of anything, or 4 hexadecimal digits (either case).
bool IsValidSearchText(std::string_view text);

// The code a valid search text stands for: its 4 hex digits (-1 for bad
// digits), or its 2 bytes as one code; 0 for any other length.
int SearchValue(std::string_view text);

// Whether a code is ever searched for: not 0, and below 0xFCFB (so never the
// filler); a bad text's -1 is not.
bool IsSearchedValue(int value);

// The search key as the message shows it: the code's two bytes up to the first zero byte.
std::string SearchKey(int value);

// "Found at host code ...": PC code `value` found at host code `hostCode`.
Message KanjiFoundMessage(int value, int hostCode);

// "Not found", quoting `text` (UTF-8) as the user typed it.
Message KanjiNotFoundMessage(const std::string& text);

}  // namespace velmora
