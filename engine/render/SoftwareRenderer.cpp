/*
 * Rasterizes textured, coloured triangles on the CPU into an RGBA8 buffer, with clip rects and
 * nested stencils. A draw call collects target, texture and masks into one setup, snaps its
 * vertices to the pixel grid and passes them to the quad or triangle rasterizer. That finds the
 * covered columns of each row and runs a span function chosen for the sampling, tint and blend.
 * Stencils share the clip stack and draw mask and need a fixed order: beginStencil, draws that
 * record the shape, endStencilShape, the masked draws, endStencil.
 */
#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PixelLanes.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr int kSubBits = 8;  // vertex precision: 1/256 pixel
constexpr int64_t kSub = 1 << kSubBits;
// Coverage is decided at pixel centres: pixel 3 starts at 3 * 256 = 768 and its centre is at 768 +
// 128 = 896.
constexpr int64_t kHalf = kSub / 2;
// keeps the edge products inside 64 bits for absurdly large geometry
constexpr float kGuardBand = float(1 << 20);

// round(x / 255) for x in [0, 65535]
inline uint32_t div255(uint32_t x) { return ((x + 128) * 257) >> 16; }

// C++ division rounds toward zero, which is wrong for coordinates left of or above the target: -5
// / 4 gives -1, and the correction makes it -2.
inline int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
// Rounding up through the floor of the negated value: ceilDiv(5, 4) is -floorDiv(-5, 4) = 2.
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// 255 / a in 16.16, to take premultiplied colour back to straight alpha
struct ReciprocalTable {
    uint32_t table[256];
    ReciprocalTable() {
        table[0] = 0;
        for (uint32_t a = 1; a < 256; ++a) table[a] = (255u * 65536u + a / 2) / a;
    }
};
const ReciprocalTable kReciprocal;

enum class Sample { None, Nearest, Bilinear };
// Ordered from least to most work per pixel: White leaves the texel alone, Alpha scales all
// channels by one factor, Flat has a factor per channel, and Interp steps a colour from pixel to
// pixel.
enum class Tint { White, Alpha, Flat, Interp };
// Mask marks bytes of a stencil shape and leaves the colour buffer untouched.
enum class Op { Alpha, Additive, Mask };

#if defined(__GNUC__)
#define RENDER_INLINE inline __attribute__((always_inline))
#else
#define RENDER_INLINE inline
#endif

// Pixels and texels are packed RGBA8 in memory order (r in the low byte on
// little-endian machines, but every lane operation below is order-neutral).
// Texels are premultiplied, so filtering never bleeds the colour of
// transparent texels and blending needs no division.
constexpr uint32_t kLanes = 0x00FF00FF;

// Copying through bytes makes k the position in memory on either byte order, so 0 is red and 3 is
// alpha.
inline uint32_t channel(uint32_t p, int k) {
    uint8_t b[4];
    std::memcpy(b, &p, 4);
    return b[k];
}
// Each value is cut to its low byte, so callers must pass results already within 0 to 255.
inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint8_t bytes[4] = {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
    uint32_t p;
    std::memcpy(&p, bytes, 4);
    return p;
}
// where alpha sits in a packed pixel
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr int kAlphaShift = 0;
#else
constexpr int kAlphaShift = 24;
#endif

// What a span needs besides its row and columns.
struct SpanState {
    const uint32_t* texels = nullptr;  // texel (0, 0); a one-texel border surrounds it
    int texWidth = 0, texHeight = 0, texPitch = 0;
    bool opaque = false;               // every texel has alpha 255
    uint32_t mod[4] = {255, 255, 255, 255};  // flat colour, premultiplied
    uint32_t* pixels = nullptr;
    int stride = 0;                     // pixels per row
    const uint8_t* drawMask = nullptr;  // null: no stencil test
    uint8_t* shapeMask = nullptr;       // Op::Mask writes here
    // Alpha must be greater than this to mark the shape, so -1 lets even fully transparent pixels
    // through.
    int threshold = -1;
};

// Start values at the span's first pixel centre and steps per pixel, 16.16.
struct SpanAttribs {
    // A step of 0x10000 is exactly one texel per pixel; the fast paths test for that value
    // together with dvdx == 0.
    int32_t u = 0, v = 0, dudx = 0, dvdx = 0;
    int32_t c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
};

// Clamped fetches for spans that reach beyond the border; the others read
// the border (a copy of the edge texels) directly.
template <bool Clamp>
RENDER_INLINE uint32_t fetch(const SpanState& s, int x, int y) {
    if constexpr (Clamp) {
        x = std::clamp(x, 0, s.texWidth - 1);
        y = std::clamp(y, 0, s.texHeight - 1);
    }
    // The row offset is computed as a signed ptrdiff_t, because y is -1 when the top border row is
    // read.
    return s.texels[ptrdiff_t(y) * s.texPitch + x];
}

// both 16-bit lane pairs of a and b mixed by f / 256
RENDER_INLINE uint32_t lerpLanes(uint32_t a, uint32_t b, uint32_t f) {
    // The weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and never carries
    // into its neighbour. Mixing 100 and 200 with f = 64 gives (100 * 192 + 200 * 64) >> 8 = 125.
    return ((a * (256 - f) + b * f) >> 8) & kLanes;
}
RENDER_INLINE uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t f) {
    // The two odd bytes are shifted down into lanes of their own, mixed, and shifted back, so four
    // channels cost two multiply pairs.
    return lerpLanes(a & kLanes, b & kLanes, f) | (lerpLanes((a >> 8) & kLanes, (b >> 8) & kLanes, f) << 8);
}

template <Sample S, bool Clamp>
RENDER_INLINE uint32_t sample(const SpanState& s, int32_t u, int32_t v) {
    if constexpr (S == Sample::None) {
        // Opaque white is neutral under the tint, so an untextured shape takes its colour from the
        // vertices alone.
        return 0xFFFFFFFFu;
    } else if constexpr (S == Sample::Nearest) {
        // The shift rounds toward minus infinity, so u just below 0 reads column -1, the border,
        // and not column 0.
        return fetch<Clamp>(s, u >> 16, v >> 16);
    } else {
        // texel centres sit at half coordinates
        const int32_t uu = u - 0x8000, vv = v - 0x8000;
        // For u = 2.75 texels, uu is 2.25: x0 is 2 and fx is 64, so texel 2 weighs 192/256 and
        // texel 3 weighs 64/256.
        const int x0 = uu >> 16, y0 = vv >> 16;
        const uint32_t p00 = fetch<Clamp>(s, x0, y0), p10 = fetch<Clamp>(s, x0 + 1, y0);
        const uint32_t p01 = fetch<Clamp>(s, x0, y0 + 1), p11 = fetch<Clamp>(s, x0 + 1, y0 + 1);
        // Equal texels mix to themselves because the weights add up to 256, so flat areas skip the
        // arithmetic with the same result.
        if (p00 == p10 && p00 == p01 && p00 == p11) return p00;
        const uint32_t fx = (uint32_t(uu) >> 8) & 0xff, fy = (uint32_t(vv) >> 8) & 0xff;
        return lerpPixel(lerpPixel(p00, p10, fx), lerpPixel(p01, p11, fx), fy);
    }
}

