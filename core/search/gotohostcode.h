#pragma once

// Going to a host code: the cell that 4 hex digits of host code name.

#include "core/system/message.h"
#include "core/table/cellcontent.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct GoToTarget {
    int index = -1;                // the grid cell, when the text names one
    int hostCode = 0;              // the host code named (a grid cell's, or one of the file beyond the grid)
    std::optional<Message> error;  // otherwise what is wrong with it

    bool IsBeyondGrid() const { return !error && index < 0; }
};

// What `text` names: exactly 4 hex digits (either case) of a cell's host
// code, 4040 naming the first cell, or of a host code of the file beyond the
// grid (0x72EA..0x7FFE, second byte 0x41..0xFE). Other texts are malformed
// (3600); a code that is neither is outside the table (3601, quoting the text).
GoToTarget ParseGoToText(std::string_view text);

// What a go-to says of `cell`, a host code of the file beyond the grid (a
// defined or an undefined one): its host code, its PC code and the characters
// the cell's answer draws; the parentheses of the character are left out
// where the answer draws none (a private-use character without the site's
// font, a character no face has).
Message BeyondGridMessage(const CellContent& cell);

}  // namespace velmora
