// A sprite made from an image file that can carry an effect. Without one it
// draws exactly as a plain sprite (the weapon ring's icons never take one).
#pragma once

#include <string>

#include "engine/render/Sprite.h"

class Effect;

class EffectSprite : public engine::Sprite {
public:
    // A missing image gives the sprite's placeholder, as for any sprite.
    static EffectSprite* create(const std::string& imageFile);

    // Draws through the effect's program from now on; null returns to plain
    // drawing. The effect is retained.
    void setEffect(Effect* effect);
    Effect* getEffect() const { return m_effect.get(); }

protected:
    EffectSprite() = default;
    ~EffectSprite() override;

private:
    engine::RefPtr<Effect> m_effect;
};
