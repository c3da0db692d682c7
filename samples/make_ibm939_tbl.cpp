// Writes a 24000-byte host code table that maps the IBM-939 host double-byte
// codes to CP932 as ICU converts them (ibm-939, then windows-932 with its
// fallbacks; Java's IBM939 and windows-31j agree on every code): the program's
// own standard mapping (core/review/standardmapping.h), which a comparison uses too.
//
// Layout: the PC code of the host space 0x4040 at offset 0, then for each host
// first byte 0x41..0x7F a block of 190 PC codes for the second bytes
// 0x41..0xFE (23942 bytes in all). A host code the conversion does not map to
// exactly one double-byte CP932 code gets 0xFC 0xFC, as do the 58 bytes after
// the last block.
//
// Usage: make_ibm939_tbl OUT

#include "core/review/standardmapping.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    const std::string table = velmora::BuildStandardTblFile();
    if (table.empty()) {
        std::fprintf(stderr, "%s: the system's ICU has no ibm-939 or windows-932 converter\n", argv[0]);
        return 1;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(table.data(), 1, table.size(), f) != table.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
