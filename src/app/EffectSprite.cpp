/*
 * Makes sprites from image files and switches them between an effect's program state and plain
 * drawing.
 */
#include "app/EffectSprite.h"

#include "app/Effect.h"
#include "engine/render/ShaderProgram.h"

EffectSprite::~EffectSprite() = default;

EffectSprite* EffectSprite::create(const std::string& imageFile) {
    auto* sprite = new EffectSprite();
    if (sprite->initWithFile(imageFile)) return static_cast<EffectSprite*>(sprite->autorelease());
    sprite->release();
    return nullptr;
}

void EffectSprite::setEffect(Effect* effect) {
    m_effect = effect;
    if (effect) effect->setTarget(this);
    // Read after setTarget, so a state changed there is the one applied.
    engine::applyProgramState(this, effect ? effect->getGLProgramState() : nullptr);
}
