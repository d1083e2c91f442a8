// The block cipher of the save store: the structure and tables of DES with
// three entries of our own, a least-significant-bit-first bit numbering, the
// halves not swapped before the final permutation, and a hexadecimal form that
// writes each byte low nibble first. It is not meant to resist analysis, only
// to keep the save from being read or edited as text.
//
// Bit numbering: a block of 8 bytes is b1..b64 with b(8i + k + 1) = bit k of
// byte i, so a block loaded as a little-endian 64-bit word has bn at bit n - 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Every setting of the save store lives here. The writer and the reader of a
// save must use the same values; changing any of them makes older saves
// unreadable (they are then moved aside, see GameData).
struct StoreCipherSettings {
    // 8 ASCII characters; only the first 8 bytes count, shorter keys are
    // completed with zero bytes.
    std::string key = "KTRAPMZ7";
    // Our own entries of the DES tables (rows and columns counted from 0).
    int sbox6Row1Col6 = 3;  // DES has 9 there
    int sbox7Row1Col5 = 6;  // DES has 9 there
    int pc2Entry34 = 38;    // DES has 45 there (1-based bit of C||D)
};

// The DES tables of FIPS 46-3 (1-based entries), shared with the tests' plain
// reference implementation.
namespace storecipher {
extern const std::array<int, 64> kIP;
extern const std::array<int, 64> kIPInverse;
extern const std::array<int, 48> kE;
extern const std::array<int, 32> kP;
extern const std::array<int, 56> kPC1;
extern const std::array<int, 48> kPC2;
extern const std::array<int, 16> kShifts;
extern const std::array<std::array<std::array<int, 16>, 4>, 8> kSBoxes;
}  // namespace storecipher

namespace storecipher {
struct Schedule;
}

// One cipher with its round keys. The tables and the key schedule are a pure
// function of the settings: they are built once per distinct setting and
// shared, so a cipher is cheap to make for every whole-file pass.
class StoreCipher {
public:
    explicit StoreCipher(const StoreCipherSettings& settings = StoreCipherSettings());

    uint64_t encryptBlock(uint64_t block) const;
    uint64_t decryptBlock(uint64_t block) const;

    // The text, cut into 8-byte blocks (the last completed with zero bytes),
    // each enciphered and written as 16 uppercase hexadecimal digits.
    std::string encryptToHex(const std::string& plain) const;
    void encryptToHex(const char* plain, size_t size, std::string& hex) const;

    // The inverse: 16 digits per block. Only "0"-"9" and "A"-"F" are digits.
    // A trailing group of fewer than 16 digits is completed with "0" digits
    // and decrypts to filler. Returns false (and leaves `plain` empty) when
    // the text holds any other character.
    bool decryptFromHex(const std::string& hex, std::string& plain) const;
    bool decryptFromHex(const char* hex, size_t size, std::string& plain) const;

    // One block's 16 digits; `hex` must hold 16 characters.
    static void blockToHex(uint64_t block, char* hex);

    static uint64_t loadBlock(const unsigned char* bytes);
    static void storeBlock(uint64_t block, unsigned char* bytes);

    // Many blocks in place; four at a time, so the rounds of independent
    // blocks overlap in the processor.
    void encryptBlocks(uint64_t* blocks, size_t count) const { cryptBlocks(blocks, count, false); }
    void decryptBlocks(uint64_t* blocks, size_t count) const { cryptBlocks(blocks, count, true); }

private:
    void cryptBlocks(uint64_t* blocks, size_t count, bool decrypt) const;

    std::shared_ptr<const storecipher::Schedule> m_schedule;
};
