/*
 * Turns text into hexadecimal and back with a 16-round, 64-bit block cipher built like DES, whose
 * key and three table entries come from the settings. Constructing a StoreCipher fetches a
 * Schedule, which is cached and shared read-only. Encryption and decryption then pack bytes into
 * 64-bit words, run them through cryptLanes and unpack them, each block on its own. Bits count
 * from the low end throughout: position 1 in a table is bit 0 of byte 0. Changing a table, the bit
 * order or the digit order makes existing files unreadable.
 */
#include "data/StoreCipher.h"

#include <cstring>
#include <mutex>

namespace storecipher {

// Entries are 1-based source positions: kIP[0] = 58 means output bit 0 comes from input bit 57,
// which is bit 1 of byte 7.
const std::array<int, 64> kIP = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                 62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                 57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                 61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// Must stay the exact inverse of kIP, or decryption no longer returns what was encrypted: kIP[39]
// is 1 and kIPInverse[0] is 40, so bit 0 goes back to its place.
const std::array<int, 64> kIPInverse = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                        38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                        36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                        34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
const std::array<int, 48> kE = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const std::array<int, 32> kP = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// No multiple of 8 is listed, so the top bit of each key byte has no effect. The first 28 entries
// fill c and the last 28 fill d in buildTables.
const std::array<int, 56> kPC1 = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                  10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                  63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                  14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const std::array<int, 48> kPC2 = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                  26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                  51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, so after the last round both 28-bit key halves are back where they
// began.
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

namespace storecipher {

// Everything a pass needs that depends only on the settings.
struct Schedule {
    // The key and the three entries stay beside the tables because sameSettings recognises a
    // cached schedule by them.
    unsigned char key[8];
    int sbox6Row1Col6, sbox7Row1Col5, pc2Entry34;
    // Round key r as two words whose bytes line up with the groups of E(R):
    // [0] holds groups 1, 3, 5, 7 and [1] groups 2, 4, 6, 8 (six bits each).
    uint32_t roundKeys[16][2];
    // S-box j then P, by 6-bit group; the result is rotated left by one bit
    // because the halves are kept rotated during the rounds.
    uint32_t sp[8][64];
};

}  // namespace storecipher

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
                    // An output bit has one source bit, so it appears in the table of one input
                    // byte only and the OR in apply cannot mix two sources.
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

// The mask keeps the shift defined when n is 0, where 32 - n would be the full width.
inline uint32_t rotl32(uint32_t x, unsigned n) { return (x << n) | (x >> ((32 - n) & 31)); }
inline uint32_t rotr32(uint32_t x, unsigned n) { return (x >> n) | (x << ((32 - n) & 31)); }

// The settings as the cipher reads them: the key cut or completed to 8
// bytes, table entries brought into range.
Schedule normalized(const StoreCipherSettings& settings) {
    // Zero-filled first, so a key shorter than 8 bytes is completed with zero bytes; bytes past
    // the eighth are dropped.
    Schedule s{};
    std::memcpy(s.key, settings.key.data(), settings.key.size() < 8 ? settings.key.size() : 8);
    // An S-box output has four bits, so only the low four count: 21 becomes 5.
    s.sbox6Row1Col6 = settings.sbox6Row1Col6 & 15;
    s.sbox7Row1Col5 = settings.sbox7Row1Col5 & 15;
    // Valid positions are 1 to 56, the bits of cd in buildTables. Anything else falls back to the
    // table's own 45, as 0 would ask for a shift by -1.
    s.pc2Entry34 = (settings.pc2Entry34 >= 1 && settings.pc2Entry34 <= 56) ? settings.pc2Entry34 : kPC2[33];
    return s;
}

bool sameSettings(const Schedule& a, const Schedule& b) {
    return std::memcmp(a.key, b.key, 8) == 0 && a.sbox6Row1Col6 == b.sbox6Row1Col6 &&
           a.sbox7Row1Col5 == b.sbox7Row1Col5 && a.pc2Entry34 == b.pc2Entry34;
}

void buildTables(Schedule& s) {
    // S-boxes with our entries, each followed by P: f is the XOR of the eight
    // permuted 4-bit outputs, so S and P fold into one table per group.
    auto sboxes = kSBoxes;
    // Of the 64 inputs of group 6 only 44 reaches this entry (row 1, column 6), so the setting
    // alters a single word, sp[5][44].
    sboxes[5][1][6] = s.sbox6Row1Col6;
    // Here it is input 52 of group 7, so only sp[6][52] changes.
    sboxes[6][1][5] = s.sbox7Row1Col5;
    int pOut[32];  // input bit of P (0-based) -> output bit
    // Inverts the table: kP[0] = 16 sends S-box output bit 15 to bit 0.
    for (int i = 0; i < 32; ++i) pOut[kP[i] - 1] = i;
    for (int j = 0; j < 8; ++j) {
        for (int v = 0; v < 64; ++v) {
            // Bit 0 of v is the first bit of its group. The first and last bits choose the row and
            // the middle four the column, the earlier bit weighing more: v = 35 has bits 0, 1 and
            // 5 set, giving row 3, column 8, which holds 5 in the first box.
            const int row = 2 * (v & 1) + ((v >> 5) & 1);
            const int col = 8 * ((v >> 1) & 1) + 4 * ((v >> 2) & 1) + 2 * ((v >> 3) & 1) + ((v >> 4) & 1);
            const int value = sboxes[j][row][col];
            uint32_t out = 0;
            for (int t = 0; t < 4; ++t) {
                if ((value >> t) & 1) out |= uint32_t(1) << pOut[4 * j + t];
            }
            s.sp[j][v] = rotl32(out, 1);
        }
    }

    // Key schedule, bit by bit: it runs once per distinct setting.
    const uint64_t key = StoreCipher::loadBlock(s.key);
    auto pc2 = kPC2;
    // Entry 33 feeds bit 33 of each round key, which is bit 3 of group 6.
    pc2[33] = s.pc2Entry34;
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
        // kPC2 counts through both halves, 1 to 28 in c and 29 to 56 in d, so d has to lie
        // directly above c.
        const uint64_t cd = uint64_t(c) | (uint64_t(d) << 28);
        uint64_t k = 0;
        for (int i = 0; i < 48; ++i) k |= ((cd >> (pc2[i] - 1)) & 1) << i;
        uint32_t even = 0, odd = 0;
        for (int g = 0; g < 4; ++g) {
            // Groups lie six bits apart in k. Taking every second one gives each group a byte of
            // its own, the layout the mask 0x3f3f3f3f in roundF expects.
            even |= uint32_t((k >> (12 * g)) & 63) << (8 * g);
            odd |= uint32_t((k >> (12 * g + 6)) & 63) << (8 * g);
        }
        s.roundKeys[r][0] = even;
        s.roundKeys[r][1] = odd;
    }
}

