#pragma once

// The host code space and its three coordinates: host code (IBM host
// double-byte code, first byte in bits 15..8), cell index in the display
// table, and list position (row, column 1..8) of the 8-column grid.

#include <cstdint>
#include <cstdio>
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

// The host codes a table file holds, in file order: the host space 0x4040,
// then first bytes 0x41..0x7F, each with second bytes 0x41..0xFE, two bytes
// (the PC code) each. The grid shows the first ones up to 0x72E9.
inline constexpr int kFileFirstByteMin = 0x41;
inline constexpr int kFileFirstByteMax = 0x7F;
inline constexpr int kFileSecondByteMin = 0x41;
inline constexpr int kFileSecondByteMax = 0xFE;
inline constexpr int kFileCodesPerFirstByte = kFileSecondByteMax - kFileSecondByteMin + 1;  // 190
inline constexpr int kLastFileHostCode = 0x7FFE;
inline constexpr int kFileHostCodeCount = 1 + (kFileFirstByteMax - kFileFirstByteMin + 1) * kFileCodesPerFirstByte;
inline constexpr int kFileHostCodeBytes = kFileHostCodeCount * 2;  // 23942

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

// A host or PC code as the command line, the lists and the messages write
// it: 4 upper-case hex digits.
inline std::string HostCodeText(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code) & 0xFFFF);
    return text;
}

// The host's user-defined area (its labels are drawn in red): 0x6941 up to
// the last host code of the file.
constexpr bool IsUserDefinedHostCode(int code) {
    return code >= kFirstUserDefinedHostCode && code <= kLastFileHostCode;
}

// The code a cell is shown and reported under: 0x4140 stands for the host space 0x4040.
constexpr int ShownHostCode(int code) { return code == kFirstHostCode ? kSpaceHostCode : code; }

// Whether `code` is a host code of the file: 0x4040, or first byte
// 0x41..0x7F with second byte 0x41..0xFE.
constexpr bool IsFileHostCode(int code) {
    const int first = code >> 8, second = code & 0xFF;
    return code == kSpaceHostCode || (first >= kFileFirstByteMin && first <= kFileFirstByteMax &&
                                      second >= kFileSecondByteMin && second <= kFileSecondByteMax);
}

// The position of a file host code in file order (0x4040 is 0); -1 for any other code.
constexpr int FileOrdinalOfHostCode(int code) {
    if (!IsFileHostCode(code)) return -1;
    if (code == kSpaceHostCode) return 0;
    return 1 + ((code >> 8) - kFileFirstByteMin) * kFileCodesPerFirstByte + ((code & 0xFF) - kFileSecondByteMin);
}

// The file host code at `ordinal` (0 is 0x4040); 0 outside 0..kFileHostCodeCount-1.
constexpr int FileHostCodeAt(int ordinal) {
    if (ordinal < 0 || ordinal >= kFileHostCodeCount) return 0;
    if (ordinal == 0) return kSpaceHostCode;
    const int n = ordinal - 1;
    return (kFileFirstByteMin + n / kFileCodesPerFirstByte) << 8 | (kFileSecondByteMin + n % kFileCodesPerFirstByte);
}

// The grid cell that shows file host code `code` (0x4040 shows in cell 0); -1
// for a code beyond the grid (0x72EA..0x7FFE) or no file host code.
constexpr int GridCellOfFileHostCode(int code) {
    if (!IsFileHostCode(code)) return -1;
    return CellOfHostCode(code);
}

// The host code of the file a grid cell shows; 0 for the display fillers
// (second byte 0x40 or 0xFF, the space cell aside) and outside the grid.
constexpr int FileHostCodeOfCell(int index) {
    const int code = ShownHostCode(IndexToHostCode(index));
    return IsFileHostCode(code) ? code : 0;
}

}  // namespace velmora
