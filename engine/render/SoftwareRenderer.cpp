#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr int kSubBits = 8;  // vertex precision: 1/256 pixel
constexpr int64_t kSub = 1 << kSubBits;
constexpr int64_t kHalf = kSub / 2;
// keeps the edge products inside 64 bits for absurdly large geometry
constexpr float kGuardBand = float(1 << 20);

// round(x / 255) for x in [0, 65535]
inline uint32_t div255(uint32_t x) { return ((x + 128) * 257) >> 16; }

inline int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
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
enum class Tint { White, Flat, Interp };
enum class Op { Alpha, Additive, Mask };

// What a span needs besides its row and columns.
struct SpanState {
    const uint8_t* texels = nullptr;
    int texWidth = 0, texHeight = 0;
    uint8_t color[4] = {255, 255, 255, 255};
    uint8_t* pixels = nullptr;
    int stride = 0;                  // pixels per row
    const uint8_t* drawMask = nullptr;  // null: no stencil test
    uint8_t* shapeMask = nullptr;       // Op::Mask writes here
    int threshold = -1;
};

// Start values at the span's first pixel centre and steps per pixel, 16.16.
struct SpanAttribs {
    int32_t u = 0, v = 0, dudx = 0, dvdx = 0;
    int32_t c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
};

inline const uint8_t* texelAt(const SpanState& s, int x, int y) {
    x = std::clamp(x, 0, s.texWidth - 1);
    y = std::clamp(y, 0, s.texHeight - 1);
    return s.texels + (size_t(y) * size_t(s.texWidth) + size_t(x)) * 4;
}

template <Sample S>
inline void sample(const SpanState& s, int32_t u, int32_t v, uint32_t out[4]) {
    if constexpr (S == Sample::None) {
        out[0] = out[1] = out[2] = out[3] = 255;
    } else if constexpr (S == Sample::Nearest) {
        const uint8_t* t = texelAt(s, u >> 16, v >> 16);
        out[0] = t[0]; out[1] = t[1]; out[2] = t[2]; out[3] = t[3];
    } else {
        // texel centres sit at half coordinates
        const int32_t uu = u - 0x8000, vv = v - 0x8000;
        const int x0 = uu >> 16, y0 = vv >> 16;
        const uint32_t fx = (uint32_t(uu) >> 8) & 0xff, fy = (uint32_t(vv) >> 8) & 0xff;
        const uint8_t* t00 = texelAt(s, x0, y0);
        const uint8_t* t10 = texelAt(s, x0 + 1, y0);
        const uint8_t* t01 = texelAt(s, x0, y0 + 1);
        const uint8_t* t11 = texelAt(s, x0 + 1, y0 + 1);
        const uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
        if ((t00[3] & t10[3] & t01[3] & t11[3]) == 255) {
            for (int k = 0; k < 3; ++k)
                out[k] = (t00[k] * w00 + t10[k] * w10 + t01[k] * w01 + t11[k] * w11 + 0x8000) >> 16;
            out[3] = 255;
            return;
        }
        // filtering premultiplied colour keeps transparent neighbours'
        // colour from bleeding into the edge
        const uint32_t alpha = (t00[3] * w00 + t10[3] * w10 + t01[3] * w01 + t11[3] * w11 + 0x8000) >> 16;
        if (alpha == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        const uint64_t recip = kReciprocal.table[alpha];
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = (div255(t00[k] * t00[3]) * w00 + div255(t10[k] * t10[3]) * w10 +
                                div255(t01[k] * t01[3]) * w01 + div255(t11[k] * t11[3]) * w11 + 0x8000) >> 16;
            out[k] = uint32_t(std::min<uint64_t>(255, (p * recip + 0x8000) >> 16));
        }
        out[3] = alpha;
    }
}

