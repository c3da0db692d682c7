/*
 * Computes SHA-256 digests with libcrypto's EVP functions, of bytes in memory or of a regular file
 * read in pieces, and spells them as hex. A Sha256 object owns one context: the constructor starts
 * it, Update feeds it as often as needed and Finish closes it once. A libcrypto failure aborts the
 * process, while a file that cannot be read comes back as nullopt.
 */
#include "core/system/sha256.h"

#include "core/system/posixfile.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <cstdlib>
#include <memory>

namespace velmora {
namespace {

// libcrypto fails only when it has no memory left: as a `new` would.
void Require(int ok) {
    if (ok != 1) std::abort();
}

}  // namespace

std::string DigestHex(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(64, '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // The high half of the byte goes first: 0xA5 at i = 1 puts 'a' in out[2] and '5' in
        // out[3].
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return out;
}

void Sha256::FreeContext::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    if (!m_context) std::abort();
    Require(EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr));
}

void Sha256::Update(std::string_view bytes) {
    if (!bytes.empty()) Require(EVP_DigestUpdate(m_context.get(), bytes.data(), bytes.size()));
}

std::array<std::uint8_t, 32> Sha256::Finish() {
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    Require(EVP_DigestFinal_ex(m_context.get(), digest.data(), &length));
    return digest;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 sha;
    sha.Update(bytes);
    return DigestHex(sha.Finish());
}

std::optional<FileDigest> DigestFile(const std::string& path) {
    // O_NONBLOCK: a FIFO must not hang the open; only regular files are read.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // The check is made on the open descriptor, so it holds for the very file that is read below.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Sha256 sha;
    FileDigest digest;
    static constexpr std::size_t kChunk = 1 << 20;
    auto buffer = std::make_unique<char[]>(kChunk);
    for (;;) {
        const long long n = ReadFull(fd.get(), buffer.get(), kChunk);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        sha.Update({buffer.get(), static_cast<std::size_t>(n)});
        // Counts the bytes that were hashed instead of taking st_size, so size and digest agree
        // even if the file changes length meanwhile.
        digest.size += static_cast<unsigned long long>(n);
    }
    digest.sha256 = DigestHex(sha.Finish());
    return digest;
}

}  // namespace velmora
