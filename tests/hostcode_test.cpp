/*
 * Checks the arithmetic between three ways of naming a table cell: its index, its two-byte host
 * code, and its row and column in the list. Each first byte from 0x41 takes 192 cells, for second
 * bytes 0x40 to 0xFF, and the cells end at 0x72E9, index 9577. Worked values fix the limits and
 * the answers outside them, 0 for no code and -1 for no index. Loops over the cells then test that
 * the conversions undo each other.
 */
#include "core/codes/hostcode.h"

#include <gtest/gtest.h>

#include <climits>

namespace velmora {
namespace {

struct Pair {
    int in;
    int out;
};

// 9577 is 49 * 192 + 169, so the first byte is 0x41 + 49 = 0x72 and the second 0x40 + 169 = 0xE9.
TEST(HostCode, IndexToHostCodeWorkedValues) {
    const Pair cases[] = {{-1, 0},        {0, 0x4140},   {1, 0x4141},   {8, 0x4148},    {190, 0x41FE},  {191, 0x41FF},
                          {192, 0x4240},  {383, 0x42FF}, {384, 0x4340}, {9407, 0x71FF}, {9408, 0x7240}, {9576, 0x72E8},
                          {9577, 0x72E9}, {9578, 0},     {9583, 0},     {9600, 0},      {INT_MAX, 0},   {INT_MIN, 0}};
    for (const Pair& c : cases) EXPECT_EQ(IndexToHostCode(c.in), c.out) << "index " << c.in;
}

// Second bytes below 0x40 are not all refused here: 0x4200 gives 192, the same index as 0x4240.
// CellOfHostCode turns 0x4200 away.
TEST(HostCode, HostCodeToIndexWorkedValues) {
    const Pair cases[] = {{0x4040, -1},   {0x413F, -1},  {0x4140, 0},   {0x4141, 1},    {0x41FE, 190},  {0x41FF, 191},
                          {0x4200, 192},  {0x423F, 255}, {0x4240, 192}, {0x7200, 9408}, {0x7240, 9408}, {0x72E8, 9576},
                          {0x72E9, 9577}, {0x72EA, -1},  {0x72FF, -1},  {0, -1},        {INT_MIN, -1},  {INT_MAX, -1}};
    for (const Pair& c : cases) EXPECT_EQ(HostCodeToIndex(c.in), c.out) << std::hex << "code 0x" << c.in;
}

TEST(HostCode, CellOfHostCodeKnowsTheHostCodeSpace) {
    // The codes a user may name: 4040 is the cell of 4140; second bytes 40..FF of first bytes 41..72 up to 72E9.
    const Pair cases[] = {{0x4040, 0},    {0x4140, 0},  {0x4141, 1},   {0x41FF, 191}, {0x4240, 192}, {0x4542, 770},
                          {0x72E9, 9577}, {0x4502, -1}, {0x413F, -1},  {0x4200, -1},  {0x723F, -1},  {0x72EA, -1},
                          {0x72FF, -1},   {0x7341, -1}, {0x4041, -1},  {0x403F, -1},  {0x4000, -1},  {0x0000, -1},
                          {0xFFFF, -1},   {-1, -1},     {INT_MIN, -1}, {INT_MAX, -1}};
    for (const Pair& c : cases) {
        EXPECT_EQ(CellOfHostCode(c.in), c.out) << std::hex << "code 0x" << c.in;
        EXPECT_EQ(IsCellHostCode(c.in), c.out >= 0) << std::hex << "code 0x" << c.in;
    }
    // Every cell is named by the code it is shown under.
    for (int i = 0; i < kCellCount; ++i) ASSERT_EQ(CellOfHostCode(ShownHostCode(IndexToHostCode(i))), i);
}

// A row begins at index row * 8: row 23 begins at 184, which is 0x41F8.
TEST(HostCode, RowToHostCodeWorkedValues) {
    const Pair cases[] = {{-1, 0},        {0, 0x4140},    {1, 0x4148}, {23, 0x41F8}, {24, 0x4240}, {1176, 0x7240},
                          {1196, 0x72E0}, {1197, 0x72E8}, {1198, 0},   {INT_MAX, 0}, {INT_MIN, 0}};
    for (const Pair& c : cases) EXPECT_EQ(RowToHostCode(c.in), c.out) << "row " << c.in;
}

TEST(HostCode, EveryIndexRoundTrips) {
    for (int i = 0; i < kCellCount; ++i) {
        const int code = IndexToHostCode(i);
        // Keeps codes such as 0x4200, which share an index with another code, out of the results.
        ASSERT_GE(code & 0xFF, 0x40);
        ASSERT_EQ(HostCodeToIndex(code), i);
    }
}

// Eight cells to a row, columns counted from 1: index 20 is row 2, column 20 - 16 + 1 = 5.
TEST(HostCode, ListPositions) {
    struct Case {
        int index, row, column;
    };
    const Case cases[] = {{0, 0, 1}, {7, 0, 8}, {8, 1, 1}, {9577, 1197, 2}, {20, 2, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(IndexToRow(c.index), c.row);
        EXPECT_EQ(IndexToColumn(c.index), c.column);
        EXPECT_EQ(ListPositionToIndex(c.row, c.column), c.index);
    }
    // The last row holds 0x72E8, 0x72E9 and six cells with no host code.
    for (int i = 9578; i <= 9583; ++i) EXPECT_EQ(IndexToHostCode(i), 0);
}

// Sixteen bytes fill a row and a part row counts whole: 18 bytes need 2.
TEST(HostCode, RowCount) {
    const Pair cases[] = {{19156, 1198}, {0, 0}, {16, 1}, {18, 2}};
    for (const Pair& c : cases) EXPECT_EQ(RowCount(c.in), c.out) << c.in << " bytes";
    EXPECT_EQ(kDispTableSize, HostCodeToIndex(0x72E9) * 2 + 2);
}

// Both bytes must be high for a pair to be undefined: FC FB is, FC FA and FB FF are not.
TEST(HostCode, Definedness) {
    struct Case {
        int b0, b1;
        bool defined;
    };
    const Case cases[] = {{0xFC, 0xFB, false}, {0xFC, 0xFC, false}, {0xFD, 0xFB, false}, {0xFF, 0xFF, false},
                          {0xFC, 0xFA, true},  {0xFB, 0xFF, true},  {0x00, 0x00, true},  {0x81, 0x40, true}};
    for (const Case& c : cases) EXPECT_EQ(IsPcCodeDefined(c.b0, c.b1), c.defined) << std::hex << c.b0 << ' ' << c.b1;
}

}  // namespace
}  // namespace velmora
