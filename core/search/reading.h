#pragma once

// The readings of the character in a cell, for the reading command.

#include "core/system/message.h"
#include "core/table/cellcontent.h"
#include "core/table/hostcodetable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Gives the readings of a character: on readings (katakana), then kun
// readings (hiragana), each in a stable order; empty when none are known.
class ReverseConverter {
public:
    virtual ~ReverseConverter() = default;
    // `cellString`: the character in Shift-JIS. Readings come back in UTF-8.
    virtual std::vector<std::string> ReverseConvert(std::string_view cellString) = 0;
    // The same readings, in the same order, of the character of PC code
    // `pcCode` (lead << 8 | trail; its string is PcCodeString's), put in `out`
    // in place of what it held, each valid until the next call: a converter
    // that holds them overrides this to copy none and to find them by the code.
    virtual void ReadingsOfPcCode(int pcCode, std::vector<std::string_view>& out);

private:
    std::vector<std::string> m_held;  // what ReadingsOfPcCode's views point at
};

// Readings are added, each as 「reading」, until the text first grows past
// this many bytes of Shift-JIS; the one that crosses it is kept whole.
inline constexpr std::size_t kMaxReadingBytes = 255;

// The reading message for cell `index` of `table`, or nothing (silently)
// when there is no cell, it is undefined, its string is empty, or it lies in
// the host's user-defined area.
std::optional<Message> ReadingMessage(int index, const HostCodeTable& table, ReverseConverter& converter);

}  // namespace velmora