// x * f / 255 in each of the four bytes, rounded
RENDER_INLINE uint32_t scalePixel(uint32_t p, uint32_t f) {
    // Adding 128 and then the value's own high byte divides by 255 with rounding. For 200 * 128 =
    // 25600 this gives 25728, then 25828, then 100. The largest case, 65153 + 254, still fits in
    // 16 bits, so the lanes stay apart.
    uint32_t rb = (p & kLanes) * f + 0x00800080;
    uint32_t ga = ((p >> 8) & kLanes) * f + 0x00800080;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    ga = ((ga + ((ga >> 8) & kLanes)) >> 8) & kLanes;
    return rb | (ga << 8);
}

#if defined(__GNUC__)
#define LAMBDA_INLINE __attribute__((always_inline))
#else
#define LAMBDA_INLINE
#endif

#if defined(__SSE2__)
// A span four pixels at a time, with the same bytes as put() below; returns
// the first pixel left for the one-by-one loop. fetch(x, n, src) gives the
// premultiplied texels of pixels x .. x + 3, of which the first n lie on the
// span (it reads no texel for the others), or false when all four are
// transparent, which leaves the pixels as they are under either blend. The
// last one to three pixels go as a block too when the row has room for it;
// its lanes past the span's end write back what they read.
template <Tint T, Op O, class Fetch>
RENDER_INLINE int drawWide(const SpanState& s, uint32_t* row, const uint8_t* maskRow, int x, int x1, Fetch&& fetch) {
    using namespace lanes;
    // One register holds eight 16-bit lanes, that is two pixels of four channels, which is why the
    // flat colour is written twice. Alpha needs a single repeated factor since premultiplied
    // channels all scale alike.
    __m128i mod = _mm_setzero_si128();
    if constexpr (T == Tint::Alpha) {
        mod = _mm_set1_epi16(short(s.mod[3]));
    } else if constexpr (T == Tint::Flat) {
        mod = _mm_setr_epi16(short(s.mod[0]), short(s.mod[1]), short(s.mod[2]), short(s.mod[3]), short(s.mod[0]),
                             short(s.mod[1]), short(s.mod[2]), short(s.mod[3]));
    }
    auto block = [&](int n) LAMBDA_INLINE {
        Wide src;
        if (!fetch(x, n, src)) return;
        if constexpr (T != Tint::White) src = scale(src, mod);
        // Marks the lanes that belong to the span: with n = 3 the first three are all ones and the
        // fourth is zero.
        __m128i keep = n < 4 ? _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3)) : _mm_set1_epi32(-1);
        if (maskRow) {
            keep = _mm_and_si128(keep, maskOf(maskRow + x));
            // Leaves before the target is read when the stencil hides all four pixels.
            if (allZero(keep)) return;
        }
        const __m128i dst = load4(row + x);
        __m128i out;
        if constexpr (O == Op::Alpha) {
            out = over(src, dst);
        } else {
            // The saturating add stops each byte at 255, matching the min() calls in put().
            out = _mm_adds_epu8(dst, narrow(src));
        }
        // A full block without a mask keeps all its lanes, so the select is needed only in these
        // two cases.
        if (maskRow || n < 4) out = select(keep, out, dst);
        store4(row + x, out);
    };
    for (; x + 4 <= x1; x += 4) block(4);
    // A block loads and stores four pixels even for a short tail. With a stride of 100 and x = 98
    // it would run into the next row, or past the buffer on the last one, so such a tail is left
    // to the one-by-one loop.
    if (x < x1 && x + 4 <= s.stride) {
        block(x1 - x);
        x = x1;
    }
    return x;
}

// Runs drawWide over a span with the fetch that fits its stepping, and moves
// x0 and the attributes on to what is left.
template <Sample S, Tint T, Op O>
RENDER_INLINE void drawSpanWide(const SpanState& s, uint32_t* row, const uint8_t* maskRow, int& x0, int x1,
                                SpanAttribs& a) {
    using namespace lanes;
    const int start = x0;
    if constexpr (S == Sample::None) {
        const Wide white = widen(_mm_set1_epi32(-1));
        x0 = drawWide<T, O>(s, row, maskRow, x0, x1, [&](int, int, Wide& src) LAMBDA_INLINE {
            src = white;
            return true;
        });
        // Without a texture there are no coordinates to move on; x0 alone tells the caller where
        // to resume.
        return;
    } else if constexpr (S == Sample::Nearest) {
        if (a.dudx == 0x10000 && a.dvdx == 0) {
            // Points at the texel of the span's first pixel, so the fetch indexes it by x - start.
            const uint32_t* t = s.texels + ptrdiff_t(a.v >> 16) * s.texPitch + (a.u >> 16);
            x0 = drawWide<T, O>(s, row, maskRow, x0, x1, [&](int x, int n, Wide& src) LAMBDA_INLINE {
                const uint32_t* p = t + (x - start);
                // For a short tail the index stops at n - 1 and repeats the last texel; with n = 2
                // the reads are p[0], p[1], p[1].
                const __m128i v = n == 4 ? load4(p)
                                         : _mm_setr_epi32(int(p[0]), int(p[std::min(1, n - 1)]),
                                                          int(p[std::min(2, n - 1)]), 0);
                // Texels are premultiplied, so a transparent one is zero in all four bytes, and
                // testing for zero is enough.
                if (allZero(v)) return false;
                src = widen(v);
                return true;
            });
            // Moves u past the pixels already drawn: after 8 of 10 pixels it grows by 8 texels and
            // the caller's loop goes on from there. v needs no change because dvdx is 0.
            a.u += (x0 - start) * 0x10000;
            return;
        }
        x0 = drawWide<T, O>(s, row, maskRow, x0, x1, [&](int, int n, Wide& src) LAMBDA_INLINE {
            uint32_t p[4] = {0, 0, 0, 0};
            // Steps once for each pixel of the span, and before the transparency test, so a block
            // that is skipped still leaves u and v at the next pixel.
            for (int k = 0; k < n; ++k) {
                p[k] = s.texels[ptrdiff_t(a.v >> 16) * s.texPitch + (a.u >> 16)];
                a.u += a.dudx;
                a.v += a.dvdx;
            }
            const __m128i v = _mm_setr_epi32(int(p[0]), int(p[1]), int(p[2]), int(p[3]));
            if (allZero(v)) return false;
            src = widen(v);
            return true;
        });
    } else {
        if (a.dudx == 0x10000 && a.dvdx == 0) {
            // moved but neither turned nor scaled: one pair of weights for the
            // whole span; the rows are mixed first, as in the one-by-one loop
            const int32_t uu = a.u - 0x8000, vv = a.v - 0x8000;
            const uint32_t* r0 = s.texels + ptrdiff_t(vv >> 16) * s.texPitch + (uu >> 16);
            const uint32_t* r1 = r0 + s.texPitch;
            // Adding whole texels to u does not change its fraction, so the weights taken at the
            // first pixel hold for the rest.
            const Weights wx = weights((uint32_t(uu) >> 8) & 0xff), wy = weights((uint32_t(vv) >> 8) & 0xff);
            x0 = drawWide<T, O>(s, row, maskRow, x0, x1, [&](int x, int n, Wide& src) LAMBDA_INLINE {
                const int i = x - start;
                __m128i a0, b0, a1, b1;
                if (n == 4) {
                    // a0 and b0 are the left texels from the upper and lower row; a1 and b1 are
                    // the same rows read one column further, the right neighbours.
                    a0 = load4(r0 + i);
                    b0 = load4(r1 + i);
                    a1 = load4(r0 + i + 1);
                    b1 = load4(r1 + i + 1);
                } else {
                    // the span reads texel columns up to i + n
                    auto pick = [&](const uint32_t* r, int k) { return int(r[i + std::min(k, n)]); };
                    a0 = _mm_setr_epi32(pick(r0, 0), pick(r0, 1), pick(r0, 2), 0);
                    b0 = _mm_setr_epi32(pick(r1, 0), pick(r1, 1), pick(r1, 2), 0);
                    a1 = _mm_setr_epi32(pick(r0, 1), pick(r0, 2), pick(r0, 3), 0);
                    b1 = _mm_setr_epi32(pick(r1, 1), pick(r1, 2), pick(r1, 3), 0);
                }
                // The block may be skipped only if every texel that feeds the filter is zero, not
                // just the left ones.
                if (allZero(_mm_or_si128(_mm_or_si128(a0, b0), _mm_or_si128(a1, b1)))) return false;
                src = mix(mix(widen(a0), widen(b0), wy), mix(widen(a1), widen(b1), wy), wx);
                return true;
            });
            a.u += (x0 - start) * 0x10000;
            return;
        }
        x0 = drawWide<T, O>(s, row, maskRow, x0, x1, [&](int, int n, Wide& src) LAMBDA_INLINE {
            __m128i top[4], bottom[4];
            int32_t fx[4] = {0, 0, 0, 0}, fy[4] = {0, 0, 0, 0};
            // Each pixel has its own position here, so its texel pairs are loaded separately.
            // Lanes past n stay zero and neither read the texture nor advance the coordinates.
            for (int k = 0; k < 4; ++k) {
                if (k >= n) {
                    top[k] = bottom[k] = _mm_setzero_si128();
                    continue;
                }
                const int32_t uu = a.u - 0x8000, vv = a.v - 0x8000;
                const uint32_t* p = s.texels + ptrdiff_t(vv >> 16) * s.texPitch + (uu >> 16);
                top[k] = load2(p);
                bottom[k] = load2(p + s.texPitch);
                fx[k] = int32_t((uint32_t(uu) >> 8) & 0xff);
                fy[k] = int32_t((uint32_t(vv) >> 8) & 0xff);
                a.u += a.dudx;
                a.v += a.dvdx;
            }
            // gather the left and right texels of the four pixels apart
            const __m128i t01 = _mm_unpacklo_epi32(top[0], top[1]), t23 = _mm_unpacklo_epi32(top[2], top[3]);
            const __m128i b01 = _mm_unpacklo_epi32(bottom[0], bottom[1]), b23 = _mm_unpacklo_epi32(bottom[2], bottom[3]);
            // After the first interleave t01 holds left 0, left 1, right 0, right 1. Joining the
            // low halves gives the four left texels in p00, and the high halves the four right
            // ones in p10.
            const __m128i p00 = _mm_unpacklo_epi64(t01, t23), p10 = _mm_unpackhi_epi64(t01, t23);
            const __m128i p01 = _mm_unpacklo_epi64(b01, b23), p11 = _mm_unpackhi_epi64(b01, b23);
            if (allZero(_mm_or_si128(_mm_or_si128(p00, p10), _mm_or_si128(p01, p11)))) return false;
            const __m128i fx4 = _mm_setr_epi32(fx[0], fx[1], fx[2], fx[3]);
            const __m128i fy4 = _mm_setr_epi32(fy[0], fy[1], fy[2], fy[3]);
            const Weights wxLo = weightsLo(fx4), wxHi = weightsHi(fx4);
            // Mixes across and then down, the order sample() uses; the other order could round to
            // different bytes.
            const Wide topMix = mix(widen(p00), widen(p10), wxLo, wxHi);
            const Wide bottomMix = mix(widen(p01), widen(p11), wxLo, wxHi);
            src = mix(topMix, bottomMix, weightsLo(fy4), weightsHi(fy4));
            return true;
        });
    }
}
#endif

