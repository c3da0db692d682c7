/*
 * Turns four typed hex digits into a cell index, checking the form of the text before the range of
 * the code, so that each failure gets its own message.
 */
#include "core/gotohostcode.h"

#include "core/hostcode.h"
#include "core/kanjisearch.h"
#include "res/strings.h"

namespace velmora {

bool IsHostCodeOfCell(int code) {
    if (code == kSpaceHostCode) return true;
    // A code within the range still names no cell when its low byte is under 0x40.
    return code >= kFirstHostCode && code <= kLastHostCode && (code & 0xFF) >= 0x40;
}

GoToTarget ParseGoToText(std::string_view text) {
    GoToTarget target;
    const int code = text.size() == 4 ? HexToInt(text) : -1;
    if (code < 0) {
        target.error = Message(IDS_GOTO_TEXT_BAD);
    } else if (!IsHostCodeOfCell(code)) {
        target.error = Message(IDS_GOTO_OUTSIDE, {std::string(text)});
    } else {
        target.index = HostCodeToIndex(code == kSpaceHostCode ? kFirstHostCode : code);
    }
    return target;
}

}  // namespace velmora
