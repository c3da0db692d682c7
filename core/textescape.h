#pragma once

// One field of a tab-separated output line, made safe to print.

#include <string>
#include <string_view>

namespace velmora {

// `utf8` with a backslash as "\\", TAB as "\t", LF as "\n", CR as "\r" and
// every other C0 control, DEL and C1 control as "\xHH".
std::string EscapeField(std::string_view utf8);

}  // namespace velmora
