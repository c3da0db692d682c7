/*
 * Resolves typed host code text to a grid cell, a code beyond the grid or an error, and words the
 * answer for a cell beyond the grid.
 */
#include "core/search/gotohostcode.h"

#include "core/codes/hexdigits.h"
#include "core/codes/hostcode.h"
#include "res/strings.h"

namespace velmora {

GoToTarget ParseGoToText(std::string_view text) {
    GoToTarget target;
    const int code = text.size() == 4 ? HexToInt(text) : -1;
    // A wrong length and bad digits both arrive as -1 and share one message.
    if (code < 0) {
        target.error = Message(IDS_GOTO_TEXT_BAD);
    } else if (const int index = CellOfHostCode(code); index >= 0) {
        target.index = index;
        target.hostCode = ShownHostCode(code);
    } else if (IsFileHostCode(code)) {
        // The index stays -1 with no error set, which is what IsBeyondGrid tests: 72EA ends here.
        target.hostCode = code;
    } else {
        target.error = Message(IDS_GOTO_OUTSIDE, {std::string(text)});
    }
    return target;
}

Message BeyondGridMessage(const CellContent& cell) {
    const std::string host = HostCodeText(cell.ShownHostCode());
    // Each test guards the fields used after it, so the label is quoted only for a defined cell
    // and the glyphs only when there are some.
    if (!cell.IsDefined()) return Message(IDS_GOTO_BEYOND_GRID_UNDEFINED, {host}, MsgIcon::Information);
    if (!cell.HasGlyph()) return Message(IDS_GOTO_BEYOND_GRID_NO_GLYPH, {host, cell.pcLabel}, MsgIcon::Information);
    return Message(IDS_GOTO_BEYOND_GRID, {host, cell.pcLabel, cell.glyphs}, MsgIcon::Information);
}

}  // namespace velmora