// The last few settings' schedules; a process normally uses one.
std::shared_ptr<const Schedule> scheduleFor(const StoreCipherSettings& settings) {
    static std::mutex mutex;
    static std::shared_ptr<const Schedule> recent[4];
    static size_t next = 0;
    // Compared in normalized form, so entries 5 and 21 for the same S-box place share one
    // schedule.
    const Schedule wanted = normalized(settings);
    // Held for the search and the build alike, so two threads asking for the same new settings
    // build one schedule.
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& s : recent) {
        if (s && sameSettings(*s, wanted)) return s;
    }
    auto built = std::make_shared<Schedule>(wanted);
    buildTables(*built);
    // The fifth distinct setting replaces the first. A caller still holding the replaced schedule
    // keeps it alive through its shared pointer.
    recent[next] = built;
    next = (next + 1) % 4;
    return built;
}

// One round on a half kept rotated left by one bit: the rotated half is
// exactly the 32 bits whose 6-bit windows (every 4 bits, circular) are the
// groups of E(R).
inline uint32_t roundF(const Schedule& s, uint32_t t, const uint32_t* k) {
    // Group 1 is bits 0 to 5 of t, group 3 is bits 8 to 13 and so on, so these four already sit at
    // byte starts.
    const uint32_t u = (t ^ k[0]) & 0x3f3f3f3fu;
    // The groups in between start at bits 4, 12, 20 and 28. The rotation brings them to byte
    // starts, with group 8 wrapping round to bits 0 and 1 of t.
    const uint32_t w = (rotr32(t, 4) ^ k[1]) & 0x3f3f3f3fu;
    // The table words already include P and the one-bit rotation, so XOR alone gives a result in
    // the same rotated form as the halves.
    return s.sp[0][u & 0xff] ^ s.sp[2][(u >> 8) & 0xff] ^ s.sp[4][(u >> 16) & 0xff] ^ s.sp[6][u >> 24] ^
           s.sp[1][w & 0xff] ^ s.sp[3][(w >> 8) & 0xff] ^ s.sp[5][(w >> 16) & 0xff] ^ s.sp[7][w >> 24];
}

