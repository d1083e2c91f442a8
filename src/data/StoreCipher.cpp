#include "data/StoreCipher.h"

#include <cstring>

namespace storecipher {

const std::array<int, 64> kIP = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                 62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                 57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                 61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
const std::array<int, 64> kIPInverse = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                        38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                        36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                        34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
const std::array<int, 48> kE = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const std::array<int, 32> kP = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
const std::array<int, 56> kPC1 = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                  10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                  63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                  14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const std::array<int, 48> kPC2 = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                  26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                  51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
const std::array<int, 16> kShifts = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const std::array<std::array<std::array<int, 16>, 4>, 8> kSBoxes = {{
    {{{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
      {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
      {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
      {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}}},
    {{{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
      {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
      {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
      {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}}},
    {{{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
      {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
      {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
      {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}}},
    {{{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
      {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
      {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
      {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}}},
    {{{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
      {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
      {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
      {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}}},
    {{{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
      {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
      {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
      {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}}},
    {{{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
      {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
      {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
      {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}}},
    {{{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
      {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
      {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
      {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}},
}};

}  // namespace storecipher

using namespace storecipher;

namespace {

// A 64-bit permutation as eight tables, one per input byte: the output is the
// OR of the eight looked-up words.
struct BytePermutation {
    uint64_t table[8][256];

    explicit BytePermutation(const std::array<int, 64>& perm) {
        for (int byte = 0; byte < 8; ++byte) {
            for (int value = 0; value < 256; ++value) {
                uint64_t out = 0;
                for (int i = 0; i < 64; ++i) {
                    const int src = perm[i] - 1;
                    if (src / 8 == byte && ((value >> (src % 8)) & 1)) out |= uint64_t(1) << i;
                }
                table[byte][value] = out;
            }
        }
    }

    uint64_t apply(uint64_t x) const {
        return table[0][x & 0xff] | table[1][(x >> 8) & 0xff] | table[2][(x >> 16) & 0xff] |
               table[3][(x >> 24) & 0xff] | table[4][(x >> 32) & 0xff] | table[5][(x >> 40) & 0xff] |
               table[6][(x >> 48) & 0xff] | table[7][x >> 56];
    }
};

const BytePermutation& initialPermutation() {
    static const BytePermutation table(kIP);
    return table;
}

const BytePermutation& finalPermutation() {
    static const BytePermutation table(kIPInverse);
    return table;
}

inline uint32_t rotr32(uint32_t x, unsigned n) { return (x >> n) | (x << ((32 - n) & 31)); }

struct HexDigits {
    int8_t value[256];
    HexDigits() {
        std::memset(value, -1, sizeof(value));
        for (int c = '0'; c <= '9'; ++c) value[c] = int8_t(c - '0');
        for (int c = 'A'; c <= 'F'; ++c) value[c] = int8_t(c - 'A' + 10);
    }
};

const char kHex[] = "0123456789ABCDEF";

}  // namespace

StoreCipher::StoreCipher(const StoreCipherSettings& settings) {
    // S-boxes with our entries, each followed by P: f is the XOR of the eight
    // permuted 4-bit outputs, so S and P fold into one table per group.
    auto sboxes = kSBoxes;
    sboxes[5][1][6] = settings.sbox6Row1Col6 & 15;
    sboxes[6][1][5] = settings.sbox7Row1Col5 & 15;
    int pOut[32];  // input bit of P (0-based) -> output bit
    for (int i = 0; i < 32; ++i) pOut[kP[i] - 1] = i;
    for (int j = 0; j < 8; ++j) {
        for (int v = 0; v < 64; ++v) {
            const int row = 2 * (v & 1) + ((v >> 5) & 1);
            const int col = 8 * ((v >> 1) & 1) + 4 * ((v >> 2) & 1) + 2 * ((v >> 3) & 1) + ((v >> 4) & 1);
            const int s = sboxes[j][row][col];
            uint32_t out = 0;
            for (int t = 0; t < 4; ++t) {
                if ((s >> t) & 1) out |= uint32_t(1) << pOut[4 * j + t];
            }
            m_sp[j][v] = out;
        }
    }

    // Key schedule, bit by bit: it runs once per whole-file pass.
    unsigned char keyBytes[8] = {0};
    std::memcpy(keyBytes, settings.key.data(), settings.key.size() < 8 ? settings.key.size() : 8);
    const uint64_t key = loadBlock(keyBytes);
    auto pc2 = kPC2;
    pc2[33] = (settings.pc2Entry34 >= 1 && settings.pc2Entry34 <= 56) ? settings.pc2Entry34 : kPC2[33];
    uint32_t c = 0, d = 0;
    for (int i = 0; i < 28; ++i) {
        c |= uint32_t((key >> (kPC1[i] - 1)) & 1) << i;
        d |= uint32_t((key >> (kPC1[i + 28] - 1)) & 1) << i;
    }
    // "towards the first bit" is towards bit 0 here
    auto rotate = [](uint32_t x, int n) { return ((x >> n) | (x << (28 - n))) & 0x0fffffffu; };
    for (int r = 0; r < 16; ++r) {
        c = rotate(c, kShifts[r]);
        d = rotate(d, kShifts[r]);
        const uint64_t cd = uint64_t(c) | (uint64_t(d) << 28);
        uint64_t k = 0;
        for (int i = 0; i < 48; ++i) k |= ((cd >> (pc2[i] - 1)) & 1) << i;
        m_roundKeys[r] = k;
    }
}

uint64_t StoreCipher::loadBlock(const unsigned char* bytes) {
    uint64_t x = 0;
    for (int i = 7; i >= 0; --i) x = (x << 8) | bytes[i];
    return x;
}

void StoreCipher::storeBlock(uint64_t block, unsigned char* bytes) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(block >> (8 * i));
}

uint64_t StoreCipher::feistel(uint64_t block, bool decrypt) const {
    const uint64_t x = initialPermutation().apply(block);
    uint32_t left = static_cast<uint32_t>(x);
    uint32_t right = static_cast<uint32_t>(x >> 32);
    // E needs no table: group j of E(R) is R's bits 4j-1 .. 4j+4 (circular),
    // i.e. six consecutive bits of R rotated left by one.
    auto f = [this](uint32_t r, uint64_t k) {
        const uint32_t t = (r << 1) | (r >> 31);
        return m_sp[0][(t & 63) ^ (k & 63)] ^ m_sp[1][((t >> 4) & 63) ^ ((k >> 6) & 63)] ^
               m_sp[2][((t >> 8) & 63) ^ ((k >> 12) & 63)] ^ m_sp[3][((t >> 12) & 63) ^ ((k >> 18) & 63)] ^
               m_sp[4][((t >> 16) & 63) ^ ((k >> 24) & 63)] ^ m_sp[5][((t >> 20) & 63) ^ ((k >> 30) & 63)] ^
               m_sp[6][((t >> 24) & 63) ^ ((k >> 36) & 63)] ^ m_sp[7][(rotr32(t, 28) & 63) ^ ((k >> 42) & 63)];
    };
    if (!decrypt) {
        for (int r = 0; r < 16; ++r) {
            const uint32_t next = left ^ f(right, m_roundKeys[r]);
            left = right;
            right = next;
        }
    } else {
        for (int r = 15; r >= 0; --r) {
            const uint32_t previous = right ^ f(left, m_roundKeys[r]);
            right = left;
            left = previous;
        }
    }
    return finalPermutation().apply(uint64_t(left) | (uint64_t(right) << 32));
}

void StoreCipher::cryptBlocks(uint64_t* blocks, size_t count, bool decrypt) const {
    const BytePermutation& ip = initialPermutation();
    const BytePermutation& fp = finalPermutation();
    auto f = [this](uint32_t r, uint64_t k) {
        const uint32_t t = (r << 1) | (r >> 31);
        return m_sp[0][(t & 63) ^ (k & 63)] ^ m_sp[1][((t >> 4) & 63) ^ ((k >> 6) & 63)] ^
               m_sp[2][((t >> 8) & 63) ^ ((k >> 12) & 63)] ^ m_sp[3][((t >> 12) & 63) ^ ((k >> 18) & 63)] ^
               m_sp[4][((t >> 16) & 63) ^ ((k >> 24) & 63)] ^ m_sp[5][((t >> 20) & 63) ^ ((k >> 30) & 63)] ^
               m_sp[6][((t >> 24) & 63) ^ ((k >> 36) & 63)] ^ m_sp[7][(rotr32(t, 28) & 63) ^ ((k >> 42) & 63)];
    };
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t l[4], r[4];
        for (int j = 0; j < 4; ++j) {
            const uint64_t x = ip.apply(blocks[i + j]);
            l[j] = static_cast<uint32_t>(x);
            r[j] = static_cast<uint32_t>(x >> 32);
        }
        if (!decrypt) {
            for (int round = 0; round < 16; ++round) {
                const uint64_t k = m_roundKeys[round];
                for (int j = 0; j < 4; ++j) {
                    const uint32_t next = l[j] ^ f(r[j], k);
                    l[j] = r[j];
                    r[j] = next;
                }
            }
        } else {
            for (int round = 15; round >= 0; --round) {
                const uint64_t k = m_roundKeys[round];
                for (int j = 0; j < 4; ++j) {
                    const uint32_t previous = r[j] ^ f(l[j], k);
                    r[j] = l[j];
                    l[j] = previous;
                }
            }
        }
        for (int j = 0; j < 4; ++j) blocks[i + j] = fp.apply(uint64_t(l[j]) | (uint64_t(r[j]) << 32));
    }
    for (; i < count; ++i) blocks[i] = feistel(blocks[i], decrypt);
}

uint64_t StoreCipher::encryptBlock(uint64_t block) const { return feistel(block, false); }
uint64_t StoreCipher::decryptBlock(uint64_t block) const { return feistel(block, true); }

std::string StoreCipher::encryptToHex(const std::string& plain) const {
    const size_t blocks = (plain.size() + 7) / 8;
    std::vector<uint64_t> words(blocks, 0);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(plain.data());
    for (size_t b = 0; b < blocks; ++b) {
        unsigned char bytes[8] = {0};
        const size_t n = plain.size() - b * 8 < 8 ? plain.size() - b * 8 : 8;
        std::memcpy(bytes, in + b * 8, n);
        words[b] = loadBlock(bytes);
    }
    encryptBlocks(words.data(), blocks);
    std::string out(blocks * 16, '0');
    for (size_t b = 0; b < blocks; ++b) {
        const uint64_t c = words[b];
        char* hex = &out[b * 16];
        for (int d = 0; d < 16; ++d) hex[d] = kHex[(c >> (4 * d)) & 15];
    }
    return out;
}

bool StoreCipher::decryptFromHex(const std::string& hex, std::string& plain) const {
    static const HexDigits digits;
    plain.clear();
    for (unsigned char ch : hex) {
        if (digits.value[ch] < 0) return false;
    }
    const size_t blocks = (hex.size() + 15) / 16;
    std::vector<uint64_t> words(blocks, 0);
    for (size_t b = 0; b < blocks; ++b) {
        uint64_t c = 0;
        const size_t n = hex.size() - b * 16 < 16 ? hex.size() - b * 16 : 16;
        for (size_t d = 0; d < n; ++d) {
            c |= uint64_t(digits.value[static_cast<unsigned char>(hex[b * 16 + d])]) << (4 * d);
        }
        words[b] = c;
    }
    decryptBlocks(words.data(), blocks);
    plain.resize(blocks * 8);
    for (size_t b = 0; b < blocks; ++b) storeBlock(words[b], reinterpret_cast<unsigned char*>(&plain[b * 8]));
    return true;
}
