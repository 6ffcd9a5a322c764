// SHA-256 against the digests of FIPS 180-4's examples and of messages whose
// padding ends just before, at and after a block's end.
#include <string>
#include <vector>

#include "platform/sha256.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

// Checks the hash twice over one shared table of messages and their expected lowercase hex
// digests. The first test hashes each message in a single call; the second feeds it to a Sha256
// object in slices, then turns the finished bytes into hex itself. Since both compare with the
// same digests, a failure in the second alone points to buffering between add calls or to finish.
struct Case {
    std::string what;
    std::string message;
    std::string digest;
};

const std::vector<Case>& cases() {
    // Padding takes at least 9 bytes, a 0x80 byte and an 8-byte length, so 55 bytes fill one
    // 64-byte block (55 + 9) while 56 need a second; 119 and 120 repeat that edge one block later.
    static const std::vector<Case> table = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"55 bytes", std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {"56 bytes", std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {"63 bytes", std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {"64 bytes", std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {"65 bytes", std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        {"119 bytes", std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {"120 bytes", std::string(120, 'x'), "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
        {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    return table;
}

TEST(Sha256Test, DigestsOfTheStandardsExamplesAndBlockEdges) {
    for (const Case& c : cases()) EXPECT_EQ(sha256Hex(c.message), c.digest) << c.what;
}

TEST(Sha256Test, TheMessageMayComeInPiecesOfAnySize) {
    for (const Case& c : cases())
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{100}}) {
            Sha256 hash;
            // substr cuts the last slice short: 65 bytes in pieces of 64 go in as 64 and 1. The
            // empty message skips the loop, so finish must work with no add before it.
            for (std::size_t at = 0; at < c.message.size(); at += piece) hash.add(c.message.substr(at, piece));
            std::string hex;
            for (const std::uint8_t byte : hash.finish()) {
                static constexpr char digits[] = "0123456789abcdef";
                // High half first: 0xe3 gives "e3".
                hex += digits[byte >> 4];
                hex += digits[byte & 0x0F];
            }
            EXPECT_EQ(hex, c.digest) << c.what << " in pieces of " << piece;
        }
}

}  // namespace
}  // namespace kwirl