template <Sample S, Tint T, Op O>
void drawSpan(const SpanState& s, int y, int x0, int x1, SpanAttribs a) {
    uint8_t* row = s.pixels + size_t(y) * size_t(s.stride) * 4;
    const uint8_t* maskRow = s.drawMask ? s.drawMask + size_t(y) * size_t(s.stride) : nullptr;
    uint8_t* shapeRow = s.shapeMask ? s.shapeMask + size_t(y) * size_t(s.stride) : nullptr;
    for (int x = x0; x < x1; ++x) {
        uint32_t t[4];
        sample<S>(s, a.u, a.v, t);
        uint32_t c[4];
        if constexpr (T == Tint::Interp) {
            for (int k = 0; k < 4; ++k) c[k] = uint32_t(std::clamp(a.c[k] >> 16, 0, 255));
            for (int k = 0; k < 4; ++k) a.c[k] += a.dc[k];
        }
        if constexpr (S != Sample::None) {
            a.u += a.dudx;
            a.v += a.dvdx;
        }
        uint32_t src[4];
        if constexpr (T == Tint::White) {
            src[0] = t[0]; src[1] = t[1]; src[2] = t[2]; src[3] = t[3];
        } else if constexpr (T == Tint::Flat) {
            for (int k = 0; k < 4; ++k) src[k] = div255(t[k] * s.color[k]);
        } else {
            for (int k = 0; k < 4; ++k) src[k] = div255(t[k] * c[k]);
        }
        if constexpr (O == Op::Mask) {
            if (int(src[3]) > s.threshold) shapeRow[x] = 1;
            continue;
        }
        if (maskRow && !maskRow[x]) continue;
        uint8_t* d = row + size_t(x) * 4;
        const uint32_t sa = src[3];
        if (sa == 0) continue;
        if constexpr (O == Op::Alpha) {
            if (sa == 255) {
                d[0] = uint8_t(src[0]); d[1] = uint8_t(src[1]); d[2] = uint8_t(src[2]); d[3] = 255;
            } else {
                const uint32_t ia = 255 - sa;
                for (int k = 0; k < 3; ++k) d[k] = uint8_t(div255(src[k] * sa + d[k] * ia));
                d[3] = uint8_t(sa + div255(d[3] * ia));
            }
        } else if constexpr (O == Op::Additive) {
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::min<uint32_t>(255, d[k] + div255(src[k] * sa)));
            d[3] = uint8_t(std::min<uint32_t>(255, d[3] + sa));
        }
    }
}

using SpanFn = void (*)(const SpanState&, int, int, int, SpanAttribs);

template <Sample S, Tint T>
SpanFn pickOp(Op o) {
    switch (o) {
        case Op::Alpha: return &drawSpan<S, T, Op::Alpha>;
        case Op::Additive: return &drawSpan<S, T, Op::Additive>;
        case Op::Mask: return &drawSpan<S, T, Op::Mask>;
    }
    return &drawSpan<S, T, Op::Alpha>;
}
template <Sample S>
SpanFn pickTint(Tint t, Op o) {
    switch (t) {
        case Tint::White: return pickOp<S, Tint::White>(o);
        case Tint::Flat: return pickOp<S, Tint::Flat>(o);
        case Tint::Interp: return pickOp<S, Tint::Interp>(o);
    }
    return pickOp<S, Tint::Flat>(o);
}
SpanFn pickSpan(Sample s, Tint t, Op o) {
    switch (s) {
        case Sample::None: return pickTint<Sample::None>(t, o);
        case Sample::Nearest: return pickTint<Sample::Nearest>(t, o);
        case Sample::Bilinear: return pickTint<Sample::Bilinear>(t, o);
    }
    return pickTint<Sample::None>(t, o);
}

// A vertex on the target: pixel position (y down), snapped copy, texel
// coordinates and colour.
struct PixelVertex {
    float x = 0, y = 0;
    int64_t sx = 0, sy = 0;
    float u = 0, v = 0;
    float c[4] = {0, 0, 0, 0};
};

// A linear attribute over the triangle: value at (x0, y0) plus gradients.
struct Plane {
    float base = 0, ddx = 0, ddy = 0;
    float at(float x, float y) const { return base + ddx * x + ddy * y; }
};

inline int32_t toFixed(float f) {
    return int32_t(std::lround(std::clamp(f, -32000.f, 32000.f) * 65536.f));
}

