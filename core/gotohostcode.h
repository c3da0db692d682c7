#pragma once

// Going to a host code: the cell that 4 hex digits of host code name.

#include "core/message.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct GoToTarget {
    int index = -1;                // the cell, when the text names one
    std::optional<Message> error;  // otherwise what is wrong with it
};

// The cell `text` names: exactly 4 hex digits (either case) of a cell's host
// code, 4040 naming the first cell. Other texts are malformed (3600); a code
// of no cell is outside the table (3601, quoting the text).
GoToTarget ParseGoToText(std::string_view text);

}  // namespace velmora