// Draws pixels x0 up to but not including x1 of row y. It tries the plain copy first, then the
// wide blocks, then the loops for unscaled textures, and ends with the general loop. The
// attributes are taken by value because these steps and put() advance them.
template <Sample S, Tint T, Op O, bool Clamp>
void drawSpan(const SpanState& s, int y, int x0, int x1, SpanAttribs a) {
    uint32_t* row = s.pixels + size_t(y) * size_t(s.stride);
    // Both masks have one byte per pixel and the same stride as the target, so one x indexes all
    // three rows.
    const uint8_t* maskRow = s.drawMask ? s.drawMask + size_t(y) * size_t(s.stride) : nullptr;
    uint8_t* shapeRow = s.shapeMask ? s.shapeMask + size_t(y) * size_t(s.stride) : nullptr;

    // colour, then blend one premultiplied texel into pixel x
    auto put = [&](int x, uint32_t src) LAMBDA_INLINE {
        if constexpr (T == Tint::Alpha) {
            src = scalePixel(src, s.mod[3]);
        } else if constexpr (T == Tint::Flat) {
            src = pack(div255(channel(src, 0) * s.mod[0]), div255(channel(src, 1) * s.mod[1]),
                       div255(channel(src, 2) * s.mod[2]), div255(channel(src, 3) * s.mod[3]));
        } else if constexpr (T == Tint::Interp) {
            // Rounded gradients can step a colour slightly outside its range, and the clamp keeps
            // the products below within a byte.
            uint32_t c[4];
            for (int k = 0; k < 4; ++k) c[k] = uint32_t(std::clamp(a.c[k] >> 16, 0, 255));
            // The colour advances before any of the returns below, so pixels hidden by the mask or
            // fully transparent do not shift the gradient for those after them.
            for (int k = 0; k < 4; ++k) a.c[k] += a.dc[k];
            // The colour is interpolated straight and multiplied by its alpha here; the texel is
            // already premultiplied, so the product is too.
            src = pack(div255(channel(src, 0) * div255(c[0] * c[3])), div255(channel(src, 1) * div255(c[1] * c[3])),
                       div255(channel(src, 2) * div255(c[2] * c[3])), div255(channel(src, 3) * c[3]));
        }
        const uint32_t sa = (src >> kAlphaShift) & 0xff;
        if constexpr (O == Op::Mask) {
            // Marks are only set, never cleared, so several draws join into one shape. The outer
            // stencil's mask is not consulted here; endStencilShape combines the two.
            if (int(sa) > s.threshold) shapeRow[x] = 1;
            return;
        }
        // A premultiplied source with alpha 0 adds nothing under either blend.
        if (sa == 0 || (maskRow && !maskRow[x])) return;
        uint32_t& d = row[x];
        // No source channel exceeds sa, and the scaled target is at most 255 - sa, so the sum
        // cannot carry between bytes. A target of 200 under alpha 128 and source 64 gives 100 + 64
        // = 164.
        if constexpr (O == Op::Alpha) {
            // premultiplied over: src + dst * (1 - a)
            d = sa == 255 ? src : src + scalePixel(d, 255 - sa);
        } else if constexpr (O == Op::Additive) {
            d = pack(std::min<uint32_t>(255, channel(d, 0) + channel(src, 0)),
                     std::min<uint32_t>(255, channel(d, 1) + channel(src, 1)),
                     std::min<uint32_t>(255, channel(d, 2) + channel(src, 2)),
                     std::min<uint32_t>(255, channel(d, 3) + sa));
        }
    };

    if constexpr (!Clamp && S == Sample::Nearest && T == Tint::White && O == Op::Alpha) {
        // an opaque picture one texel per pixel (backgrounds) is a copy
        if (s.opaque && !maskRow && a.dudx == 0x10000 && a.dvdx == 0) {
            std::memcpy(row + x0, s.texels + ptrdiff_t(a.v >> 16) * s.texPitch + (a.u >> 16), size_t(x1 - x0) * 4);
            return;
        }
    }
#if defined(__SSE2__)
    // Interp is left out because the blocks apply one constant colour, and Mask because they write
    // pixels. The call moves x0 and a forward, so the loops below only finish what remains, often
    // nothing.
    if constexpr (!Clamp && O != Op::Mask && T != Tint::Interp) drawSpanWide<S, T, O>(s, row, maskRow, x0, x1, a);
#endif
    if constexpr (!Clamp && S == Sample::Nearest) {
        if (a.dudx == 0x10000 && a.dvdx == 0) {
            const uint32_t* t = s.texels + ptrdiff_t(a.v >> 16) * s.texPitch + (a.u >> 16);
            for (int x = x0; x < x1; ++x) put(x, *t++);
            return;
        }
    }
    if constexpr (!Clamp && S == Sample::Bilinear) {
        // moved but neither turned nor scaled: the filter weights are the same
        // for the whole span, and each texel column is mixed once
        if (a.dudx == 0x10000 && a.dvdx == 0) {
            const int32_t uu = a.u - 0x8000, vv = a.v - 0x8000;
            int tx = uu >> 16;
            const uint32_t fx = (uint32_t(uu) >> 8) & 0xff, fy = (uint32_t(vv) >> 8) & 0xff;
            const uint32_t* r0 = s.texels + ptrdiff_t(vv >> 16) * s.texPitch;
            const uint32_t* r1 = r0 + s.texPitch;
            // The right column of one pixel is the left column of the next, so it is carried over
            // and each step mixes only one new column.
            uint32_t left = lerpPixel(r0[tx], r1[tx], fy);
            for (int x = x0; x < x1; ++x) {
                ++tx;
                const uint32_t right = lerpPixel(r0[tx], r1[tx], fy);
                put(x, left == right ? left : lerpPixel(left, right, fx));
                left = right;
            }
            return;
        }
    }
    for (int x = x0; x < x1; ++x) {
        put(x, sample<S, Clamp>(s, a.u, a.v));
        if constexpr (S != Sample::None) {
            a.u += a.dudx;
            a.v += a.dvdx;
        }
    }
}

