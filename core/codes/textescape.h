#pragma once

// Text made safe for one field of a line of output: nothing in it can end
// the line, split the field or reach a terminal as a control.

#include <string>
#include <string_view>

namespace velmora {

// `utf8` with a backslash as "\\", TAB as "\t", LF as "\n", CR as "\r", and
// every other C0 control, DEL and C1 control (U+0080..U+009F) as "\xHH" of
// its code point (upper-case digits). A byte that does not belong to a
// well-formed UTF-8 character is written "\xHH" of its value. Everything
// else stays as it is.
std::string EscapeField(std::string_view utf8);

// EscapeField's text of `utf8` put at the end of `out`.
void AppendEscapedField(std::string& out, std::string_view utf8);

// Whether EscapeField changes nothing in `utf8` but its backslashes: no
// control, no byte outside a well-formed UTF-8 character (a field written
// escaped already, as a TSV export's, shows as it is).
bool IsPlainField(std::string_view utf8);

}  // namespace velmora