// Bilinear filtering of a texture drawn one texel per pixel, texel centres
// on pixel centres, gives the texels themselves.
bool isTexelAligned(const Plane& u, const Plane& v, float x, float y) {
    constexpr float eps = 1.f / 1024.f;
    if (std::fabs(u.ddx - 1) > eps || std::fabs(u.ddy) > eps || std::fabs(v.ddx) > eps || std::fabs(v.ddy - 1) > eps)
        return false;
    auto centred = [&](float t) {
        float f = t - std::floor(t);
        return std::fabs(f - 0.5f) < eps;
    };
    return centred(u.at(x, y)) && centred(v.at(x, y));
}

struct DrawSetup {
    SpanState state;
    Sample sample = Sample::None;
    Op op = Op::Alpha;
    bool antiAliased = false;
    SoftwareRenderer::PixelRect clip;
};

Tint tintOf(const PixelVertex* const* vs, int n, uint8_t flat[4]) {
    for (int i = 1; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            if (vs[i]->c[k] != vs[0]->c[k]) return Tint::Interp;
    bool white = true;
    for (int k = 0; k < 4; ++k) {
        flat[k] = uint8_t(std::lround(vs[0]->c[k]));
        white = white && flat[k] == 255;
    }
    return white ? Tint::White : Tint::Flat;
}

void rasterTriangle(const PixelVertex* a, const PixelVertex* b, const PixelVertex* c, DrawSetup& setup) {
    int64_t area = (b->sx - a->sx) * (c->sy - a->sy) - (b->sy - a->sy) * (c->sx - a->sx);
    if (area == 0) return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const PixelVertex* v[3] = {a, b, c};
    const int64_t minY = std::min({a->sy, b->sy, c->sy}), maxY = std::max({a->sy, b->sy, c->sy});
    const int64_t minX = std::min({a->sx, b->sx, c->sx}), maxX = std::max({a->sx, b->sx, c->sx});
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
        e.bias = topLeft ? 0 : -1;
    }

    // attribute planes from the snapped positions, relative to vertex a
    const float x0 = float(a->sx) / kSub, y0 = float(a->sy) / kSub;
    const float x1 = float(v[1]->sx) / kSub - x0, y1 = float(v[1]->sy) / kSub - y0;
    const float x2 = float(v[2]->sx) / kSub - x0, y2 = float(v[2]->sy) / kSub - y0;
    const float det = x1 * y2 - x2 * y1;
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
    uint8_t flat[4];
    const Tint tint = tintOf(v, 3, flat);
    std::memcpy(setup.state.color, flat, 4);
    Plane pc[4];
    if (tint == Tint::Interp)
        for (int k = 0; k < 4; ++k) pc[k] = plane(a->c[k], v[1]->c[k], v[2]->c[k]);

    Sample s = setup.sample;
    if (s == Sample::Bilinear && isTexelAligned(pu, pv, float(colLo) + 0.5f - x0, float(rowLo) + 0.5f - y0))
        s = Sample::Nearest;
    const SpanFn span = pickSpan(s, tint, setup.op);

    for (int64_t row = rowLo; row <= rowHi; ++row) {
        const int64_t py = row * kSub + kHalf;
        int64_t lo = colLo, hi = colHi;
        for (const Edge& e : edges) {
            // E(i) = K - dy * kSub * i at pixel centre i of this row
            const int64_t k = e.dx * (py - e.ay) - e.dy * (kHalf - e.ax) + e.bias;
            if (e.dy == 0) {
                if (k < 0) { lo = 1; hi = 0; }
            } else if (e.dy < 0) {
                lo = std::max(lo, ceilDiv(-k, -e.dy * kSub));
            } else {
                hi = std::min(hi, floorDiv(k, e.dy * kSub));
            }
        }
        if (lo > hi) continue;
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
        span(setup.state, int(row), int(lo), int(hi) + 1, at);
    }
}