// Takes N blocks through the rounds side by side, in place. The lanes share only the read-only
// schedule, so a block's result is the same for every N. The halves stay rotated from the first
// round to the last, which does not disturb the XORs and exchanges between them.
template <int N>
inline void cryptLanes(const Schedule& s, uint64_t* blocks, bool decrypt) {
    const BytePermutation& ip = initialPermutation();
    const BytePermutation& fp = finalPermutation();
    uint32_t l[N], r[N];
    for (int j = 0; j < N; ++j) {
        const uint64_t x = ip.apply(blocks[j]);
        l[j] = rotl32(static_cast<uint32_t>(x), 1);
        r[j] = rotl32(static_cast<uint32_t>(x >> 32), 1);
    }
    if (!decrypt) {
        for (int round = 0; round < 16; ++round) {
            const uint32_t* k = s.roundKeys[round];
            for (int j = 0; j < N; ++j) {
                const uint32_t next = l[j] ^ roundF(s, r[j], k);
                l[j] = r[j];
                r[j] = next;
            }
        }
    } else {
        for (int round = 15; round >= 0; --round) {
            const uint32_t* k = s.roundKeys[round];
            for (int j = 0; j < N; ++j) {
                // Encryption set the new l to the old r and the new r to the old l ^ f(old r). So
                // l still holds the input of f, and a second XOR removes it; f itself is never
                // inverted.
                const uint32_t previous = r[j] ^ roundF(s, l[j], k);
                r[j] = l[j];
                l[j] = previous;
            }
        }
    }
    for (int j = 0; j < N; ++j) {
        // The halves go out in order, without an exchange after the last round. Decryption
        // therefore needs its own loop and cannot use the encryption loop with the round keys
        // reversed.
        blocks[j] = fp.apply(uint64_t(rotr32(l[j], 1)) | (uint64_t(rotr32(r[j], 1)) << 32));
    }
}

// Digit pairs by byte, low nibble first; digit values by character, with
// 0x100 marking a character that is no digit.
struct HexTables {
    // Byte 0x4B is written as B4.
    char pair[256][2];
    uint16_t value[256];
    HexTables() {
        const char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = digits[b & 15];
            pair[b][1] = digits[b >> 4];
            // Digit values stop at 15, so this mark survives when many looked-up values are ORed
            // together.
            value[b] = 0x100;
        }
        for (int c = '0'; c <= '9'; ++c) value[c] = uint16_t(c - '0');
        // Only capitals are entered, so lower-case a to f count as no digits.
        for (int c = 'A'; c <= 'F'; ++c) value[c] = uint16_t(c - 'A' + 10);
    }
};

const HexTables& hexTables() {
    static const HexTables tables;
    return tables;
}

// Blocks go through the cipher in stack-sized batches: no heap beyond the
// output string.
constexpr size_t kBatch = 64;

}  // namespace

StoreCipher::StoreCipher(const StoreCipherSettings& settings) : m_schedule(scheduleFor(settings)) {}

// Byte 0 ends up in the lowest eight bits. Shifts make this independent of the machine's byte
// order: bytes 01 02 followed by zeros give 0x0201.
uint64_t StoreCipher::loadBlock(const unsigned char* bytes) {
    uint64_t x = 0;
    for (int i = 7; i >= 0; --i) x = (x << 8) | bytes[i];
    return x;
}

void StoreCipher::storeBlock(uint64_t block, unsigned char* bytes) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(block >> (8 * i));
}

