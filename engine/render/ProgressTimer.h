// Shows part of a sprite's picture: a radial sweep (a triangle fan from the
// midpoint, clockwise from 12 o'clock unless reversed) or a bar that grows
// from the midpoint along the axes its change rate allows. The sprite is
// drawn by the timer, not added as a child; the timer's colour and opacity
// multiply the sprite's own.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return m_type; }
    void setType(Type type) { m_type = type; }
    // 0..100; values outside are clamped.
    float getPercentage() const { return m_percentage; }
    void setPercentage(float percentage);
    Sprite* getSprite() const { return m_sprite.get(); }
    void setSprite(Sprite* sprite);
    // Radial: the centre of the sweep; bar: where the bar grows from. In
    // 0..1 of the picture (default 0.5, 0.5).
    const Vec2& getMidpoint() const { return m_midpoint; }
    void setMidpoint(const Vec2& midpoint);
    // Bar only: 1 on an axis lets the bar grow along it, 0 keeps it full
    // (default (1, 1)).
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    void setBarChangeRate(const Vec2& rate) { m_barChangeRate = rate; }
    // Radial only: sweep counter-clockwise.
    bool isReverseDirection() const { return m_reverse; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    void setReverseProgress(bool reverse) { m_reverse = reverse; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ProgressTimer();

private:
    void drawRadial(Renderer* renderer, const AffineTransform& transform, const Vec2 pos[4], const Vec2 uv[4],
                    const Color4B& color);
    void drawBar(Renderer* renderer, const AffineTransform& transform, const Vec2 pos[4], const Vec2 uv[4],
                 const Color4B& color);

    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Radial;
    float m_percentage = 0;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1, 1};
    bool m_reverse = false;
};

}  // namespace engine
