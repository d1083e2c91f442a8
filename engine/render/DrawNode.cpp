/*
 * Turns shape calls into coloured triangles and draws the collected list when the node is drawn.
 * The shape functions compute corners in content space, addFan() and addBand() split them up, and
 * addTriangle() is the one place that appends to m_vertices. draw() only reads that list and
 * applies transform, tint and opacity to copies, so the stored shapes stay as they were added.
 * Line width is therefore fixed when a shape is added, while blend mode, tint and opacity take
 * effect at drawing time.
 */
#include "engine/render/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Three segments for every four points of radius, within 12 to 96: radius 4 gives 12, radius 40
// gives 30, radius 200 gives 96.
unsigned segmentsFor(float radius) {
    return unsigned(std::clamp(radius * 0.75f, 12.f, 96.f));
}

std::vector<Vec2> circlePoints(const Vec2& c, float radius, float angleDegrees, unsigned segments, float sx,
                               float sy) {
    // With at least three points the outline encloses an area, and callers may read the first
    // point without a check.
    segments = std::max(3u, segments);
    std::vector<Vec2> out;
    out.reserve(segments);
    const float start = degreesToRadians(angleDegrees);
    for (unsigned i = 0; i < segments; ++i) {
        const float a = start + 2 * kPi * float(i) / float(segments);
        // The scale is applied after the angle, so the axes of an ellipse stay along x and y and
        // `angle` only shifts where its points fall.
        out.push_back({c.x + std::cos(a) * radius * sx, c.y + std::sin(a) * radius * sy});
    }
    return out;
}

}  // namespace

DrawNode* DrawNode::create() { return createNode<DrawNode>(); }

bool DrawNode::init() { return Node::init(); }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    m_vertices.push_back({a, color});
    m_vertices.push_back({b, color});
    m_vertices.push_back({c, color});
}

void DrawNode::addFan(const std::vector<Vec2>& convex, const Color4B& color) {
    // The triangles share the first point: four points give (0, 1, 2) and (0, 2, 3). Writing i + 1
    // < size() instead of i < size() - 1 avoids unsigned wrap on an empty list, so fewer than
    // three points add nothing.
    for (size_t i = 1; i + 1 < convex.size(); ++i) addTriangle(convex[0], convex[i], convex[i + 1], color);
}

