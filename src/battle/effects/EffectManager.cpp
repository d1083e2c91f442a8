#include "battle/effects/EffectManager.h"

#include "app/AnimatePacker3.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animate.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {
const char* packOf(EffectType type) {
    switch (type) {
    case EffectType::BulletBoom: return "game/animpacker/bullet_boom";
    case EffectType::BulletCollision: return "game/animpacker/bullet_collision";
    case EffectType::MissileBoom: return "game/animpacker/missile_boom";
    case EffectType::MissileEffect: return "game/animpacker/missile_effect";
    case EffectType::MeteoriteBoom: return "game/animpacker/eff_meteorite_boom";
    default: return nullptr;
    }
}
}  // namespace

void EffectManager::playEffect(EffectType type, const Vec2& position, Node* parent) {
    if (m_listener) m_listener(type, position, parent);
    if (!parent) return;
    const char* pack = packOf(type);
    if (!pack) return;
    // a missing pack leaves the effect unseen; nothing is added then
    Animate* animate = AnimatePacker3::getInstance()->getAnimate(pack);
    if (!animate) return;
    Sprite* sprite = Sprite::create();
    sprite->setPosition(position);
    parent->addChild(sprite, 100);
    sprite->runAction(Sequence::create(animate, RemoveSelf::create()));
}
