// The store cipher exactly as defined, one bit at a time, to prove the
// table-driven one against. Slow and plain on purpose.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/StoreCipher.h"

namespace reference {

using Bits = std::vector<int>;  // index 1..n; index 0 unused

// Bit 1 is the least significant bit of the first byte: 0x01 there sets b[1] and 0x80 sets b[8].
// The permutation tables count positions in this order.
inline Bits toBits(const unsigned char* bytes) {
    Bits b(65);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k) b[8 * i + k + 1] = (bytes[i] >> k) & 1;
    return b;
}

// Each byte is cleared before its bits are ORed in, so the caller may pass an uninitialised
// buffer.
inline void fromBits(const Bits& b, unsigned char* bytes) {
    for (int i = 0; i < 8; ++i) {
        bytes[i] = 0;
        for (int k = 0; k < 8; ++k) bytes[i] |= static_cast<unsigned char>(b[8 * i + k + 1] << k);
    }
}

// Output bit i + 1 is the input bit that table[i] names, counting from 1. N sets the output
// length, so the same routine can shrink, reorder or expand. Entries are not range checked and
// must stay below in.size().
template <size_t N>
Bits permute(const Bits& in, const std::array<int, N>& table) {
    Bits out(N + 1);
    for (size_t i = 0; i < N; ++i) out[i + 1] = in[table[i]];
    return out;
}

class Cipher {
public:
    explicit Cipher(const StoreCipherSettings& s) {
        using namespace storecipher;
        m_sboxes = kSBoxes;
        m_sboxes[5][1][6] = s.sbox6Row1Col6;
        m_sboxes[6][1][5] = s.sbox7Row1Col5;
        auto pc2 = kPC2;
        // Index 33 feeds bit 34 of each round key. The value selects a slot of cd below, so it has
        // to lie in 1..56.
        pc2[33] = s.pc2Entry34;
        unsigned char key[8] = {0};
        // A key longer than eight characters is cut; a shorter one leaves zero bytes at the end.
        for (size_t i = 0; i < 8 && i < s.key.size(); ++i) key[i] = static_cast<unsigned char>(s.key[i]);
        const Bits k = toBits(key);
        const Bits cd0 = permute(k, kPC1);
        // These halves count from 0, unlike the other Bits, so that push_back and erase can rotate
        // them.
        Bits c(cd0.begin() + 1, cd0.begin() + 29), d(cd0.begin() + 29, cd0.end());
        for (int r = 0; r < 16; ++r) {
            // The rotations add up: each round starts from the halves the previous one left.
            for (int s2 = 0; s2 < kShifts[r]; ++s2) {
                c.push_back(c.front());
                c.erase(c.begin());
                d.push_back(d.front());
                d.erase(d.begin());
            }
            Bits cd(57);
            for (int i = 0; i < 28; ++i) {
                cd[i + 1] = c[i];
                cd[i + 29] = d[i];
            }
            m_keys[r] = permute(cd, pc2);
        }
    }

    void encrypt(const unsigned char* in, unsigned char* out) const { run(in, out, false); }
    void decrypt(const unsigned char* in, unsigned char* out) const { run(in, out, true); }

private:
    Bits f(const Bits& r, const Bits& k) const {
        using namespace storecipher;
        const Bits e = permute(r, kE);
        Bits x(49);
        for (int i = 1; i <= 48; ++i) x[i] = e[i] ^ k[i];
        Bits s(33);
        for (int j = 0; j < 8; ++j) {
            // The outer two of the six bits give the row, the inner four the column: 1 0 1 1 0 1
            // means row 3, column 6.
            const int* g = &x[6 * j + 1];
            const int row = 2 * g[0] + g[5];
            const int col = 8 * g[1] + 4 * g[2] + 2 * g[3] + g[4];
            const int v = m_sboxes[j][row][col];
            for (int t = 0; t < 4; ++t) s[4 * j + t + 1] = (v >> t) & 1;  // least significant first
        }
        return permute(s, kP);
    }

    // Encryption maps (l, r) to (r, l ^ f(r)); the other branch undoes that with the keys in
    // reverse. The halves are not swapped before the final permutation, so decryption cannot
    // simply reuse the encrypt branch.
    void run(const unsigned char* in, unsigned char* out, bool decrypt) const {
        const Bits ip = permute(toBits(in), storecipher::kIP);
        Bits l(33), r(33);
        for (int i = 1; i <= 32; ++i) {
            l[i] = ip[i];
            r[i] = ip[i + 32];
        }
        for (int step = 0; step < 16; ++step) {
            if (!decrypt) {
                const Bits fr = f(r, m_keys[step]);
                Bits next(33);
                for (int i = 1; i <= 32; ++i) next[i] = l[i] ^ fr[i];
                l = r;
                r = next;
            } else {
                const Bits fl = f(l, m_keys[15 - step]);
                Bits prev(33);
                for (int i = 1; i <= 32; ++i) prev[i] = r[i] ^ fl[i];
                r = l;
                l = prev;
            }
        }
        Bits joined(65);
        for (int i = 1; i <= 32; ++i) {
            joined[i] = l[i];
            joined[i + 32] = r[i];
        }
        fromBits(permute(joined, storecipher::kIPInverse), out);
    }

    std::array<std::array<std::array<int, 16>, 4>, 8> m_sboxes{};
    std::array<Bits, 16> m_keys;
};

// Step 6: digit d = b(4d+1) + 2 b(4d+2) + 4 b(4d+3) + 8 b(4d+4).
inline std::string toHex(const unsigned char* bytes) {
    // The low half of a byte is written first: 0x1A becomes "A1".
    const Bits b = toBits(bytes);
    std::string hex;
    for (int d = 0; d < 16; ++d) {
        const int v = b[4 * d + 1] + 2 * b[4 * d + 2] + 4 * b[4 * d + 3] + 8 * b[4 * d + 4];
        hex += "0123456789ABCDEF"[v];
    }
    return hex;
}

}  // namespace reference