using SpanFn = void (*)(const SpanState&, int, int, int, SpanAttribs);

// The three pickers turn run-time choices into template arguments one at a time. The choice is
// made once per primitive, and the pixel loops carry no tests for it.
template <Sample S, Tint T, bool C>
SpanFn pickOp(Op o) {
    switch (o) {
        case Op::Alpha: return &drawSpan<S, T, Op::Alpha, C>;
        case Op::Additive: return &drawSpan<S, T, Op::Additive, C>;
        case Op::Mask: return &drawSpan<S, T, Op::Mask, C>;
    }
    // Reached only by a value outside the enum.
    return &drawSpan<S, T, Op::Alpha, C>;
}
template <Sample S, bool C>
SpanFn pickTint(Tint t, Op o) {
    switch (t) {
        case Tint::White: return pickOp<S, Tint::White, C>(o);
        case Tint::Alpha: return pickOp<S, Tint::Alpha, C>(o);
        case Tint::Flat: return pickOp<S, Tint::Flat, C>(o);
        case Tint::Interp: return pickOp<S, Tint::Interp, C>(o);
    }
    return pickOp<S, Tint::Flat, C>(o);
}
template <bool C>
SpanFn pickSpanWith(Sample s, Tint t, Op o) {
    switch (s) {
        case Sample::None: return pickTint<Sample::None, C>(t, o);
        case Sample::Nearest: return pickTint<Sample::Nearest, C>(t, o);
        case Sample::Bilinear: return pickTint<Sample::Bilinear, C>(t, o);
    }
    return pickTint<Sample::None, C>(t, o);
}

// The span function for clamped and for border-only texture reads.
struct SpanPair {
    SpanFn clamped, direct;
    void run(const SpanState& s, int y, int x0, int x1, const SpanAttribs& a, bool textured) const {
        if (!textured) {
            // nothing to read, so nothing to clamp
            direct(s, y, x0, x1, a);
            return;
        }
        if (x1 > x0) {
            // u and v are linear along the span: its ends bound every read
            const int32_t n = x1 - x0 - 1;
            // Computed in 64 bits, since a large step times the span length can exceed 32 bits.
            const int64_t uEnd = int64_t(a.u) + int64_t(a.dudx) * n, vEnd = int64_t(a.v) + int64_t(a.dvdx) * n;
            auto inside = [](int64_t c0, int64_t c1, int size) {
                // bilinear reads floor(c - 0.5) and the texel after it
                const int64_t lo = (std::min(c0, c1) - 0x8000) >> 16, hi = std::max(c0, c1) >> 16;
                // Allows reads from -1 to size, the columns the border covers. For size 64, a span
                // from 0.25 to 63.9 reads -1 to 64 and passes; one that reaches 64.0 has hi = 64
                // and takes the clamped version.
                return lo >= -1 && hi <= size - 1 && ((std::max(c0, c1) - 0x8000) >> 16) + 1 <= size;
            };
            if (inside(a.u, uEnd, s.texWidth) && inside(a.v, vEnd, s.texHeight)) {
                direct(s, y, x0, x1, a);
                return;
            }
        }
        clamped(s, y, x0, x1, a);
    }
};
// The order must follow the members of SpanPair: the clamping version first, then the direct one.
SpanPair pickSpan(Sample s, Tint t, Op o) { return {pickSpanWith<true>(s, t, o), pickSpanWith<false>(s, t, o)}; }

// A vertex on the target: pixel position (y down), snapped copy, texel
// coordinates and colour.
struct PixelVertex {
    float x = 0, y = 0;
    // Position in 1/256 pixel. Coverage is worked out from these integers, so two triangles that
    // share an edge agree on it exactly.
    int64_t sx = 0, sy = 0;
    float u = 0, v = 0;
    float c[4] = {0, 0, 0, 0};
};

// A linear attribute over the triangle: value at (x0, y0) plus gradients.
struct Plane {
    float base = 0, ddx = 0, ddy = 0;
    float at(float x, float y) const { return base + ddx * x + ddy * y; }
};

// round(f * 65536), halves away from zero as lround does, without the call:
// taking off the whole part of a float is exact
inline int32_t toFixed(float f) {
    // The clamp keeps the result within int32_t: 32000 * 65536 is 2097152000, below the limit of
    // 2147483647.
    const float x = std::clamp(f, -32000.f, 32000.f) * 65536.f;
    // NaN passes through std::clamp and is the one value unequal to itself; converting it to an
    // integer would be undefined.
    if (!(x == x)) return 0;
    // The conversion cuts toward zero and the rest decides the rounding: for -2.5 whole is -2 and
    // part is -0.5, which gives -3.
    const int64_t whole = int64_t(x);
    const float part = x - float(whole);
    // no branches: the halves fall at random
    return int32_t(whole + int64_t(part >= 0.5f) - int64_t(part <= -0.5f));
}

