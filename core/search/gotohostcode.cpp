#include "core/search/gotohostcode.h"

#include "core/codes/hexdigits.h"
#include "core/codes/hostcode.h"
#include "res/strings.h"

namespace velmora {

GoToTarget ParseGoToText(std::string_view text) {
    GoToTarget target;
    const int code = text.size() == 4 ? HexToInt(text) : -1;
    if (code < 0) {
        target.error = Message(IDS_GOTO_TEXT_BAD);
    } else if (const int index = CellOfHostCode(code); index >= 0) {
        target.index = index;
        target.hostCode = ShownHostCode(code);
    } else if (IsFileHostCode(code)) {
        target.hostCode = code;
    } else {
        target.error = Message(IDS_GOTO_OUTSIDE, {std::string(text)});
    }
    return target;
}

}  // namespace velmora
