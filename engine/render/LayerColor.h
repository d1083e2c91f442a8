// Full-area colour fills: a solid layer and a two-colour gradient. Both are
// layers: the design area's size by default, origin at their bottom left.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    // rgb becomes the colour, a the opacity.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    // The colours of the corners: bottom-left, bottom-right, top-left, top-right.
    virtual void cornerColors(Color4B out[4]) const;
    BlendMode m_blend = BlendMode::Alpha;
};

// A gradient from a start colour to an end colour along a direction
// (default straight down: the start colour at the top).
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);

    void setStartColor(const Color4B& c) { m_start = c; }
    void setEndColor(const Color4B& c) { m_end = c; }
    const Color4B& getStartColor() const { return m_start; }
    const Color4B& getEndColor() const { return m_end; }
    void setVector(const Vec2& direction) { m_direction = direction; }
    const Vec2& getVector() const { return m_direction; }

protected:
    void cornerColors(Color4B out[4]) const override;

private:
    Color4B m_start, m_end;
    Vec2 m_direction{0, -1};
};

}  // namespace engine
