#pragma once

// PC codes as a user enters them for a cell: 4 hex digits or one character,
// and whether a code is one a cell may hold (a CP932 double-byte code, or
// FCFC for undefined).

#include "core/system/message.h"

#include <optional>
#include <string_view>
#include <variant>

namespace velmora {

// What a cell is made undefined with.
inline constexpr int kUndefinedPcCode = 0xFCFC;

// Why `pc` may not be put in a cell (it is no CP932 double-byte code: its
// first or second byte is out of range, or CP932 has no character there);
// nothing for a valid code or kUndefinedPcCode.
std::optional<Message> PcCodeProblem(int pc);

// The PC code a cell editor's text names: 4 hex digits, or one character
// converted through the CP932 codec (a character CP932 has only as a single
// byte names no cell code). The message when it names none, or names a code
// PcCodeProblem refuses.
std::variant<int, Message> ParsePcCodeEntry(std::string_view text);

// One HOST=PC of `--set`: the file host code and the PC code (4 hex digits
// each, PC as PcCodeProblem allows), or the message saying what is wrong.
struct CellAssignment {
    int hostCode = 0;
    int pc = 0;
};
std::variant<CellAssignment, Message> ParseCellAssignment(std::string_view text);

}  // namespace velmora
