#pragma once

// Messages for the user: a string-table number, its arguments and an icon.
// The core only builds them; a MessageSink decides how they are shown
// (a message box in the window program, stderr on the command line).

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

using MsgArg = std::variant<long long, std::string>;  // strings are UTF-8

enum class MsgIcon { Warning, Information };

struct Message {
    Message(int id_, std::vector<MsgArg> args_ = {}, MsgIcon icon_ = MsgIcon::Warning)
        : id(id_), args(std::move(args_)), icon(icon_) {}

    int id;
    std::vector<MsgArg> args;
    MsgIcon icon;
    std::string detail;  // why it happened, shown on a line of its own after the text; may be empty
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const Message& message) = 0;
};

// printf-style formatting of the conversions the string table uses:
// %s, %d, %X/%x with optional '-', '0' flags and a width (so "%4X" pads with
// spaces to 4), %% and the positional %1..%9 (each the n-th argument as text).
// A missing argument formats as nothing; a string given to %d as 0.
std::string FormatText(std::string_view format, const std::vector<MsgArg>& args);

// The message's text: its string from the table, formatted with its
// arguments, then its detail (if any) after a line break; line breaks stay as
// the table has them ("\r\n").
std::string FormatMessageText(const Message& message);

// `text` with every "\r\n" (and lone '\r') as '\n', as screens and terminals want it.
std::string ToDisplayLineBreaks(std::string_view text);

}  // namespace velmora