// Bilinear filtering of a texture drawn one texel per pixel, texel centres
// on pixel centres, gives the texels themselves.
bool isTexelAligned(const Plane& u, const Plane& v, float x, float y) {
    constexpr float eps = 1.f / 1024.f;
    if (std::fabs(u.ddx - 1) > eps || std::fabs(u.ddy) > eps || std::fabs(v.ddx) > eps || std::fabs(v.ddy - 1) > eps)
        return false;
    // Tests for a fraction of one half: 12.5 lies on a texel centre, 12.0 on the line between two
    // texels.
    auto centred = [&](float t) {
        float f = t - std::floor(t);
        return std::fabs(f - 0.5f) < eps;
    };
    return centred(u.at(x, y)) && centred(v.at(x, y));
}

// Premultiplies the straight colour for the span functions: (200, 100, 50, 128) becomes (100, 50,
// 25, 128).
void setFlatColor(SpanState& s, const uint8_t c[4]) {
    for (int k = 0; k < 3; ++k) s.mod[k] = div255(uint32_t(c[k]) * c[3]);
    s.mod[3] = c[3];
}

// The texture's texels premultiplied, kept with the texture until its
// pixels change.
struct PremultipliedTexels : Texture2D::BackendData {
    std::vector<uint32_t> texels;  // (w + 2) x (h + 2): the picture inside a copy of its edges
    bool opaque = true;
};

// Rebuilds the texels only when the texture's version differs from the stored one. The cast gives
// null for missing data or data of another type, and both lead to a rebuild. The texture owns the
// result, so the returned pointer must not be used after the backend data is replaced.
const PremultipliedTexels* premultipliedTexels(const Texture2D* texture) {
    auto* data = dynamic_cast<PremultipliedTexels*>(texture->getBackendData());
    if (data && data->version == texture->getVersion()) return data;
    auto fresh = std::make_unique<PremultipliedTexels>();
    fresh->version = texture->getVersion();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh(), pitch = w + 2;
    fresh->texels.resize(size_t(pitch) * size_t(h + 2));
    const uint8_t* src = texture->getPixels();
    // a texture without pixels draws as transparent
    if (!src) {
        fresh->opaque = false;  // the texels stay 0
        // The raw pointer is taken before the move, because fresh is empty afterwards.
        const PremultipliedTexels* out = fresh.get();
        texture->setBackendData(std::move(fresh));
        return out;
    }
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x) {
            // Clamping the source position fills the border: x = -1 copies column 0 and x = w
            // copies column w - 1. Width and height must be at least 1, which drawTriangles checks
            // before it calls.
            const uint8_t* p = src + (size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))) * 4;
            fresh->texels[size_t(y + 1) * size_t(pitch) + size_t(x + 1)] =
                pack(div255(uint32_t(p[0]) * p[3]), div255(uint32_t(p[1]) * p[3]), div255(uint32_t(p[2]) * p[3]), p[3]);
            fresh->opaque = fresh->opaque && p[3] == 255;
        }
    const PremultipliedTexels* out = fresh.get();
    texture->setBackendData(std::move(fresh));
    return out;
}

// What one draw call hands to the rasterizers. They write the flat colour of each primitive into
// state, which is why it is passed by non-const reference.
struct DrawSetup {
    SpanState state;
    Sample sample = Sample::None;
    Op op = Op::Alpha;
    bool antiAliased = false;
    SoftwareRenderer::PixelRect clip;
};