// Both halves of an axis-aligned quad at once; the same pixels as the two
// triangles under the fill rule (left and top edges in, right and bottom out).
bool rasterAxisAlignedQuad(const PixelVertex q[4], DrawSetup& setup) {
    // corners: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right
    if (q[0].sy != q[1].sy || q[2].sy != q[3].sy || q[0].sx != q[2].sx || q[1].sx != q[3].sx) return false;
    if (q[0].u != q[2].u || q[1].u != q[3].u || q[0].v != q[1].v || q[2].v != q[3].v) return false;
    const PixelVertex* vs[4] = {&q[0], &q[1], &q[2], &q[3]};
    uint8_t flat[4];
    const Tint tint = tintOf(vs, 4, flat);
    if (tint == Tint::Interp) return false;
    if (q[0].sx == q[1].sx || q[0].sy == q[2].sy) return true;  // nothing to cover

    const int64_t left = std::min(q[0].sx, q[1].sx), right = std::max(q[0].sx, q[1].sx);
    const int64_t top = std::min(q[0].sy, q[2].sy), bottom = std::max(q[0].sy, q[2].sy);
    const int64_t colLo = std::max<int64_t>(setup.clip.x0, ceilDiv(left - kHalf, kSub));
    const int64_t colHi = std::min<int64_t>(setup.clip.x1, ceilDiv(right - kHalf, kSub));
    const int64_t rowLo = std::max<int64_t>(setup.clip.y0, ceilDiv(top - kHalf, kSub));
    const int64_t rowHi = std::min<int64_t>(setup.clip.y1, ceilDiv(bottom - kHalf, kSub));
    if (colLo >= colHi || rowLo >= rowHi) return true;

    std::memcpy(setup.state.color, flat, 4);
    // u along x from corner 0 to 1, v along y from corner 0 to 2
    const float x0 = float(q[0].sx) / kSub, y0 = float(q[0].sy) / kSub;
    Plane pu, pv;
    pu.base = q[0].u;
    pu.ddx = (q[1].u - q[0].u) / (float(q[1].sx - q[0].sx) / kSub);
    pv.base = q[0].v;
    pv.ddy = (q[2].v - q[0].v) / (float(q[2].sy - q[0].sy) / kSub);
    const float fx = float(colLo) + 0.5f - x0;
    Sample s = setup.sample;
    if (s == Sample::Bilinear && isTexelAligned(pu, pv, fx, float(rowLo) + 0.5f - y0)) s = Sample::Nearest;
    const SpanFn span = pickSpan(s, tint, setup.op);
    SpanAttribs at;
    at.u = toFixed(pu.at(fx, 0));
    at.dudx = toFixed(pu.ddx);
    for (int64_t row = rowLo; row < rowHi; ++row) {
        at.v = toFixed(pv.at(0, float(row) + 0.5f - y0));
        span(setup.state, int(row), int(colLo), int(colHi), at);
    }
    return true;
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) { setTargetSize(width, height); }

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::setTargetSize(int width, int height) {
    setViewport(Viewport::showAll(m_viewport.designSize, width, height));
    ensureTarget();
}

void SoftwareRenderer::ensureTarget() {
    const int w = std::max(1, m_viewport.targetWidth), h = std::max(1, m_viewport.targetHeight);
    if (w == m_width && h == m_height) return;
    m_width = w;
    m_height = h;
    m_pixels.assign(size_t(w) * size_t(h) * 4, 0);
    m_stencils.clear();
    m_drawMask.clear();
    m_drawingStencilShape = false;
}

void SoftwareRenderer::beginFrame(const Color4B& clearColor) {
    ensureTarget();
    m_clipStack.clear();
    m_stencils.clear();
    m_drawMask.clear();
    m_drawingStencilShape = false;
    uint32_t packed;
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
    m_stencils.clear();
    m_drawMask.clear();
    m_drawingStencilShape = false;
}

