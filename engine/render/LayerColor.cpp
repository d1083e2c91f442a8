/*
 * Draws a rectangle of colour as one untextured quad whose four corners carry the colours. The
 * draw method is shared: it asks the virtual cornerColors for the corners, and the gradient
 * overrides just that step. The solid layer keeps its colour in the node's own colour and opacity,
 * while the gradient keeps two colours of its own and uses the node's values as a tint.
 */
#include "engine/render/LayerColor.h"

#include <algorithm>
#include <cmath>

namespace engine {

LayerColor* LayerColor::create() { return createNode<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) return static_cast<LayerColor*>(layer->autorelease());
    layer->release();
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) return static_cast<LayerColor*>(layer->autorelease());
    layer->release();
    return nullptr;
}

// Transparent black, so nothing is drawn until the opacity is raised.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!initWithColor(color)) return false;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::cornerColors(Color4B out[4]) const {
    const Color4B c(getDisplayedColor(), getDisplayedOpacity());
    for (int i = 0; i < 4; ++i) out[i] = c;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    const Size s = getContentSize();
    if (!renderer || s.width <= 0 || s.height <= 0) return;
    Color4B colors[4];
    cornerColors(colors);
    // With zero alpha at every corner, neither blend mode would change the target.
    if (colors[0].a == 0 && colors[1].a == 0 && colors[2].a == 0 && colors[3].a == 0) return;
    // Same corner order as cornerColors and drawQuad: bottom-left, bottom-right, top-left,
    // top-right.
    const Vec2 p[4] = {transform.apply({0, 0}), transform.apply({s.width, 0}), transform.apply({0, s.height}),
                       transform.apply({s.width, s.height})};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {p[i].x, p[i].y, 0, 0, colors[i]};
    renderer->drawQuad(nullptr, quad, m_blend);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, direction)) return static_cast<LayerGradient*>(layer->autorelease());
    layer->release();
    return nullptr;
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction) {
    // Opaque white is the neutral tint, so the start and end colours show unchanged at first.
    if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255))) return false;
    m_start = start;
    m_end = end;
    m_direction = direction;
    return true;
}

void LayerGradient::cornerColors(Color4B out[4]) const {
    // each corner's place along the direction, 0 at the start, 1 at the end
    Vec2 d = m_direction.getNormalized();
    if (d == Vec2::ZERO) d = Vec2(0, -1);
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // The largest dot product a corner can have with d, so dividing by it gives -1..1. For (0, -1)
    // reach is 1: the top corners get t = 0, the bottom ones t = 1. For a diagonal, two opposite
    // corners get 0 and 1 and the other two 0.5.
    const float reach = std::fabs(d.x) + std::fabs(d.y);
    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;
    for (int i = 0; i < 4; ++i) {
        const float t = std::clamp((corners[i].dot(d) / reach + 1) * 0.5f, 0.f, 1.f);
        auto mix = [t](uint8_t a, uint8_t b) { return float(a) + (float(b) - float(a)) * t; };
        // Colour and tint are both 0..255, so their product is divided by 255 * 255 to reach 0..1.
        // Opacity is already 0..1, so alpha is divided by 255 once.
        out[i] = Color4F(mix(m_start.r, m_end.r) * tint.r / 65025.f, mix(m_start.g, m_end.g) * tint.g / 65025.f,
                         mix(m_start.b, m_end.b) * tint.b / 65025.f, mix(m_start.a, m_end.a) / 255.f * opacity)
                     .toColor4B();
    }
}

}  // namespace engine
