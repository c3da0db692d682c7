#pragma once

// Finding the host code at which the table carries a PC character. The
// search text is the Shift-JIS form of what the user typed: one double-byte
// character (2 bytes) or four hexadecimal digits of its code.

#include "core/hostcodetable.h"
#include "core/message.h"

#include <string_view>

namespace velmora {

// 2 bytes of anything, or 4 hexadecimal digits (either case).
bool IsValidSearchText(std::string_view text);

// The value of 4 hexadecimal digits; -1 when a byte is not one; 0 for any other length.
int HexToInt(std::string_view text);

struct KanjiSearchResult {
    int index = -1;  // the first cell holding the code, or -1
    int value = 0;   // the code searched for (-1 for bad digits)
};

// The code a valid search text stands for: its 4 hex digits (-1 for bad
// digits), or its 2 bytes as one code; 0 for any other length.
int SearchValue(std::string_view text);

// Whether a code is ever searched for: not 0, and below 0xFCFB (so never the
// filler); a bad text's -1 is not.
bool IsSearchedValue(int value);

// Scans `table` (`size` bytes, 2 per cell) for the first cell holding the code
// of `text`. The value 0 and values from 0xFCFB up are never searched.
KanjiSearchResult FindKanji(const std::uint8_t* table, int size, std::string_view text);

// The search key as the message shows it: the code's two bytes up to the first zero byte.
std::string SearchKey(int value);

// "Found at host code ..." for a search that found `result.index`; the cell
// of 0x4140 is named 4040.
Message KanjiFoundMessage(const KanjiSearchResult& result);

// "Not found", quoting `text` (UTF-8) as the user typed it.
Message KanjiNotFoundMessage(const std::string& text);

}  // namespace velmora
