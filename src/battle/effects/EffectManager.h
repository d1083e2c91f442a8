// One-shot battle effects (sparks, explosions) played at a point of a parent
// node. Only the effects bullets show are drawn here so far; the others are
// accepted and ignored.
#pragma once

#include <functional>

#include "app/Singleton.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}

enum class EffectType : int {
    BulletBoom = 0,       // a normal or ice bullet on a monster, boss, shield or bubble
    BulletCollision = 1,  // a normal or ice bullet on a monster's bullet
    MissileBoom = 2,
    MissileEffect = 3,    // a monster's bomb shot down
    MonsterDead = 4,
    BossComing = 5,
    Warning = 6,
    HeroHpWarning = 7,
    BulletsWarning = 8,
    BossDeath = 9,
    MeteoriteBoom = 10,
    Ghost = 11,
};

class EffectManager : public Singleton<EffectManager> {
public:
    // Plays the effect at position (in the parent's space) on parent, z 100;
    // it removes itself when its animation ends. Null parent: nothing.
    void playEffect(EffectType type, const engine::Vec2& position, engine::Node* parent);

    // Told of every playEffect call (the battle tests watch the effects).
    using PlayListener = std::function<void(EffectType, const engine::Vec2&, engine::Node*)>;
    void setPlayListener(PlayListener listener) { m_listener = std::move(listener); }

protected:
    friend class Singleton<EffectManager>;
    EffectManager() = default;

private:
    PlayListener m_listener;
};
