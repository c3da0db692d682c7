// SHA-256 against the published vectors, in one piece and in uneven pieces,
// and the digest of a file.

#include "core/system/sha256.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Hashes each table entry by two routes, one call to Sha256Hex and a Sha256 object fed through
// Update and ended with Finish, and holds both to the same expected hex text. The file test has no
// fixed digest: it compares DigestFile with Sha256Hex over the same bytes, so it relies on the
// vector test for the hash itself.
struct Vector {
    std::string input;
    const char* digest;
};

const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"The quick brown fox jumps over the lazy dog", "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
    // Around the block and padding boundaries.
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
    {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
    {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

// Finish gives raw bytes but the vectors are lowercase text, so each byte becomes two digits, high
// half first: 0xba gives "ba", and 0x01 keeps its leading zero.
std::string Hex(const std::array<std::uint8_t, 32>& digest) {
    std::string out;
    for (std::uint8_t b : digest) {
        static constexpr char kDigits[] = "0123456789abcdef";
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

TEST(Sha256, KnownVectorsWholeAndInPieces) {
    for (const Vector& v : kVectors) {
        EXPECT_EQ(Sha256Hex(v.input), v.digest) << v.input.size();
        // Pieces of 1, 2, 3, ... bytes: every way a piece can end inside a block.
        Sha256 sha;
        std::size_t at = 0;
        // Ten pieces cover 55 bytes exactly; with 56, the eleventh starts at 55 and substr cuts it
        // to the one byte left. The empty input gets no Update at all, so Finish must work without
        // one.
        for (std::size_t n = 1; at < v.input.size(); ++n) {
            sha.Update(std::string_view(v.input).substr(at, n));
            at += n;
        }
        EXPECT_EQ(Hex(sha.Finish()), v.digest) << v.input.size();
    }
}

TEST(Sha256, DigestOfAFile) {
    test::TempDir dir;
    const std::string bytes = std::string(200000, 'x') + "tail";  // more than one read
    test::WriteFile(dir / "T.TBL", bytes);
    const auto digest = DigestFile(dir / "T.TBL");
    // Stops the test here on failure, since the next lines dereference the result.
    ASSERT_TRUE(digest);
    EXPECT_EQ(digest->size, bytes.size());
    EXPECT_EQ(digest->sha256, Sha256Hex(bytes));
    EXPECT_FALSE(DigestFile(dir / "MISSING.TBL"));
    EXPECT_FALSE(DigestFile(dir.path().string()));  // a folder
}

}  // namespace
}  // namespace velmora
