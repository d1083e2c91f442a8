/*
 * Checks StoreCipher against the bit-level reference cipher and pins down its hex text form.
 * Blocks go through both ciphers under the same settings, and the results must agree before each
 * side's decryption is checked against the input. The remaining tests work on whole strings:
 * padding of the last block, refusal of bad digits, independence of blocks and a cut-off tail.
 */
#include <gtest/gtest.h>

#include <random>

#include "StoreCipherReference.h"
#include "data/StoreCipher.h"

namespace {

// Key characters fall in 33..126, printable and never zero. The S-box entries stay in 0..15, since
// they are four-bit outputs, and the last entry in 1..56, since the reference uses it as an index
// without a check.
StoreCipherSettings randomSettings(std::mt19937& rng) {
    StoreCipherSettings s;
    s.key.clear();
    for (int i = 0; i < 8; ++i) s.key += static_cast<char>(33 + rng() % 94);
    s.sbox6Row1Col6 = static_cast<int>(rng() % 16);
    s.sbox7Row1Col5 = static_cast<int>(rng() % 16);
    s.pc2Entry34 = static_cast<int>(1 + rng() % 56);
    return s;
}

}  // namespace

// The table-driven cipher against the bit-by-bit definition, in both
// directions, on random blocks under random keys and table entries.
TEST(StoreCipherTest, MatchesTheBitLevelDefinition) {
    // The fixed seed makes a failing case come back on the next run.
    std::mt19937 rng(20240611u);
    // The default settings go first, then 24 random ones: 25 settings with 16 blocks each, 400
    // blocks in all.
    std::vector<StoreCipherSettings> settings = {StoreCipherSettings()};
    for (int i = 0; i < 24; ++i) settings.push_back(randomSettings(rng));
    for (const StoreCipherSettings& s : settings) {
        const StoreCipher fast(s);
        const reference::Cipher slow(s);
        for (int n = 0; n < 16; ++n) {
            unsigned char block[8], expected[8], back[8];
            for (unsigned char& b : block) b = static_cast<unsigned char>(rng());
            slow.encrypt(block, expected);
            const uint64_t c = fast.encryptBlock(StoreCipher::loadBlock(block));
            unsigned char got[8];
            StoreCipher::storeBlock(c, got);
            ASSERT_EQ(reference::toHex(expected), reference::toHex(got)) << "key " << s.key;
            // The reference must also undo its own output, so a mistake in its decrypt branch
            // shows up here.
            slow.decrypt(expected, back);
            ASSERT_EQ(0, memcmp(back, block, 8));
            StoreCipher::storeBlock(fast.decryptBlock(c), got);
            ASSERT_EQ(0, memcmp(got, block, 8));
        }
    }
}

TEST(StoreCipherTest, OwnEntriesMakeItDifferFromPlainDesTables) {
    // with the three entries set to the DES values the output must change
    StoreCipherSettings des;
    des.sbox6Row1Col6 = 9;
    des.sbox7Row1Col5 = 9;
    des.pc2Entry34 = 45;
    const std::string text = "The quick brown fox jumps over the lazy cat, many times over.";
    EXPECT_NE(StoreCipher(des).encryptToHex(text), StoreCipher().encryptToHex(text));
}

TEST(StoreCipherTest, HexFormMatchesTheDefinitionAndPadsTheLastBlock) {
    const StoreCipher cipher;
    const reference::Cipher slow{StoreCipherSettings()};
    struct Case {
        std::string plain;
        size_t hexLength;
    };
    // Lengths round up to whole blocks of 8 bytes, 16 digits each: 9 characters need two blocks,
    // so 32 digits.
    const Case cases[] = {{"", 0}, {"a", 16}, {"12345678", 16}, {"123456789", 32}, {std::string(64, 'x'), 128}};
    for (const Case& c : cases) {
        const std::string hex = cipher.encryptToHex(c.plain);
        EXPECT_EQ(c.hexLength, hex.size()) << c.plain;
        for (size_t b = 0; b * 8 < c.plain.size(); ++b) {
            unsigned char block[8] = {0}, out[8];
            // The rest of the block stays zero, which is the padding the cipher is expected to
            // use.
            memcpy(block, c.plain.data() + b * 8, std::min<size_t>(8, c.plain.size() - b * 8));
            slow.encrypt(block, out);
            EXPECT_EQ(reference::toHex(out), hex.substr(b * 16, 16));
        }
        std::string back;
        ASSERT_TRUE(cipher.decryptFromHex(hex, back));
        EXPECT_EQ(c.plain, back.substr(0, c.plain.size()));
        // Decryption does not strip the padding: "a" comes back as 8 bytes, the last seven zero.
        EXPECT_EQ(std::string(back.size() - c.plain.size(), '\0'), back.substr(c.plain.size()));
    }
}

TEST(StoreCipherTest, RejectsAnythingButUppercaseHexDigits) {
    const StoreCipher cipher;
    std::string hex = cipher.encryptToHex("hello, store");
    std::string plain;
    for (const char* bad : {"a", "f", "G", " ", "\n", "-"}) {
        std::string damaged = hex;
        damaged[5] = bad[0];
        EXPECT_FALSE(cipher.decryptFromHex(damaged, plain)) << bad;
        EXPECT_TRUE(plain.empty());
    }
}

TEST(StoreCipherTest, ChangingOneDigitChangesOnlyItsBlock) {
    const StoreCipher cipher;
    const std::string text = "block one|block two|block three|";
    std::string hex = cipher.encryptToHex(text);
    // Digits 16 to 31 belong to block 1. The replacement always differs from the digit it
    // overwrites.
    hex[20] = hex[20] == '0' ? '1' : '0';  // inside block 1
    std::string plain;
    ASSERT_TRUE(cipher.decryptFromHex(hex, plain));
    EXPECT_EQ(text.substr(0, 8), plain.substr(0, 8));
    // Under one key, two different cipher blocks can never decrypt to the same plain block, so
    // this cannot fail by chance.
    EXPECT_NE(text.substr(8, 8), plain.substr(8, 8));
    EXPECT_EQ(text.substr(16), plain.substr(16, text.size() - 16));
}

TEST(StoreCipherTest, TruncatedTrailingGroupDecryptsToFiller) {
    const StoreCipher cipher;
    const std::string text = "0123456789abcdef";
    // Leaves 23 digits: one full group and seven digits of the second. The call still succeeds and
    // yields 16 bytes, but only the first eight are compared.
    const std::string hex = cipher.encryptToHex(text).substr(0, 16 + 7);
    std::string plain;
    ASSERT_TRUE(cipher.decryptFromHex(hex, plain));
    ASSERT_EQ(16u, plain.size());
    EXPECT_EQ(text.substr(0, 8), plain.substr(0, 8));
}
