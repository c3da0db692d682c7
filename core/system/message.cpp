/*
 * Turns a message's string id and arguments into text by a small printf-like formatter. Arguments
 * are taken in order by the plain conversions or picked by number, and a missing one prints as
 * nothing or zero instead of failing. A separate helper reduces the line breaks of a finished text
 * to single newlines.
 */
#include "core/system/message.h"

#include "res/strings.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace velmora {
namespace {

std::string ArgAsText(const MsgArg* arg) {
    if (!arg) return {};
    if (const auto* s = std::get_if<std::string>(arg)) return *s;
    return std::to_string(std::get<long long>(*arg));
}

long long ArgAsNumber(const MsgArg* arg) {
    if (!arg) return 0;
    if (const auto* n = std::get_if<long long>(arg)) return *n;
    return 0;
}

void AppendPadded(std::string& out, const std::string& field, std::size_t width, bool left, char fill) {
    const std::size_t pad = field.size() < width ? width - field.size() : 0;
    if (left) {
        out += field;
        out.append(pad, ' ');
        return;
    }
    // Zeros go between the sign and the digits: -42 in "%05d" gives "-0042", not "00-42".
    if (fill == '0' && !field.empty() && field[0] == '-') {
        out += '-';
        out.append(pad, '0');
        out.append(field, 1);
        return;
    }
    out.append(pad, fill);
    out += field;
}

}  // namespace

std::string FormatText(std::string_view format, const std::vector<MsgArg>& args) {
    std::string out;
    out.reserve(format.size() + 32);
    std::size_t next = 0;  // next sequential argument
    // Steps to the next argument, or gives null once they run out without moving further.
    auto take = [&]() -> const MsgArg* { return next < args.size() ? &args[next++] : nullptr; };

    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const std::size_t start = i;
        ++i;
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        // "%1".."%9" not followed by a conversion letter: the n-th argument.
        if (format[i] >= '1' && format[i] <= '9' &&
            (i + 1 == format.size() || std::string_view("sdxX").find(format[i + 1]) == std::string_view::npos)) {
            // Picking by number leaves the sequential position alone, so "%1 %s" prints the first
            // argument twice.
            const std::size_t n = static_cast<std::size_t>(format[i] - '1');
            out += ArgAsText(n < args.size() ? &args[n] : nullptr);
            continue;
        }
        bool left = false;
        char fill = ' ';
        for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) {
            if (format[i] == '-')
                left = true;
            else
                fill = '0';
        }
        std::size_t width = 0;
        // The cap is applied at each digit, so a long run of digits can neither overflow nor ask
        // for huge padding.
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
            width = std::min<std::size_t>(width * 10 + static_cast<std::size_t>(format[i] - '0'), 1024);
        // The text ended before a conversion letter, so everything from the percent sign on is
        // kept as written.
        if (i == format.size()) {
            out.append(format.substr(start));
            break;
        }
        switch (format[i]) {
            case 's': AppendPadded(out, ArgAsText(take()), width, left, ' '); break;
            case 'd': AppendPadded(out, std::to_string(ArgAsNumber(take())), width, left, fill); break;
            case 'X':
            case 'x': {
                char buf[32];
                // An int argument prints as the 32-bit pattern printf would give it.
                const long long n = ArgAsNumber(take());
                // So -1 prints as FFFFFFFF rather than sixteen F digits, while 4294967296, outside
                // the int range, prints whole as 100000000.
                const auto value = (n >= INT_MIN && n <= INT_MAX)
                                       ? static_cast<unsigned long long>(static_cast<unsigned>(n))
                                       : static_cast<unsigned long long>(n);
                std::snprintf(buf, sizeof buf, format[i] == 'X' ? "%llX" : "%llx", value);
                AppendPadded(out, buf, width, left, fill);
                break;
            }
            default:  // not a conversion of ours: keep it as written
                // No argument is taken here, so the conversions that follow still get theirs.
                out.append(format.substr(start, i - start + 1));
                break;
        }
    }
    return out;
}

std::string FormatMessageText(const Message& message) {
    const char* text = LoadString(message.id);
    std::string out = text ? FormatText(text, message.args) : std::string{};
    // The detail is appended as it is, never formatted, so a percent sign in a loader's or
    // system's text stays literal.
    if (!message.detail.empty()) out += "\r\n" + message.detail;
    return out;
}

// A carriage return becomes a newline and swallows a newline right after it: "a\r\nb\rc" gives
// "a\nb\nc".
std::string ToDisplayLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace velmora