// Finds the cheapest tint that gives the right result. Any difference between the vertices means
// Interp, and flat then keeps the caller's values; otherwise white with alpha 128, for example,
// gives Alpha.
Tint tintOf(const PixelVertex* const* vs, int n, uint8_t flat[4]) {
    for (int i = 1; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            if (vs[i]->c[k] != vs[0]->c[k]) return Tint::Interp;
    bool white = true;
    for (int k = 0; k < 4; ++k) flat[k] = uint8_t(std::lround(vs[0]->c[k]));
    for (int k = 0; k < 3; ++k) white = white && flat[k] == 255;
    if (!white) return Tint::Flat;
    return flat[3] == 255 ? Tint::White : Tint::Alpha;
}

void rasterTriangle(const PixelVertex* a, const PixelVertex* b, const PixelVertex* c, DrawSetup& setup) {
    // Twice the signed area in squared subpixels, exact in integers. Zero means the snapped
    // corners lie on one line and cover nothing.
    int64_t area = (b->sx - a->sx) * (c->sy - a->sy) - (b->sy - a->sy) * (c->sx - a->sx);
    if (area == 0) return;
    if (area < 0) {
        // Swapping two corners makes the area positive, so either winding is drawn and the inside
        // is the positive side of all three edges.
        std::swap(b, c);
        area = -area;
    }
    const PixelVertex* v[3] = {a, b, c};
    const int64_t minY = std::min({a->sy, b->sy, c->sy}), maxY = std::max({a->sy, b->sy, c->sy});
    const int64_t minX = std::min({a->sx, b->sx, c->sx}), maxX = std::max({a->sx, b->sx, c->sx});
    // The first row whose centre is not above the triangle: minY = 300 gives ceil(172 / 256) = 1,
    // and row 1 has its centre at 384. Unlike the clip's own end, rowHi and colHi are inclusive,
    // hence the - 1 below.
    const int64_t rowLo = std::max<int64_t>(setup.clip.y0, ceilDiv(minY - kHalf, kSub));
    const int64_t rowHi = std::min<int64_t>(setup.clip.y1 - 1, floorDiv(maxY - kHalf, kSub));
    const int64_t colLo = std::max<int64_t>(setup.clip.x0, ceilDiv(minX - kHalf, kSub));
    const int64_t colHi = std::min<int64_t>(setup.clip.x1 - 1, floorDiv(maxX - kHalf, kSub));
    if (rowLo > rowHi || colLo > colHi) return;

    struct Edge {
        int64_t ax, ay, dx, dy, bias;
    } edges[3];
    for (int i = 0; i < 3; ++i) {
        const PixelVertex* p = v[i];
        const PixelVertex* q = v[(i + 1) % 3];
        Edge& e = edges[i];
        e.ax = p->sx;
        e.ay = p->sy;
        e.dx = q->sx - p->sx;
        e.dy = q->sy - p->sy;
        // top-left rule (y down, interior on the positive side)
        const bool topLeft = e.dy < 0 || (e.dy == 0 && e.dx > 0);
        // A centre exactly on an edge gives 0, which counts as inside. The bias turns it into -1
        // for right and bottom edges, so a pixel on an edge shared by two triangles is drawn once:
        // blending shows neither a seam nor a double line.
        e.bias = topLeft ? 0 : -1;
    }

    // attribute planes from the snapped positions, relative to vertex a
    const float x0 = float(a->sx) / kSub, y0 = float(a->sy) / kSub;
    const float x1 = float(v[1]->sx) / kSub - x0, y1 = float(v[1]->sy) / kSub - y0;
    const float x2 = float(v[2]->sx) / kSub - x0, y2 = float(v[2]->sy) / kSub - y0;
    const float det = x1 * y2 - x2 * y1;
    // Solves for the gradients that reproduce the change along both edges from a. With corners (0,
    // 0), (10, 0), (0, 10) and values 0, 20, 0, det is 100 and ddx is 20 * 10 / 100 = 2 per pixel.
    auto plane = [&](float A0, float A1, float A2) {
        Plane p;
        const float d1 = A1 - A0, d2 = A2 - A0;
        p.ddx = (d1 * y2 - d2 * y1) / det;
        p.ddy = (d2 * x1 - d1 * x2) / det;
        p.base = A0;
        return p;
    };
    const Plane pu = plane(a->u, v[1]->u, v[2]->u);
    const Plane pv = plane(a->v, v[1]->v, v[2]->v);
    uint8_t flat[4] = {255, 255, 255, 255};
    const Tint tint = tintOf(v, 3, flat);
    // For Interp the colour is still the initial white, and the span function does not read it.
    setFlatColor(setup.state, flat);
    Plane pc[4];
    if (tint == Tint::Interp)
        for (int k = 0; k < 4; ++k) pc[k] = plane(a->c[k], v[1]->c[k], v[2]->c[k]);

    // When the filter would return the texels unchanged, nearest sampling gives the same picture
    // for less work and opens the copy path.
    Sample s = setup.sample;
    if (s == Sample::Bilinear && isTexelAligned(pu, pv, float(colLo) + 0.5f - x0, float(rowLo) + 0.5f - y0))
        s = Sample::Nearest;
    const SpanPair span = pickSpan(s, tint, setup.op);
    const bool textured = s != Sample::None;

    for (int64_t row = rowLo; row <= rowHi; ++row) {
        const int64_t py = row * kSub + kHalf;
        // Each row starts with the full column range of the box, and every edge then cuts it from
        // one side.
        int64_t lo = colLo, hi = colHi;
        for (const Edge& e : edges) {
            // E(i) = K - dy * kSub * i at pixel centre i of this row
            const int64_t k = e.dx * (py - e.ay) - e.dy * (kHalf - e.ax) + e.bias;
            if (e.dy == 0) {
                // A horizontal edge accepts or refuses the whole row. The pair 1, 0 marks it empty
                // and stays empty, because the other edges only raise lo and lower hi.
                if (k < 0) { lo = 1; hi = 0; }
            } else if (e.dy < 0) {
                // With dy negative E grows with i, so this edge sets the first column; with dy
                // positive it falls and sets the last. For k = 400000 and dy = 512 the last is
                // floor(400000 / 131072) = 3.
                lo = std::max(lo, ceilDiv(-k, -e.dy * kSub));
            } else {
                hi = std::min(hi, floorDiv(k, e.dy * kSub));
            }
        }
        if (lo > hi) continue;
        // The first pixel's centre relative to vertex a, where the planes have their base. Start
        // values are computed afresh for each row, so stepping errors do not build up from one row
        // to the next.
        const float fx = float(lo) + 0.5f - x0, fy = float(row) + 0.5f - y0;
        SpanAttribs at;
        if (s != Sample::None) {
            at.u = toFixed(pu.at(fx, fy));
            at.v = toFixed(pv.at(fx, fy));
            at.dudx = toFixed(pu.ddx);
            at.dvdx = toFixed(pv.ddx);
        }
        if (tint == Tint::Interp) {
            for (int k = 0; k < 4; ++k) {
                at.c[k] = toFixed(pc[k].at(fx, fy));
                at.dc[k] = toFixed(pc[k].ddx);
            }
        }
        // hi is the last covered column, while the span functions take an exclusive end.
        span.run(setup.state, int(row), int(lo), int(hi) + 1, at, textured);
    }
}

// Both halves of an axis-aligned quad at once; the same pixels as the two
// triangles under the fill rule (left and top edges in, right and bottom out).
bool rasterAxisAlignedQuad(const PixelVertex q[4], DrawSetup& setup) {
    // corners: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right
    if (q[0].sy != q[1].sy || q[2].sy != q[3].sy || q[0].sx != q[2].sx || q[1].sx != q[3].sx) return false;
    // u may change only along x and v only along y, since the loop below sets v once per row.
    if (q[0].u != q[2].u || q[1].u != q[3].u || q[0].v != q[1].v || q[2].v != q[3].v) return false;
    const PixelVertex* vs[4] = {&q[0], &q[1], &q[2], &q[3]};
    uint8_t flat[4] = {255, 255, 255, 255};
    const Tint tint = tintOf(vs, 4, flat);
    if (tint == Tint::Interp) return false;
    if (q[0].sx == q[1].sx || q[0].sy == q[2].sy) return true;  // nothing to cover

    // A mirrored quad has its corners in the opposite order; taking min and max covers it either
    // way.
    const int64_t left = std::min(q[0].sx, q[1].sx), right = std::max(q[0].sx, q[1].sx);
    const int64_t top = std::min(q[0].sy, q[2].sy), bottom = std::max(q[0].sy, q[2].sy);
    const int64_t colLo = std::max<int64_t>(setup.clip.x0, ceilDiv(left - kHalf, kSub));
    // Both ends use the same rounding, which makes this one exclusive: edges at 512 and 1024 give
    // 2 and 4, so columns 2 and 3. A centre exactly on the left edge is in, on the right edge out.
    const int64_t colHi = std::min<int64_t>(setup.clip.x1, ceilDiv(right - kHalf, kSub));
    const int64_t rowLo = std::max<int64_t>(setup.clip.y0, ceilDiv(top - kHalf, kSub));
    const int64_t rowHi = std::min<int64_t>(setup.clip.y1, ceilDiv(bottom - kHalf, kSub));
    if (colLo >= colHi || rowLo >= rowHi) return true;

    setFlatColor(setup.state, flat);
    // u along x from corner 0 to 1, v along y from corner 0 to 2
    const float x0 = float(q[0].sx) / kSub, y0 = float(q[0].sy) / kSub;
    Plane pu, pv;
    pu.base = q[0].u;
    // The width keeps its sign, so a mirrored quad gets a negative gradient and still starts from
    // corner 0.
    pu.ddx = (q[1].u - q[0].u) / (float(q[1].sx - q[0].sx) / kSub);
    pv.base = q[0].v;
    pv.ddy = (q[2].v - q[0].v) / (float(q[2].sy - q[0].sy) / kSub);
    const float fx = float(colLo) + 0.5f - x0;
    Sample s = setup.sample;
    if (s == Sample::Bilinear && isTexelAligned(pu, pv, fx, float(rowLo) + 0.5f - y0)) s = Sample::Nearest;
    const SpanPair span = pickSpan(s, tint, setup.op);
    const bool textured = s != Sample::None;
    SpanAttribs at;
    at.u = toFixed(pu.at(fx, 0));
    at.dudx = toFixed(pu.ddx);
    for (int64_t row = rowLo; row < rowHi; ++row) {
        // dvdx keeps its initial 0, so rows at one texel per pixel can take the fast paths.
        at.v = toFixed(pv.at(0, float(row) + 0.5f - y0));
        span.run(setup.state, int(row), int(colLo), int(colHi), at, textured);
    }
    return true;
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) { setTargetSize(width, height); }

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::setTargetSize(int width, int height) {
    // Keeps the design size and works out a new viewport for the new pixel size.
    setViewport(Viewport::showAll(m_viewport.designSize, width, height));
    ensureTarget();
}

void SoftwareRenderer::ensureTarget() {
    // At least one pixel each way, so the buffer is never empty. Frames, stencils and draws all
    // call this first, which is how a changed viewport takes effect.
    const int w = std::max(1, m_viewport.targetWidth), h = std::max(1, m_viewport.targetHeight);
    if (w == m_width && h == m_height) return;
    m_width = w;
    m_height = h;
    m_pixels.assign(size_t(w) * size_t(h) * 4, 0);
    // The masks are laid out for the old width and would index wrongly in the new target, so open
    // stencils are dropped along with them.
    m_stencils.clear();
    m_stencilsActive = 0;
    m_drawMask.clear();
    m_shapeMasks.clear();
    m_shapeDirty.clear();
}

void SoftwareRenderer::beginFrame(const Color4B& clearColor) {
    ensureTarget();
    m_clipStack.clear();
    // a frame that ended with stencils open left the masks dirty
    if (!m_stencils.empty()) {
        m_drawMask.clear();
        m_shapeMasks.clear();
        m_shapeDirty.clear();
    }
    m_stencils.clear();
    m_stencilsActive = 0;
    uint32_t packed;
    // Packed in memory order, so the whole buffer can be filled a pixel at a time.
    const uint8_t bytes[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    std::memcpy(&packed, bytes, 4);
    auto* p = reinterpret_cast<uint32_t*>(m_pixels.data());
    std::fill(p, p + size_t(m_width) * size_t(m_height), packed);
}

void SoftwareRenderer::endFrame() {
    if (!m_clipStack.empty() || !m_stencils.empty())
        log("SoftwareRenderer: frame ended with %zu clip rects and %zu stencils open", m_clipStack.size(),
            m_stencils.size());
    m_clipStack.clear();
    // Levels still open have changed the draw mask and not restored it. Dropping the masks makes
    // the next beginStencil build them anew.
    if (!m_stencils.empty()) {
        m_drawMask.clear();
        m_shapeMasks.clear();
        m_shapeDirty.clear();
    }
    m_stencils.clear();
    m_stencilsActive = 0;
}

SoftwareRenderer::PixelRect SoftwareRenderer::designToPixels(const Rect& r) const {
    const Vec2 a = m_viewport.toPixels(Vec2(r.getMinX(), r.getMaxY()));
    const Vec2 b = m_viewport.toPixels(Vec2(r.getMaxX(), r.getMinY()));
    auto edge = [](float p) {
        // The same centre rule as for quads, so clip edges and quad edges agree: an edge at 2.5
        // gives 2 and one at 2.6 gives 3. The clamp comes before the conversion, which is
        // undefined for values that do not fit an int.
        return int(std::clamp(std::ceil(double(p) - 0.5), -double(kGuardBand), double(kGuardBand)));
    };
    PixelRect out;
    out.x0 = edge(std::min(a.x, b.x));
    out.x1 = edge(std::max(a.x, b.x));
    out.y0 = edge(std::min(a.y, b.y));
    out.y1 = edge(std::max(a.y, b.y));
    return out;
}

SoftwareRenderer::PixelRect SoftwareRenderer::currentClip() const {
    // drawing stays inside the design area; the letter-box bars only get the clear colour
    PixelRect area = designToPixels(Rect(Vec2::ZERO, m_viewport.designSize));
    // The result can come out empty or reversed when nothing overlaps; drawTriangles tests for
    // that before it draws.
    PixelRect r{std::max(0, area.x0), std::max(0, area.y0), std::min(m_width, area.x1), std::min(m_height, area.y1)};
    if (!m_clipStack.empty()) {
        const PixelRect& c = m_clipStack.back();
        r = {std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
    }
    return r;
}

void SoftwareRenderer::pushClipRect(const Rect& designRect) {
    PixelRect r = designToPixels(designRect);
    // Each rect is cut by the one below it before it is stored, so the top entry alone describes
    // the whole stack.
    if (!m_clipStack.empty()) {
        const PixelRect& c = m_clipStack.back();
        r = {std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
    }
    m_clipStack.push_back(r);
}

void SoftwareRenderer::popClipRect() {
    if (m_clipStack.empty()) {
        log("SoftwareRenderer: popClipRect without a clip rect");
        return;
    }
    m_clipStack.pop_back();
}

void SoftwareRenderer::beginStencil(float alphaThreshold, bool inverted) {
    ensureTarget();
    const size_t pixels = size_t(m_width) * size_t(m_height);
    // All ones lets every pixel through. The mask is built on the first stencil and then kept, as
    // each level puts back what it changed.
    if (m_drawMask.size() != pixels) m_drawMask.assign(pixels, 1);
    const size_t depth = m_stencils.size();
    if (m_shapeMasks.size() <= depth) {
        m_shapeMasks.resize(depth + 1);
        m_shapeDirty.resize(depth + 1);
    }
    // Each nesting depth has its own shape mask, kept after the stencil closes and used again by
    // the next one at that depth.
    std::vector<uint8_t>& shape = m_shapeMasks[depth];
    if (shape.size() != pixels) {
        shape.assign(pixels, 0);
    } else {
        // only what the last shape of this depth touched
        const PixelRect& d = m_shapeDirty[depth];
        for (int y = d.y0; y < d.y1; ++y) std::fill_n(&shape[size_t(y) * size_t(m_width) + size_t(d.x0)], d.x1 - d.x0, 0);
    }
    m_shapeDirty[depth] = PixelRect{};
    // A threshold of 0.5 is stored as floor(127.5) = 127, so alpha 128 and above marks the shape.
    StencilLevel level;
    // a threshold of 1 or more tests nothing: every covered pixel is in the shape
    level.threshold = alphaThreshold >= 1.f ? -1 : int(std::floor(std::max(0.f, alphaThreshold) * 255.f));
    level.inverted = inverted;
    m_stencils.push_back(std::move(level));
}

// Ends the recording started by beginStencil and turns the shape into a test for later draws. A
// second call for the same level is refused, since it would overwrite the saved mask with the
// changed one.
void SoftwareRenderer::endStencilShape() {
    if (m_stencils.empty() || !m_stencils.back().drawingShape) {
        log("SoftwareRenderer: endStencilShape without beginStencil");
        return;
    }
    StencilLevel& level = m_stencils.back();
    level.drawingShape = false;
    ++m_stencilsActive;
    const PixelRect& b = level.box;
    const std::vector<uint8_t>& shape = m_shapeMasks[m_stencils.size() - 1];
    // the level's test, inside its box, joins the draw mask
    level.saved.resize(size_t(std::max(0, b.x1 - b.x0)) * size_t(std::max(0, b.y1 - b.y0)));
    // For an inverted stencil the pixels outside the box hold no shape and pass, so the mask is
    // right there without being touched. For a normal one the clip rect pushed below shuts them
    // out.
    const uint8_t want = level.inverted ? 0 : 1;
    size_t k = 0;
    for (int y = b.y0; y < b.y1; ++y) {
        const size_t row = size_t(y) * size_t(m_width);
        for (int x = b.x0; x < b.x1; ++x, ++k) {
            uint8_t& m = m_drawMask[row + size_t(x)];
            // Saved row by row across the box; closeStencilLevel must walk it in the same order to
            // restore it.
            level.saved[k] = m;
            // The mask is only ever cleared here, so a pixel an outer level has hidden stays
            // hidden in the inner one.
            if (shape[row + size_t(x)] != want) m = 0;
        }
    }
    if (!level.inverted) {
        // outside the shape's box its content cannot show: clip to it
        level.clipIndex = m_clipStack.size();
        PixelRect r = b;
        if (!m_clipStack.empty()) {
            const PixelRect& c = m_clipStack.back();
            r = {std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
        }
        m_clipStack.push_back(r);
        level.clipPushed = true;
    }
}

void SoftwareRenderer::endStencil() {
    if (m_stencils.empty()) {
        log("SoftwareRenderer: endStencil without beginStencil");
        return;
    }
    closeStencilLevel();
}

void SoftwareRenderer::closeStencilLevel() {
    StencilLevel& level = m_stencils.back();
    // A level closed while still recording its shape has changed neither the draw mask nor the
    // clip stack and is simply popped.
    if (!level.drawingShape) {
        // the draw mask inside the box goes back to what it was
        const PixelRect& b = level.box;
        size_t k = 0;
        for (int y = b.y0; y < b.y1; ++y) {
            const size_t row = size_t(y) * size_t(m_width);
            // Levels must close from the innermost outward, because each one restores the mask as
            // it stood when its own shape ended.
            for (int x = b.x0; x < b.x1; ++x, ++k) m_drawMask[row + size_t(x)] = level.saved[k];
        }
        --m_stencilsActive;
        if (level.clipPushed) {
            if (m_clipStack.size() != level.clipIndex + 1)
                log("SoftwareRenderer: %zu clip rects left open inside a stencil",
                    m_clipStack.size() > level.clipIndex ? m_clipStack.size() - level.clipIndex - 1 : size_t(0));
            // Cuts the stack back to its size before the level's own rect, which also removes
            // rects left open inside. The min keeps resize from adding entries when too many were
            // popped.
            m_clipStack.resize(std::min(m_clipStack.size(), level.clipIndex));
        }
    }
    m_stencils.pop_back();
}

void SoftwareRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                     const uint16_t* indices, size_t indexCount, BlendMode blend) {
    // Counted before the checks, so the statistics include draws that are refused or fully
    // clipped.
    ++m_stats.drawCalls;
    m_stats.triangles += indexCount / 3;
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    ensureTarget();

    DrawSetup setup;
    setup.clip = currentClip();
    if (setup.clip.empty()) return;
    SpanState& st = setup.state;
    st.pixels = reinterpret_cast<uint32_t*>(m_pixels.data());
    st.stride = m_width;
    // Without a texture or usable pixels the sample mode stays None and the shape is filled with
    // its vertex colours.
    if (texture && texture->getPixels() && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) {
        const PremultipliedTexels* texels = premultipliedTexels(texture);
        st.texPitch = texture->getPixelsWide() + 2;
        // Skips the border row and the border column: for a width of 4 the pitch is 6 and texel
        // (0, 0) is at index 7.
        st.texels = texels->texels.data() + st.texPitch + 1;
        st.opaque = texels->opaque;
        st.texWidth = texture->getPixelsWide();
        st.texHeight = texture->getPixelsHigh();
        setup.sample = texture->isAntiAliased() ? Sample::Bilinear : Sample::Nearest;
    }
    // While the top level records its shape, draws go to its mask and the blend mode is ignored.
    if (!m_stencils.empty() && m_stencils.back().drawingShape) {
        StencilLevel& level = m_stencils.back();
        const size_t depth = m_stencils.size() - 1;
        setup.op = Op::Mask;
        st.shapeMask = m_shapeMasks[depth].data();
        st.threshold = level.threshold;
        // the box of every pixel the shape can set: its vertices' box, a
        // pixel wider for rounding, inside the clip
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (size_t i = 0; i < vertexCount; ++i) {
            const Vec2 p = m_viewport.toPixels(Vec2(vertices[i].x, vertices[i].y));
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        auto px = [](float v) { return int(std::clamp(double(v), -double(kGuardBand), double(kGuardBand))); };
        PixelRect box{px(std::floor(x0)) - 1, px(std::floor(y0)) - 1, px(std::ceil(x1)) + 1, px(std::ceil(y1)) + 1};
        box = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, m_width), std::min(box.y1, m_height)};
        // Nothing of the shape reaches the target, so neither box has to grow.
        if (box.empty()) return;
        auto unite = [](PixelRect& into, const PixelRect& r, bool& has) {
            if (!has) {
                into = r;
                has = true;
                return;
            }
            into = {std::min(into.x0, r.x0), std::min(into.y0, r.y0), std::max(into.x1, r.x1), std::max(into.y1, r.y1)};
        };
        unite(level.box, box, level.anyShape);
        // Kept apart from the level's box because it outlives the level: the next beginStencil at
        // this depth clears exactly this area.
        PixelRect& dirty = m_shapeDirty[depth];
        bool dirtyAny = !dirty.empty();
        unite(dirty, box, dirtyAny);
    } else {
        setup.op = blend == BlendMode::Additive ? Op::Additive : Op::Alpha;
        // Tested only once some level has finished its shape; until then the mask has nothing to
        // hide.
        if (m_stencilsActive > 0) st.drawMask = m_drawMask.data();
    }

    auto toPixel = [&](const Vertex& in, PixelVertex& out) {
        const Vec2 p = m_viewport.toPixels(Vec2(in.x, in.y));
        // Limits positions before they are snapped, so the integer products in the rasterizers
        // cannot overflow.
        out.x = std::clamp(p.x, -kGuardBand, kGuardBand);
        out.y = std::clamp(p.y, -kGuardBand, kGuardBand);
        // Rounds to the nearest 1/256 pixel: 10.3 becomes 2637.
        out.sx = std::lround(double(out.x) * kSub);
        out.sy = std::lround(double(out.y) * kSub);
        // Texture coordinates are turned into texels here; without a texture the size is 0 and
        // both come out as 0.
        out.u = in.u * float(st.texWidth);
        out.v = in.v * float(st.texHeight);
        out.c[0] = in.color.r;
        out.c[1] = in.color.g;
        out.c[2] = in.color.b;
        out.c[3] = in.color.a;
    };

    // The index order of a two-triangle quad, with corners 1 and 2 shared. If the quad path
    // declines, the same converted corners go through as two triangles.
    if (vertexCount == 4 && indexCount == 6 && indices[0] == 0 && indices[1] == 1 && indices[2] == 2 &&
        indices[3] == 2 && indices[4] == 1 && indices[5] == 3) {
        PixelVertex q[4];
        for (int i = 0; i < 4; ++i) toPixel(vertices[i], q[i]);
        if (rasterAxisAlignedQuad(q, setup)) return;
        rasterTriangle(&q[0], &q[1], &q[2], setup);
        rasterTriangle(&q[2], &q[1], &q[3], setup);
        return;
    }

    // small batches convert per triangle; an index past the end skips its triangle
    std::vector<PixelVertex> converted(vertexCount);
    // Marks vertices already converted, so one shared by several triangles is converted once and
    // unused ones not at all.
    std::vector<uint8_t> done(vertexCount, 0);
    bool warned = false;
    // One or two indices left over at the end form no triangle and are ignored.
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        const PixelVertex* tri[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            const size_t idx = indices[i + size_t(k)];
            if (idx >= vertexCount) {
                ok = false;
                break;
            }
            if (!done[idx]) {
                toPixel(vertices[idx], converted[idx]);
                done[idx] = 1;
            }
            tri[k] = &converted[idx];
        }
        if (!ok) {
            if (!warned) log("SoftwareRenderer: index out of range (%zu vertices)", vertexCount);
            // Limits the message to one per draw call; the other triangles are still drawn.
            warned = true;
            continue;
        }
        rasterTriangle(tri[0], tri[1], tri[2], setup);
    }
}

Color4B SoftwareRenderer::getPixel(int x, int y) const {
    // Points outside the target read as transparent black.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SoftwareRenderer::getPixelAtDesign(const Vec2& designPoint) const {
    const Vec2 p = m_viewport.toPixels(designPoint);
    // Floor keeps points just left of or above the target outside it: -0.5 becomes -1, where a
    // plain conversion would give pixel 0.
    return getPixel(int(std::floor(p.x)), int(std::floor(p.y)));
}

bool SoftwareRenderer::saveToPNG(const std::string& path) const {
    return Image::savePng(path, m_width, m_height, m_pixels.data());
}

}  // namespace engine
