#pragma once

// The host code space and its three coordinates: host code (IBM host
// double-byte code, first byte in bits 15..8), cell index in the display
// table, and list position (row, column 1..8) of the 8-column grid.

#include <cstdint>
#include <string>

namespace velmora {

inline constexpr int kFirstHostCode = 0x4140;  // stands for the host space 0x4040
inline constexpr int kLastHostCode = 0x72E9;
inline constexpr int kSpaceHostCode = 0x4040;
inline constexpr int kCellsPerFirstByte = 192;  // second bytes 0x40..0xFF
inline constexpr int kCellCount = 9578;         // 0x4140..0x72E9
inline constexpr int kDispTableSize = kCellCount * 2;
inline constexpr int kCellsPerRow = 8;
inline constexpr int kRowsPerFirstByte = kCellsPerFirstByte / kCellsPerRow;
inline constexpr int kFirstUserDefinedHostCode = 0x6941;  // the host's own characters

// Cell index of a host code; -1 outside 0x4140..0x72E9. The second byte is
// not checked: a byte below 0x40 lands on the cell of that byte + 0x40.
constexpr int HostCodeToIndex(int code) {
    if (code < kFirstHostCode || code > kLastHostCode) return -1;
    const int d = code - kFirstHostCode;
    return (d / 256) * kCellsPerFirstByte + d % 256;
}

// Whether a host code, as a user names it, has a cell: the host space 0x4040
// (shown for the cell of 0x4140), or a code from 0x4140 to 0x72E9 whose second
// byte is 0x40 or above. Unlike HostCodeToIndex, 0x4502 has none.
constexpr bool IsCellHostCode(int code) {
    return code == kSpaceHostCode || (code >= kFirstHostCode && code <= kLastHostCode && (code & 0xFF) >= 0x40);
}

// The cell index of a host code as a user names it (0x4040 names cell 0); -1
// where IsCellHostCode is false.
constexpr int CellOfHostCode(int code) {
    if (!IsCellHostCode(code)) return -1;
    return HostCodeToIndex(code == kSpaceHostCode ? kFirstHostCode : code);
}

// Host code of a cell index; 0 for an index outside 0..9577.
constexpr int IndexToHostCode(int index) {
    if (index < 0 || index >= kCellCount) return 0;
    return kFirstHostCode + (index / kCellsPerFirstByte) * 256 + index % kCellsPerFirstByte;
}

// Host code of a list row's first cell; 0 for a negative row or one past the table.
constexpr int RowToHostCode(int row) {
    if (row < 0 || row > (kCellCount - 1) / kCellsPerRow) return 0;
    return IndexToHostCode(row * kCellsPerRow);
}

constexpr int IndexToRow(int index) { return index / kCellsPerRow; }
constexpr int IndexToColumn(int index) { return index % kCellsPerRow + 1; }
constexpr int ListPositionToIndex(int row, int column) { return row * kCellsPerRow + column - 1; }

// Rows of a display table of `bytes` bytes: its cells divided by 8, rounded up.
constexpr int RowCount(int bytes) { return (bytes / 2 + kCellsPerRow - 1) / kCellsPerRow; }

// The one definedness rule: undefined exactly when b0 >= 0xFC and b1 >= 0xFB.
constexpr bool IsPcCodeDefined(std::uint8_t b0, std::uint8_t b1) { return b0 < 0xFC || b1 < 0xFB; }

// A PC code as text: its bytes up to the first zero byte (0, 1 or 2 bytes of Shift-JIS).
inline std::string PcCodeString(std::uint8_t b0, std::uint8_t b1) {
    if (b0 == 0) return {};
    if (b1 == 0) return std::string(1, static_cast<char>(b0));
    return {static_cast<char>(b0), static_cast<char>(b1)};
}

// The host's user-defined area, whose labels are drawn in red.
constexpr bool IsUserDefinedHostCode(int code) { return code >= kFirstUserDefinedHostCode && code <= kLastHostCode; }

// The code a cell is shown and reported under: 0x4140 stands for the host space 0x4040.
constexpr int ShownHostCode(int code) { return code == kFirstHostCode ? kSpaceHostCode : code; }

}  // namespace velmora
