#pragma once

// Going to a host code: the cell that 4 hex digits of host code name.

#include "core/message.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Whether `code` is the host code of a cell of the display table: first byte
// 0x41..0x72 with a second byte 0x40..0xFF, up to 0x72E9; or 0x4040, the host
// space, which is the cell of 0x4140.
bool IsHostCodeOfCell(int code);

struct GoToTarget {
    int index = -1;                // the cell, when the text names one
    std::optional<Message> error;  // otherwise what is wrong with it
};

// The cell `text` names: exactly 4 hex digits (either case) of a cell's host
// code, 4040 naming the first cell. Other texts are malformed (3600); a code
// of no cell is outside the table (3601, quoting the text).
GoToTarget ParseGoToText(std::string_view text);

}  // namespace velmora