// Writes exactly 16 characters and no terminator, so hex needs room for them.
void StoreCipher::blockToHex(uint64_t block, char* hex) {
    const HexTables& t = hexTables();
    for (int i = 0; i < 8; ++i) std::memcpy(hex + 2 * i, t.pair[(block >> (8 * i)) & 0xff], 2);
}

void StoreCipher::cryptBlocks(uint64_t* blocks, size_t count, bool decrypt) const {
    const Schedule& s = *m_schedule;
    size_t i = 0;
    // Six blocks take one pass of four and then two passes of one.
    for (; i + 4 <= count; i += 4) cryptLanes<4>(s, blocks + i, decrypt);
    for (; i < count; ++i) cryptLanes<1>(s, blocks + i, decrypt);
}

uint64_t StoreCipher::encryptBlock(uint64_t block) const {
    cryptLanes<1>(*m_schedule, &block, false);
    return block;
}

uint64_t StoreCipher::decryptBlock(uint64_t block) const {
    cryptLanes<1>(*m_schedule, &block, true);
    return block;
}

std::string StoreCipher::encryptToHex(const std::string& plain) const {
    std::string hex;
    encryptToHex(plain.data(), plain.size(), hex);
    return hex;
}

// hex is resized before plain is read, so plain must not point into it. The length is not stored:
// 10 bytes become 2 blocks and 32 digits, and come back as 16 bytes with six zeros at the end,
// which the reader has to allow for.
void StoreCipher::encryptToHex(const char* plain, size_t size, std::string& hex) const {
    const size_t blocks = (size + 7) / 8;
    hex.resize(blocks * 16);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(plain);
    uint64_t words[kBatch];
    for (size_t first = 0; first < blocks; first += kBatch) {
        const size_t n = blocks - first < kBatch ? blocks - first : kBatch;
        for (size_t b = 0; b < n; ++b) {
            const size_t at = (first + b) * 8;
            if (at + 8 <= size) {
                words[b] = loadBlock(in + at);
            } else {
                // Only the final block can be short; copying what is left into a zeroed buffer
                // avoids reading past the input.
                unsigned char last[8] = {0};
                std::memcpy(last, in + at, size - at);
                words[b] = loadBlock(last);
            }
        }
        encryptBlocks(words, n);
        for (size_t b = 0; b < n; ++b) blockToHex(words[b], &hex[(first + b) * 16]);
    }
}

bool StoreCipher::decryptFromHex(const std::string& hex, std::string& plain) const {
    return decryptFromHex(hex.data(), hex.size(), plain);
}

// True means only that the characters were digits. Another key gives true as well, with different
// bytes, so the caller has to check the text it gets. White space is no digit and must be cut off
// before the call, and plain must not be the string hex points into.
bool StoreCipher::decryptFromHex(const char* hex, size_t size, std::string& plain) const {
    const HexTables& t = hexTables();
    const unsigned char* in = reinterpret_cast<const unsigned char*>(hex);
    // An incomplete last block is decoded too, with 0 for its missing digits, and is not an error
    // here: 40 digits give 3 blocks and 24 bytes.
    const size_t blocks = (size + 15) / 16;
    plain.resize(blocks * 8);
    uint32_t bad = 0;
    uint64_t words[kBatch];
    for (size_t first = 0; first < blocks; first += kBatch) {
        const size_t n = blocks - first < kBatch ? blocks - first : kBatch;
        for (size_t b = 0; b < n; ++b) {
            const size_t at = (first + b) * 16;
            const size_t digits = size - at < 16 ? size - at : 16;
            uint64_t c = 0;
            for (size_t d = 0; d < digits; ++d) {
                // Reading through an unsigned pointer keeps the index between 0 and 255 for
                // characters above 0x7f.
                const uint32_t v = t.value[in[at + d]];
                bad |= v;
                c |= uint64_t(v & 15) << (4 * d);
            }
            words[b] = c;
        }
        // One test covers the whole batch before it is decrypted. Earlier batches may already be
        // in plain, so it is cleared and a failure leaves no partial text.
        if (bad & 0x100) {
            plain.clear();
            return false;
        }
        decryptBlocks(words, n);
        for (size_t b = 0; b < n; ++b) storeBlock(words[b], reinterpret_cast<unsigned char*>(&plain[(first + b) * 8]));
    }
    return true;
}
