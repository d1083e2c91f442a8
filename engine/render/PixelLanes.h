// Internal to the software rasterizer: four RGBA8 pixels at a time in SSE2
// registers. Each operation gives exactly the bytes of its one-pixel
// counterpart in SoftwareRenderer.cpp (the same products, the same rounding),
// so a span may draw its body four pixels wide and its tail one by one and
// nobody can tell where the seam is.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace engine {
namespace lanes {

#if defined(__GNUC__)
#define LANES_INLINE inline __attribute__((always_inline))
#else
#define LANES_INLINE inline
#endif

// Four pixels widened to 16 bits a channel: pixels 0-1 in lo, 2-3 in hi.
struct Wide {
    __m128i lo, hi;
};

LANES_INLINE __m128i load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
LANES_INLINE void store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// two neighbouring texels in the low half
LANES_INLINE __m128i load2(const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

LANES_INLINE Wide widen(__m128i p) {
    const __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero)};
}
// every channel is at most 255 here, so the saturating pack is exact
LANES_INLINE __m128i narrow(const Wide& w) { return _mm_packus_epi16(w.lo, w.hi); }

LANES_INLINE bool allZero(__m128i p) { return _mm_movemask_epi8(_mm_cmpeq_epi8(p, _mm_setzero_si128())) == 0xFFFF; }

// 16-bit filter weights f in [0, 255] and 256 - f, per channel lane
struct Weights {
    __m128i f, rest;
};
// one weight for all four pixels
LANES_INLINE Weights weights(uint32_t f) {
    const __m128i v = _mm_set1_epi16(short(f));
    return {v, _mm_sub_epi16(_mm_set1_epi16(256), v)};
}
// a weight per pixel, from four 32-bit lanes, for the lo or hi half
LANES_INLINE Weights weightsLo(__m128i f32) {
    const __m128i pairs = _mm_or_si128(f32, _mm_slli_epi32(f32, 16));
    const __m128i v = _mm_unpacklo_epi32(pairs, pairs);
    return {v, _mm_sub_epi16(_mm_set1_epi16(256), v)};
}
LANES_INLINE Weights weightsHi(__m128i f32) {
    const __m128i pairs = _mm_or_si128(f32, _mm_slli_epi32(f32, 16));
    const __m128i v = _mm_unpackhi_epi32(pairs, pairs);
    return {v, _mm_sub_epi16(_mm_set1_epi16(256), v)};
}

// (a * (256 - f) + b * f) >> 8; at most 255 * 256, so 16 bits hold it
LANES_INLINE __m128i mix(__m128i a, __m128i b, const Weights& w) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w.rest), _mm_mullo_epi16(b, w.f)), 8);
}
LANES_INLINE Wide mix(const Wide& a, const Wide& b, const Weights& w) { return {mix(a.lo, b.lo, w), mix(a.hi, b.hi, w)}; }
LANES_INLINE Wide mix(const Wide& a, const Wide& b, const Weights& lo, const Weights& hi) {
    return {mix(a.lo, b.lo, lo), mix(a.hi, b.hi, hi)};
}

// x * f / 255 rounded, f in [0, 255] per lane: t = x * f + 128, (t + (t >> 8)) >> 8
LANES_INLINE __m128i scale(__m128i x, __m128i f) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, f), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
LANES_INLINE Wide scale(const Wide& x, __m128i f) { return {scale(x.lo, f), scale(x.hi, f)}; }

// each pixel's alpha (byte 3 in memory) in all four of its lanes
LANES_INLINE __m128i alphas(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// premultiplied over: src + dst * (255 - src alpha) / 255; never above 255
// because the source is premultiplied
LANES_INLINE __m128i over(const Wide& src, __m128i dst) {
    const __m128i full = _mm_set1_epi16(255);
    const Wide d = widen(dst);
    const Wide kept = {scale(d.lo, _mm_sub_epi16(full, alphas(src.lo))), scale(d.hi, _mm_sub_epi16(full, alphas(src.hi)))};
    return narrow({_mm_add_epi16(src.lo, kept.lo), _mm_add_epi16(src.hi, kept.hi)});
}

// 0xFFFFFFFF for each pixel whose stencil byte is set
LANES_INLINE __m128i maskOf(const uint8_t* m) {
    int32_t bytes;
    std::memcpy(&bytes, m, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = _mm_cvtsi32_si128(bytes);
    const __m128i w = _mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero);
    return _mm_cmpgt_epi32(w, zero);
}
LANES_INLINE __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

}  // namespace lanes
}  // namespace engine

#endif  // __SSE2__
