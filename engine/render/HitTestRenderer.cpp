/*
 * Records whether any triangle drawn through it covers one design point. The point and threshold
 * are fixed at construction; the clip calls track whether the point is cut off, and
 * drawTriangles() skips its work while it is. A hit is final, so one instance answers for one
 * point and one traversal.
 */
#include "engine/render/HitTestRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {

HitTestRenderer::HitTestRenderer(const Vec2& designPoint, float alphaThreshold)
    : m_point(designPoint),
      // as the rasterizer reads it: a whole-number alpha the texel must exceed
      m_threshold(alphaThreshold >= 1.f ? -1 : int(std::floor(std::max(0.f, alphaThreshold) * 255.f))) {}

void HitTestRenderer::pushClipRect(const Rect& designRect) {
    ++m_clipDepth;
    // Only the outermost clip that excludes the point is remembered. If the second of three nested
    // clips excludes it, m_outsideFrom stays 2 until that clip is popped, whatever the third one
    // contains.
    if (m_outsideFrom < 0 && !designRect.containsPoint(m_point)) m_outsideFrom = m_clipDepth;
}

void HitTestRenderer::popClipRect() {
    if (m_clipDepth == 0) return;
    if (m_outsideFrom == m_clipDepth) m_outsideFrom = -1;
    --m_clipDepth;
}

void HitTestRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                    const uint16_t* indices, size_t indexCount, BlendMode) {
    if (m_hit || m_outsideFrom >= 0 || !vertices || !indices) return;
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) continue;
        if (coversPoint(texture, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]])) {
            m_hit = true;
            return;
        }
    }
}

bool HitTestRenderer::coversPoint(const Texture2D* texture, const Vertex& a, const Vertex& b, const Vertex& c) const {
    // Twice the signed area; dividing the weights by it makes both winding orders work, and zero
    // means a degenerate triangle.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return false;
    // barycentric weights of the point; on an edge counts as inside
    const float wb = ((m_point.x - a.x) * (c.y - a.y) - (m_point.y - a.y) * (c.x - a.x)) / area;
    const float wc = ((b.x - a.x) * (m_point.y - a.y) - (b.y - a.y) * (m_point.x - a.x)) / area;
    const float wa = 1.f - wb - wc;
    if (wa < 0 || wb < 0 || wc < 0) return false;
    if (m_threshold < 0) return true;
    const float vertexAlpha = (wa * a.color.a + wb * b.color.a + wc * c.color.a) / 255.f;
    float texel = 255.f;
    if (texture && texture->getPixels() && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) {
        const float u = wa * a.u + wb * b.u + wc * c.u, v = wa * a.v + wb * b.v + wc * c.v;
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        const int x = std::clamp(int(std::floor(u * float(w))), 0, w - 1);
        const int y = std::clamp(int(std::floor(v * float(h))), 0, h - 1);
        texel = texture->getPixels()[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3];
    }
    // Texel 200 with vertex alpha 128 gives 100, which misses at a threshold of 0.5, stored as
    // 127. Without readable pixels the texel counts as 255 and the vertex alpha decides.
    return int(std::lround(texel * vertexAlpha)) > m_threshold;
}

}  // namespace engine
