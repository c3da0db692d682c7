#pragma once

// SHA-256 (FIPS 180-4), for naming the exact table file an export came from.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    // The digest of everything given to Update; the object is spent afterwards.
    std::array<std::uint8_t, 32> Finish();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;  // bytes
};

// The digest of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

struct FileDigest {
    unsigned long long size = 0;
    std::string sha256;  // 64 lower-case hex digits
};

// The size and digest of the regular file at `path`, read through once;
// nullopt when it cannot be opened or read.
std::optional<FileDigest> DigestFile(const std::string& path);

}  // namespace velmora
