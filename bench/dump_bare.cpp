// The bare baseline of bench/dump_start_bench.sh: the lines `velmora --dump
// TABLE` prints, by plain C++ and iconv alone (none of the project's code).
//   HOST<TAB>PC<TAB>CHAR for each of the 9578 grid cells, in grid order.
// Cell i shows host code (0x41 + i / 192, 0x40 + i % 192), cell 0 the host
// space 4040. Its PC code is the file's two bytes for that host code; second
// bytes 0x40 and 0xFF hold no host code of the file and show the filler FCFB;
// bytes past the file's end are zero. CHAR is the PC code decoded as CP932
// (its bytes up to the first zero byte; nothing for the undefined codes
// FCFB..FFFF or what does not decode), controls and the backslash escaped.
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TABLE\n", argv[0]);
        return 2;
    }
    std::string file(24000, '\0');
    std::ifstream in(argv[1], std::ios::binary);
    in.read(file.data(), static_cast<std::streamsize>(file.size()));
    if (in.bad() || in.gcount() == 0) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    file.resize(static_cast<std::size_t>(in.gcount()));
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 1;
    auto byteAt = [&file](std::size_t at) { return at < file.size() ? static_cast<unsigned char>(file[at]) : 0u; };

    std::string out;
    for (int i = 0; i < 9578; ++i) {
        const unsigned first = 0x41 + i / 192, second = 0x40 + i % 192;
        unsigned lead = 0xFC, trail = 0xFB;
        if (i == 0 || (second != 0x40 && second != 0xFF)) {
            const std::size_t at = i == 0 ? 0 : 2 * (1 + (first - 0x41) * 190 + (second - 0x41));
            lead = byteAt(at);
            trail = byteAt(at + 1);
        }
        char head[16];
        std::snprintf(head, sizeof head, "%04X\t%02X%02X\t", i == 0 ? 0x4040 : first << 8 | second, lead, trail);
        out += head;

        char sjis[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::size_t sjisLength = lead == 0 ? 0 : trail == 0 ? 1 : 2;
        if (lead >= 0xFC && trail >= 0xFB) sjisLength = 0;
        char utf8[16];
        char* src = sjis;
        char* dst = utf8;
        std::size_t dstLeft = sizeof utf8;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (sjisLength == 0 || iconv(cd, &src, &sjisLength, &dst, &dstLeft) == static_cast<std::size_t>(-1)) dst = utf8;
        for (const char* p = utf8; p < dst; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            // The controls: U+0000..U+001F, U+007F, and U+0080..U+009F, which are C2 80..C2 9F.
            const bool c1 = c == 0xC2 && p + 1 < dst && static_cast<unsigned char>(p[1]) <= 0x9F;
            const unsigned code = c1 ? static_cast<unsigned char>(*++p) : c;
            if (code == '\\') {
                out += "\\\\";
            } else if (code == '\t') {
                out += "\\t";
            } else if (code == '\n') {
                out += "\\n";
            } else if (code == '\r') {
                out += "\\r";
            } else if (c1 || code < 0x20 || code == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", code);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
        out += '\n';
    }
    iconv_close(cd);
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
