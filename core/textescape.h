#pragma once

// One field of a line of text output: escapes for what would break the line
// or reach a terminal as a control.

#include <string>
#include <string_view>

namespace velmora {

// `utf8` with a backslash as `\\`, TAB as `\t`, LF as `\n`, CR as `\r`, and
// every other C0 control, DEL and C1 control as `\xHH` of its code point.
std::string EscapeField(std::string_view utf8);

}  // namespace velmora
