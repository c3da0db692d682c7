#pragma once

// The readings of the character in a cell, for the reading command.

#include "core/cellcontent.h"
#include "core/hostcodetable.h"
#include "core/message.h"

#include <functional>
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
    // The same readings, in the same order, each handed to `visit` (valid for
    // that call only): a converter that holds them overrides this to copy none.
    virtual void VisitReadings(std::string_view cellString, const std::function<void(std::string_view)>& visit) {
        for (const std::string& reading : ReverseConvert(cellString)) visit(reading);
    }
};

// Readings are added, each as 「reading」, until the text first grows past
// this many bytes of Shift-JIS; the one that crosses it is kept whole.
inline constexpr std::size_t kMaxReadingBytes = 255;

struct CellContent;

// Whether a cell's character is looked up for readings: a defined cell with a
// character, outside the host's user-defined area.
bool CellHasReadings(const CellContent& cell);

// The reading message for cell `index` of `table`, or nothing (silently)
// when there is no cell, it is undefined, its string is empty, or it lies in
// the host's user-defined area.
std::optional<Message> ReadingMessage(int index, const HostCodeTable& table, ReverseConverter& converter);

}  // namespace velmora
