#pragma once

// SHA-256 (FIPS 180-4), for naming the exact table file an export came from:
// libcrypto's, the system's own, at the speed of the machine.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// libcrypto's digest context (EVP_MD_CTX).
struct evp_md_ctx_st;

namespace velmora {

class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    // The digest of everything given to Update; the object is spent afterwards.
    std::array<std::uint8_t, 32> Finish();

private:
    struct FreeContext {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, FreeContext> m_context;
};

// The digest of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
// A digest as 64 lower-case hex digits.
std::string DigestHex(const std::array<std::uint8_t, 32>& digest);

struct FileDigest {
    unsigned long long size = 0;
    std::string sha256;  // 64 lower-case hex digits
};

// The size and digest of the regular file at `path`, read through once;
// nullopt when it cannot be opened or read.
std::optional<FileDigest> DigestFile(const std::string& path);

}  // namespace velmora
