// The bare baseline of the data commands in bench/speed_report.sh: what
// `velmora --dump`, `--find-all` and `--diff` print, by plain C++, iconv and
// OpenSSL alone (none of the project's code), after the same reading of the
// table: each file read whole, once, and hashed with OpenSSL's SHA-256 (the
// program names every table it loads by its digest).
//   velmora_data_bare --dump TABLE
//   velmora_data_bare --find-all TEXT TABLE   (TEXT one character: the cells of its PC code)
//   velmora_data_bare --diff OTHER TABLE
//   velmora_data_bare --check TABLE
//   velmora_data_bare --read TABLE         (the reading alone: prints nothing)
//   velmora_data_bare --copy TABLE OUT     (and the bytes written to OUT, hashed
//                                           again, as a safe save writes: synced)
// The lines: as bench/dump_bare.cpp describes them for --dump; --find-all
// the same line for each host code of the file (4040, 4141..7FFE) whose PC
// code is TEXT's; --diff HOST<TAB>KIND<TAB>PC<TAB>CHAR<TAB>OTHER PC<TAB>OTHER
// CHAR for each host code of the file whose PC code differs, KIND changed,
// added or removed (defined only in TABLE, only in OTHER); --check
// HOST<TAB>KIND<TAB>PC<TAB>CHAR<TAB>DETAIL for each defined host code whose PC
// code another one has too (duplicate), that is no CP932 double-byte
// character (undecodable: the bare program knows no detail for it) or that is
// in one user-defined area but not the other (user-area), with the
// program's Japanese details.
#include <fcntl.h>
#include <iconv.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kFileHostCodes = 1 + 63 * 190;  // 4040, then 4141..7FFE

// The whole file, read once and hashed a piece at a time as it comes in (each
// piece still in the cache); empty when it cannot be read.
std::string ReadAndHash(const char* path) {
    std::string bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    EVP_MD_CTX* sha = EVP_MD_CTX_new();
    EVP_DigestInit_ex(sha, EVP_sha256(), nullptr);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, std::min<std::size_t>(bytes.size() - got, 1 << 20));
        if (n <= 0) break;
        EVP_DigestUpdate(sha, bytes.data() + got, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(sha, digest, &length);
    EVP_MD_CTX_free(sha);
    if (length != 32) bytes.clear();
    return bytes;
}

struct Table {
    std::string bytes;
    unsigned Byte(std::size_t at) const { return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u; }
    // The PC code of file host code `ordinal` (0 the host space).
    unsigned Lead(int ordinal) const { return Byte(2 * static_cast<std::size_t>(ordinal)); }
    unsigned Trail(int ordinal) const { return Byte(2 * static_cast<std::size_t>(ordinal) + 1); }
};

unsigned HostCodeAt(int ordinal) {
    return ordinal == 0 ? 0x4040 : (0x41 + (ordinal - 1) / 190) << 8 | (0x41 + (ordinal - 1) % 190);
}

bool Defined(unsigned lead, unsigned trail) { return lead < 0xFC || trail < 0xFB; }

iconv_t g_cd;

// The program's details of a user-area finding, as UTF-8 escapes.
const std::string kHostUserAreaDetail =
    "\xEF\xBE\x8E\xEF\xBD\xBD\xEF\xBE\x84\xE3\x81\xAE\xE5\xA4\x96\xE5\xAD\x97\xE5\x9F\x9F\xEF\xBC\x88"
    "6941\xEF\xBD\x9E"
    "7FFE\xEF\xBC\x89\xE3\x81\x8CPC\xE3\x81\xAE\xE5\xA4\x96\xE5\xAD\x97\xE5\x9F\x9F\xEF\xBC\x88"
    "F040\xEF\xBD\x9E"
    "F9FC\xEF\xBC\x89\xE5\xA4\x96\xE3\x81\xAB\xE5\xAF\xBE\xE5\xBF\x9C\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE"
    "\xE3\x81\x99";
const std::string kPcUserAreaDetail =
    "PC\xE3\x81\xAE\xE5\xA4\x96\xE5\xAD\x97\xE5\x9F\x9F\xEF\xBC\x88"
    "F040\xEF\xBD\x9E"
    "F9FC\xEF\xBC\x89\xE3\x81\x8C\xEF\xBE\x8E\xEF\xBD\xBD\xEF\xBE\x84\xE3\x81\xAE\xE5\xA4\x96\xE5\xAD\x97\xE5\x9F\x9F"
    "\xEF\xBC\x88"
    "6941\xEF\xBD\x9E"
    "7FFE\xEF\xBC\x89\xE5\xA4\x96\xE3\x81\xAB\xE5\xAF\xBE\xE5\xBF\x9C\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE"
    "\xE3\x81\x99";