void DrawNode::addBand(const Vec2& from, const Vec2& to, float width, const Color4B& color) {
    const Vec2 dir = (to - from).getNormalized();
    if (dir == Vec2::ZERO || width <= 0) return;
    // n is the normal, half the width long. From (0, 0) to (10, 0) with width 2 it is (0, 1), and
    // the corners are (0, -1), (10, -1), (10, 1) and (0, 1).
    const Vec2 n = Vec2(-dir.y, dir.x) * (width * 0.5f);
    addFan({from - n, to - n, to + n, from + n}, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    drawSolidCircle(position, radius, 0, segmentsFor(radius), color);
}

void DrawNode::drawPoint(const Vec2& position, float size, const Color4F& color) {
    const float h = size * 0.5f;
    drawSolidRect(position - Vec2(h, h), position + Vec2(h, h), color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1, 1, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
    const std::vector<Vec2> pts = circlePoints(center, radius, angle, segments, scaleX, scaleY);
    const Color4B c = color.toColor4B();
    // The modulo joins the last point back to the first, closing the outline.
    for (size_t i = 0; i < pts.size(); ++i) addBand(pts[i], pts[(i + 1) % pts.size()], m_lineWidth, c);
    if (drawLineToCenter) addBand(center, pts[0], m_lineWidth, c);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                               const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1, 1, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
    if (radius <= 0) return;
    addFan(circlePoints(center, radius, angle, segments, scaleX, scaleY), color.toColor4B());
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    const Color4B c = color.toColor4B();
    const Vec2 d = to - from;
    // Without a direction the round ends cannot be placed, so a segment of zero length becomes a
    // dot.
    if (d.lengthSquared() == 0) {
        drawDot(from, radius, color);
        return;
    }
    // one convex capsule, so a translucent segment does not darken where parts overlap
    const float base = std::atan2(d.y, d.x);
    // Each end is a half circle of half + 1 points. Radius 40 gives 30 / 2 = 15, so 16 points per
    // end and 32 in the capsule.
    const unsigned half = std::max(6u, segmentsFor(radius) / 2);
    std::vector<Vec2> capsule;
    // This arc runs counter-clockwise from base - 90 to base + 90 degrees around `to`, and the
    // next goes on from there around `from`. Keeping this order keeps the outline convex, which
    // addFan() needs.
    for (unsigned i = 0; i <= half; ++i) {
        const float a = base - kPi / 2 + kPi * float(i) / float(half);
        capsule.push_back(to + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    for (unsigned i = 0; i <= half; ++i) {
        const float a = base + kPi / 2 + kPi * float(i) / float(half);
        capsule.push_back(from + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    addFan(capsule, c);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addBand(origin, destination, m_lineWidth, color.toColor4B());
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Color4B c = color.toColor4B();
    const float x0 = std::min(origin.x, destination.x), x1 = std::max(origin.x, destination.x);
    const float y0 = std::min(origin.y, destination.y), y1 = std::max(origin.y, destination.y);
    // The strips may not be thicker than half the shorter side, or they would cross. A 10 x 4
    // rectangle with line width 3 gets w = 2, so the top and bottom strips fill it and the side
    // strips have no height.
    const float w = std::min({m_lineWidth, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    if (w <= 0) return;
    // four strips inside the rectangle that meet without overlapping
    addFan({{x0, y0}, {x1, y0}, {x1, y0 + w}, {x0, y0 + w}}, c);
    addFan({{x0, y1 - w}, {x1, y1 - w}, {x1, y1}, {x0, y1}}, c);
    addFan({{x0, y0 + w}, {x0 + w, y0 + w}, {x0 + w, y1 - w}, {x0, y1 - w}}, c);
    addFan({{x1 - w, y0 + w}, {x1, y0 + w}, {x1, y1 - w}, {x1 - w, y1 - w}}, c);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addFan({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, color.toColor4B());
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!vertices || count < 3) return;
    const std::vector<Vec2> pts(vertices, vertices + count);
    // An invisible fill adds no triangles, so a polygon can be a border alone.
    if (fillColor.a > 0) addFan(pts, fillColor.toColor4B());
    if (borderWidth > 0 && borderColor.a > 0) {
        const Color4B c = borderColor.toColor4B();
        // each side runs on by half the width so the corners are closed
        for (int i = 0; i < count; ++i) {
            const Vec2 a = pts[size_t(i)], b = pts[size_t((i + 1) % count)];
            const Vec2 run = (b - a).getNormalized() * (borderWidth * 0.5f);
            addBand(a - run, b + run, borderWidth, c);
        }
    }
}

void DrawNode::drawSolidPolygon(const Vec2* vertices, int count, const Color4F& color) {
    drawPolygon(vertices, count, color, 0, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, color.toColor4B());
}

void DrawNode::clear() { m_vertices.clear(); }

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || m_vertices.empty()) return;
    const Color3B& tint = getDisplayedColor();
    const uint32_t opacity = getDisplayedOpacity();
    const bool plain = tint == Color3B::WHITE && opacity == 255;
    // batches stay under the 16-bit index limit
    constexpr size_t kBatch = 3 * 20000;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    // kBatch is a multiple of three, so no triangle is split between batches; 150000 vertices go
    // out as 60000, 60000 and 30000. Indices start again at 0 in each batch because both vectors
    // are cleared.
    for (size_t start = 0; start < m_vertices.size(); start += kBatch) {
        const size_t end = std::min(m_vertices.size(), start + kBatch);
        vertices.clear();
        indices.clear();
        for (size_t i = start; i < end; ++i) {
            const Point& p = m_vertices[i];
            const Vec2 at = transform.apply(p.p);
            Color4B c = p.color;
            // White at full opacity would change nothing, so the multiplications are skipped.
            // Otherwise each channel is scaled in integers and rounded down: alpha 128 at opacity
            // 128 becomes 64.
            if (!plain) {
                c.r = uint8_t(c.r * tint.r / 255);
                c.g = uint8_t(c.g * tint.g / 255);
                c.b = uint8_t(c.b * tint.b / 255);
                c.a = uint8_t(c.a * opacity / 255);
            }
            indices.push_back(uint16_t(vertices.size()));
            vertices.push_back({at.x, at.y, 0, 0, c});
        }
        renderer->drawTriangles(nullptr, vertices.data(), vertices.size(), indices.data(), indices.size(), m_blend);
    }
}

}  // namespace engine
