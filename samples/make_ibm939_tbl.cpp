// Writes a 24000-byte host code table that maps the IBM-939 host double-byte
// codes to CP932 the way the system's iconv converts them.
//
// Layout: the PC code of the host space 0x4040 at offset 0, then for each host
// first byte from 0x41 on a block of 190 PC codes for the second bytes
// 0x41..0xFE. A host code that iconv cannot convert to exactly one double-byte
// CP932 code gets 0xFC 0xFC, as do the 58 bytes after the last whole block.
//
// Usage: make_ibm939_tbl OUT

#include <iconv.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 24000;

bool Convert(iconv_t cd, int host, unsigned char out[2]) {
    // Shift out, the two bytes, shift in: one double-byte character in EBCDIC.
    char in[4] = {0x0E, char(host >> 8), char(host & 0xFF), 0x0F};
    char buf[8];
    char* src = in;
    char* dst = buf;
    std::size_t srcLeft = sizeof in, dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    if (dst - buf != 2) return false;
    out[0] = static_cast<unsigned char>(buf[0]);
    out[1] = static_cast<unsigned char>(buf[1]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    iconv_t cd = iconv_open("CP932", "IBM939");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open IBM939 -> CP932");
        return 1;
    }
    std::vector<unsigned char> table(kSize, 0xFC);
    table[0] = 0x81;  // the host space 0x4040 is the PC space 0x8140
    table[1] = 0x40;
    for (int first = 0x41;; ++first) {
        const int block = 2 + 380 * (first - 0x41);
        if (block + 380 > kSize) break;
        for (int second = 0x41; second <= 0xFE; ++second) {
            unsigned char pc[2];
            if (Convert(cd, first << 8 | second, pc)) {
                table[block + 2 * (second - 0x41)] = pc[0];
                table[block + 2 * (second - 0x41) + 1] = pc[1];
            }
        }
    }
    iconv_close(cd);

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(table.data(), 1, table.size(), f) != table.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
