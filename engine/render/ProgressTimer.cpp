/*
 * Draws the part of a sprite's picture that matches a percentage, as a triangle fan or a cropped
 * quad. The draw method fetches the sprite's quad, combines the colours and hands both to the
 * radial or the bar routine. Each of these works out the visible shape in a unit square laid over
 * the picture, then maps its points to positions and texture coordinates alike, so the picture is
 * cut off and not squeezed.
 */
#include "engine/render/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Where the ray from m (inside the unit square) in direction d leaves it.
Vec2 exitPoint(const Vec2& m, const Vec2& d) {
    // Ends up as the distance to the nearest side the ray heads for. Components close to zero are
    // skipped to avoid dividing by them; if both are, the point stays at m. From (0.5, 0.5)
    // straight up, t is 0.5 and the exit (0.5, 1).
    float t = 1e9f;
    if (d.x > 1e-7f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-7f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, -m.y / d.y);
    if (t > 1e8f) t = 0;
    return {std::clamp(m.x + d.x * t, 0.f, 1.f), std::clamp(m.y + d.y * t, 0.f, 1.f)};
}

}  // namespace

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (timer->initWithSprite(sprite)) return static_cast<ProgressTimer*>(timer->autorelease());
    timer->release();
    return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percentage) { m_percentage = std::clamp(percentage, 0.f, 100.f); }

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    // The size is copied here, so call setSprite again if the sprite's size changes later.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = Vec2(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !m_sprite || m_percentage <= 0) return;
    Vec2 pos[4], uv[4];
    if (!m_sprite->getQuad(pos, uv)) return;
    const Color3B& a = getDisplayedColor();
    const Color3B& b = m_sprite->getColor();
    // The sprite isn't a child, so its own colour has to be multiplied in here. Integer division
    // rounds down: 200 * 128 / 255 gives 100.
    const Color4B color(uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255),
                        uint8_t(getDisplayedOpacity() * m_sprite->getOpacity() / 255));
    if (m_type == Type::Radial)
        drawRadial(renderer, transform, pos, uv, color);
    else
        drawBar(renderer, transform, pos, uv, color);
}

void ProgressTimer::drawRadial(Renderer* renderer, const AffineTransform& transform, const Vec2 pos[4],
                               const Vec2 uv[4], const Color4B& color) {
    // points of the unit square (0..1 over the picture) to design space and
    // texture coordinates, both bilinear in the quad's corners
    auto vertexAt = [&](const Vec2& s) {
        // pos[3] isn't used: the fourth corner comes out as pos[1] + pos[2] - pos[0], which suits
        // a parallelogram.
        const Vec2 p = pos[0] + (pos[1] - pos[0]) * s.x + (pos[2] - pos[0]) * s.y;
        const Vec2 t = uv[0] + (uv[1] - uv[0]) * s.x + (uv[2] - uv[0]) * s.y;
        const Vec2 d = transform.apply(p);
        return Vertex{d.x, d.y, t.x, t.y, color};
    };
    const float sweep = 360.f * m_percentage / 100.f;
    const float side = m_reverse ? -1.f : 1.f;
    // clockwise angle from 12 o'clock (counter-clockwise when reversed)
    auto direction = [&](float degrees) {
        const float r = degreesToRadians(degrees);
        return Vec2(side * std::sin(r), std::cos(r));
    };
    auto angleOf = [&](const Vec2& p) {
        const Vec2 d = p - m_midpoint;
        // x and y are swapped against the usual atan2 order, so 0 points up and angles grow
        // clockwise. Negative results are shifted into 0..360 to compare with sweep.
        float a = radiansToDegrees(std::atan2(side * d.x, d.y));
        if (a < 0) a += 360.f;
        return a;
    };
    struct Stop {
        float angle;
        Vec2 at;
    };
    // Points on the square's outline in sweep order. At 25 % from the centre they are (0.5, 1) at
    // 0, the corner (1, 1) at 45 and (1, 0.5) at 90 degrees, which makes two triangles.
    std::vector<Stop> stops;
    stops.push_back({0, exitPoint(m_midpoint, direction(0))});
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Vec2& c : corners) {
        // A corner that coincides with the midpoint has no angle.
        if (c == m_midpoint) continue;
        const float a = angleOf(c);
        if (a > 0 && a < sweep) stops.push_back({a, c});
    }
    // Sorting skips the first stop, and the end stop is added afterwards, so both keep their
    // places.
    std::sort(stops.begin() + 1, stops.end(), [](const Stop& x, const Stop& y) { return x.angle < y.angle; });
    stops.push_back({sweep, exitPoint(m_midpoint, direction(sweep))});

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    vertices.push_back(vertexAt(m_midpoint));
    for (const Stop& s : stops) vertices.push_back(vertexAt(s.at));
    // Vertex 0 is the midpoint; each triangle joins it to two neighbouring stops.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(uint16_t(i));
        indices.push_back(uint16_t(i + 1));
    }
    renderer->drawTriangles(m_sprite->getTexture(), vertices.data(), vertices.size(), indices.data(), indices.size(),
                            m_sprite->getBlendMode());
}

void ProgressTimer::drawBar(Renderer* renderer, const AffineTransform& transform, const Vec2 pos[4],
                            const Vec2 uv[4], const Color4B& color) {
    const float alpha = m_percentage / 100.f;
    // half extents of the shown part; an axis with rate 0 stays full
    const Vec2 half = Vec2((1 - m_barChangeRate.x) + alpha * m_barChangeRate.x,
                           (1 - m_barChangeRate.y) + alpha * m_barChangeRate.y) * 0.5f;
    // With midpoint (0, 0.5), rate (1, 0) and 30 %, x first spans -0.15..0.15 and is then shifted
    // to 0..0.3, while y stays 0..1.
    Vec2 lo = m_midpoint - half, hi = m_midpoint + half;
    // a bar that would stick out at one end grows from that end instead
    if (lo.x < 0) { hi.x -= lo.x; lo.x = 0; }
    // Both ends move by the same amount, so the bar keeps its length.
    if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
    if (lo.y < 0) { hi.y -= lo.y; lo.y = 0; }
    if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
    auto vertexAt = [&](float sx, float sy) {
        const Vec2 p = pos[0] + (pos[1] - pos[0]) * sx + (pos[2] - pos[0]) * sy;
        const Vec2 t = uv[0] + (uv[1] - uv[0]) * sx + (uv[2] - uv[0]) * sy;
        const Vec2 d = transform.apply(p);
        return Vertex{d.x, d.y, t.x, t.y, color};
    };
    const Vertex quad[4] = {vertexAt(lo.x, lo.y), vertexAt(hi.x, lo.y), vertexAt(lo.x, hi.y), vertexAt(hi.x, hi.y)};
    renderer->drawQuad(m_sprite->getTexture(), quad, m_sprite->getBlendMode());
}

}  // namespace engine