SoftwareRenderer::PixelRect SoftwareRenderer::designToPixels(const Rect& r) const {
    const Vec2 a = m_viewport.toPixels(Vec2(r.getMinX(), r.getMaxY()));
    const Vec2 b = m_viewport.toPixels(Vec2(r.getMaxX(), r.getMinY()));
    auto edge = [](float p) {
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
    PixelRect r{std::max(0, area.x0), std::max(0, area.y0), std::min(m_width, area.x1), std::min(m_height, area.y1)};
    if (!m_clipStack.empty()) {
        const PixelRect& c = m_clipStack.back();
        r = {std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
    }
    return r;
}

void SoftwareRenderer::pushClipRect(const Rect& designRect) {
    PixelRect r = designToPixels(designRect);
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
    StencilLevel level;
    level.mask.assign(size_t(m_width) * size_t(m_height), 0);
    // a threshold of 1 or more tests nothing: every covered pixel is in the shape
    level.threshold = alphaThreshold >= 1.f ? -1 : int(std::floor(std::max(0.f, alphaThreshold) * 255.f));
    level.inverted = inverted;
    m_stencils.push_back(std::move(level));
    m_drawingStencilShape = true;
}

void SoftwareRenderer::endStencilShape() {
    if (m_stencils.empty()) {
        log("SoftwareRenderer: endStencilShape without beginStencil");
        return;
    }
    m_drawingStencilShape = false;
    rebuildStencilMask();
}

void SoftwareRenderer::endStencil() {
    if (m_stencils.empty()) {
        log("SoftwareRenderer: endStencil without beginStencil");
        return;
    }
    m_stencils.pop_back();
    m_drawingStencilShape = false;
    rebuildStencilMask();
}

void SoftwareRenderer::rebuildStencilMask() {
    if (m_stencils.empty()) {
        m_drawMask.clear();
        return;
    }
    m_drawMask.assign(size_t(m_width) * size_t(m_height), 1);
    for (const StencilLevel& level : m_stencils) {
        const uint8_t want = level.inverted ? 0 : 1;
        for (size_t i = 0; i < m_drawMask.size(); ++i)
            if (level.mask[i] != want) m_drawMask[i] = 0;
    }
}

void SoftwareRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                     const uint16_t* indices, size_t indexCount, BlendMode blend) {
    ++m_stats.drawCalls;
    m_stats.triangles += indexCount / 3;
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    ensureTarget();

    DrawSetup setup;
    setup.clip = currentClip();
    if (setup.clip.empty()) return;
    SpanState& st = setup.state;
    st.pixels = m_pixels.data();
    st.stride = m_width;
    if (texture && texture->getPixels() && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) {
        st.texels = texture->getPixels();
        st.texWidth = texture->getPixelsWide();
        st.texHeight = texture->getPixelsHigh();
        setup.sample = texture->isAntiAliased() ? Sample::Bilinear : Sample::Nearest;
    }
    if (m_drawingStencilShape && !m_stencils.empty()) {
        setup.op = Op::Mask;
        st.shapeMask = m_stencils.back().mask.data();
        st.threshold = m_stencils.back().threshold;
    } else {
        setup.op = blend == BlendMode::Additive ? Op::Additive : Op::Alpha;
        if (!m_drawMask.empty()) st.drawMask = m_drawMask.data();
    }

    auto toPixel = [&](const Vertex& in, PixelVertex& out) {
        const Vec2 p = m_viewport.toPixels(Vec2(in.x, in.y));
        out.x = std::clamp(p.x, -kGuardBand, kGuardBand);
        out.y = std::clamp(p.y, -kGuardBand, kGuardBand);
        out.sx = std::lround(double(out.x) * kSub);
        out.sy = std::lround(double(out.y) * kSub);
        out.u = in.u * float(st.texWidth);
        out.v = in.v * float(st.texHeight);
        out.c[0] = in.color.r;
        out.c[1] = in.color.g;
        out.c[2] = in.color.b;
        out.c[3] = in.color.a;
    };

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
    std::vector<uint8_t> done(vertexCount, 0);
    bool warned = false;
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
            warned = true;
            continue;
        }
        rasterTriangle(tri[0], tri[1], tri[2], setup);
    }
}

Color4B SoftwareRenderer::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SoftwareRenderer::getPixelAtDesign(const Vec2& designPoint) const {
    const Vec2 p = m_viewport.toPixels(designPoint);
    return getPixel(int(std::floor(p.x)), int(std::floor(p.y)));
}

bool SoftwareRenderer::saveToPNG(const std::string& path) const {
    return Image::savePng(path, m_width, m_height, m_pixels.data());
}

}  // namespace engine