// The character of a PC code, escaped, at the end of `out`.
void AppendChar(std::string& out, unsigned lead, unsigned trail) {
    char sjis[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    std::size_t sjisLength = lead == 0 ? 0 : trail == 0 ? 1 : 2;
    if (!Defined(lead, trail)) sjisLength = 0;
    char utf8[16];
    char* src = sjis;
    char* dst = utf8;
    std::size_t dstLeft = sizeof utf8;
    iconv(g_cd, nullptr, nullptr, nullptr, nullptr);
    if (sjisLength == 0 || iconv(g_cd, &src, &sjisLength, &dst, &dstLeft) == static_cast<std::size_t>(-1)) dst = utf8;
    for (const char* p = utf8; p < dst; ++p) {
        const auto c = static_cast<unsigned char>(*p);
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
}

void AppendCodes(std::string& out, unsigned host, unsigned lead, unsigned trail) {
    char head[16];
    std::snprintf(head, sizeof head, "%04X\t%02X%02X\t", host, lead, trail);
    out += head;
}

void Dump(const Table& table, std::string& out) {
    for (int i = 0; i < 9578; ++i) {
        const unsigned first = 0x41 + i / 192, second = 0x40 + i % 192;
        unsigned lead = 0xFC, trail = 0xFB;
        if (i == 0 || (second != 0x40 && second != 0xFF)) {
            const int ordinal = i == 0 ? 0 : 1 + static_cast<int>((first - 0x41) * 190 + (second - 0x41));
            lead = table.Lead(ordinal);
            trail = table.Trail(ordinal);
        }
        AppendCodes(out, i == 0 ? 0x4040 : first << 8 | second, lead, trail);
        AppendChar(out, lead, trail);
        out += '\n';
    }
}

bool FindAll(const Table& table, const char* text, std::string& out) {
    char sjis[4];
    char* src = const_cast<char*>(text);
    char* dst = sjis;
    std::size_t srcLeft = std::strlen(text), dstLeft = sizeof sjis;
    iconv_t toSjis = iconv_open("CP932", "UTF-8");
    const bool ok = iconv(toSjis, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) && dst - sjis == 2;
    iconv_close(toSjis);
    if (!ok) return false;
    const unsigned lead = static_cast<unsigned char>(sjis[0]), trail = static_cast<unsigned char>(sjis[1]);
    for (int i = 0; i < kFileHostCodes; ++i) {
        if (table.Lead(i) != lead || table.Trail(i) != trail) continue;
        AppendCodes(out, HostCodeAt(i), lead, trail);
        AppendChar(out, lead, trail);
        out += '\n';
    }
    return true;
}

void Diff(const Table& table, const Table& other, std::string& out) {
    for (int i = 0; i < kFileHostCodes; ++i) {
        const unsigned lead = table.Lead(i), trail = table.Trail(i), refLead = other.Lead(i), refTrail = other.Trail(i);
        const bool defined = Defined(lead, trail), refDefined = Defined(refLead, refTrail);
        const char* kind = defined && refDefined ? (lead == refLead && trail == refTrail ? nullptr : "changed")
                           : defined             ? "added"
                           : refDefined          ? "removed"
                                                 : nullptr;
        if (!kind) continue;
        char field[16];
        std::snprintf(field, sizeof field, "%04X\t", HostCodeAt(i));
        out += field;
        out += kind;
        std::snprintf(field, sizeof field, "\t%02X%02X\t", lead, trail);
        out += field;
        AppendChar(out, lead, trail);
        std::snprintf(field, sizeof field, "\t%02X%02X\t", refLead, refTrail);
        out += field;
        AppendChar(out, refLead, refTrail);
        out += '\n';
    }
}

bool UserDefinedHost(unsigned host) { return host >= 0x6941 && host <= 0x7FFE; }
bool UserDefinedPc(unsigned pc) { return pc >= 0xF040 && pc <= 0xF9FC; }

bool Decodes(unsigned lead, unsigned trail) {
    const bool leadByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!leadByte || trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;
    char sjis[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char utf8[16];
    char* src = sjis;
    char* dst = utf8;
    std::size_t srcLeft = 2, dstLeft = sizeof utf8;
    iconv(g_cd, nullptr, nullptr, nullptr, nullptr);
    return iconv(g_cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) && srcLeft == 0;
}

void Check(const Table& table, std::string& out) {
    static unsigned short uses[0x10000], first[0x10000];
    for (int i = 0; i < kFileHostCodes; ++i)
        if (Defined(table.Lead(i), table.Trail(i)) && uses[table.Lead(i) << 8 | table.Trail(i)]++ == 0)
            first[table.Lead(i) << 8 | table.Trail(i)] = static_cast<unsigned short>(HostCodeAt(i));
    auto line = [&out](unsigned host, const char* kind, unsigned lead, unsigned trail, const std::string& detail) {
        char field[32];
        std::snprintf(field, sizeof field, "%04X\t%s\t%02X%02X\t", host, kind, lead, trail);
        out += field;
        AppendChar(out, lead, trail);
        out += '\t';
        out += detail;
        out += '\n';
    };
    for (int i = 0; i < kFileHostCodes; ++i) {
        const unsigned lead = table.Lead(i), trail = table.Trail(i), pc = lead << 8 | trail, host = HostCodeAt(i);
        if (!Defined(lead, trail)) continue;
        if (uses[pc] > 1) {
            char detail[160];
            std::snprintf(detail, sizeof detail,
                          "PC\xEF\xBD\xBA\xEF\xBD\xB0\xEF\xBE\x84\xEF\xBE\x9E\xE3\x81\x8B\xE3\x82\x89"
                          "\xE3\x81\xAE\xE5\xA4\x89\xE6\x8F\x9B\xE5\x85\x88\xE3\x81\xAF%04X"
                          "\xEF\xBC\x88\xE5\x90\x8C\xE3\x81\x98PC\xEF\xBD\xBA\xEF\xBD\xB0\xEF\xBE\x84"
                          "\xEF\xBE\x9E\xE3\x81\xAE\xEF\xBE\x8E\xEF\xBD\xBD\xEF\xBE\x84\xEF\xBD\xBA"
                          "\xEF\xBD\xB0\xEF\xBE\x84\xEF\xBE\x9E\xE3\x81\x8C\xE4\xBB\x96\xE3\x81\xAB%d"
                          "\xE4\xBB\xB6\xEF\xBC\x89",
                          first[pc], uses[pc] - 1);
            line(host, "duplicate", lead, trail, detail);
        }
        if (pc != 0xFCFC && !Decodes(lead, trail)) line(host, "undecodable", lead, trail, "");
        if (UserDefinedHost(host) != UserDefinedPc(pc))
            line(host, "user-area", lead, trail, UserDefinedHost(host) ? kHostUserAreaDetail : kPcUserAreaDetail);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool one = mode == "--dump" || mode == "--read" || mode == "--check";
    const bool two = mode == "--find-all" || mode == "--diff" || mode == "--copy";
    if (!(one && argc == 3) && !(two && argc == 4)) {
        std::fprintf(stderr,
                     "usage: %s --dump TABLE | --find-all TEXT TABLE | --diff OTHER TABLE | --read TABLE |"
                     " --check TABLE | --copy TABLE OUT\n",
                     argv[0]);
        return 2;
    }
    const char* path = mode == "--copy" ? argv[2] : argv[argc - 1];
    Table table{ReadAndHash(path)};
    if (table.bytes.empty()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    if (mode == "--read") return 0;
    if (mode == "--copy") {
        // Written as a safe save writes: a new file beside OUT, synced, put in place, the folder synced.
        const std::string out = argv[3], temp = out + ".new";
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(table.bytes.data(), table.bytes.size(), digest, &length, EVP_sha256(), nullptr);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return 1;
        std::size_t put = 0;
        while (put < table.bytes.size()) {
            const ssize_t n = ::write(fd, table.bytes.data() + put, table.bytes.size() - put);
            if (n <= 0) break;
            put += static_cast<std::size_t>(n);
        }
        const bool written = put == table.bytes.size() && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written || std::rename(temp.c_str(), out.c_str()) != 0) return 1;
        const std::string folder = out.find('/') == std::string::npos ? "." : out.substr(0, out.rfind('/') + 1);
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return 0;
    }
    g_cd = iconv_open("UTF-8", "CP932");
    if (g_cd == reinterpret_cast<iconv_t>(-1)) return 1;
    std::string out;
    if (mode == "--dump") {
        Dump(table, out);
    } else if (mode == "--check") {
        Check(table, out);
    } else if (mode == "--find-all") {
        if (!FindAll(table, argv[2], out)) return 2;
    } else {
        Table other{ReadAndHash(argv[2])};
        if (other.bytes.empty()) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        Diff(table, other, out);
    }
    iconv_close(g_cd);
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
