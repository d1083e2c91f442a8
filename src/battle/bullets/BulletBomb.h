// Bombs: fly with a looping sound and burst into an area effect on the first
// thing they touch. A monster's bomb (camps 2, 3) can be shot down: it has 2
// hit points, a normal bullet takes 1, anything else 2.
#pragma once

#include "battle/bullets/BulletBase.h"
#include "engine/base/Ref.h"
#include "services/GamePacks.h"
#include "services/GameSounds.h"

namespace engine {
class Sprite;
}

class BulletBomb : public BulletBase {
public:
    bool init(const BulletInfo& info) override;
    void start() override;
    void bulletUpdate(float dt) override;
    // Bursts (see explode) unless the target is a bullet or area effect that
    // is not really one.
    void attacking(Entity* target) override;
    // Also ends the flying sound (a bomb that dies with its shooter).
    void toDestory() override;

    engine::Vec2 getTargetPos() const { return m_targetPos; }
    void setTargetPos(const engine::Vec2& pos) { m_targetPos = pos; }
    int getSoundKey() const { return m_soundKey; }

    static constexpr const char* kFlySound = GameSounds::kMissileFly;
    static constexpr const char* kBoomSound = GameSounds::kMissileBomb;
    static constexpr const char* kBoomAnimation = GamePacks::kMissileBoom;

protected:
    // Attack tests off, hidden; in a battle: the sound and an area effect
    // with the bomb's attack and weapon id on the logic layer (z 10) and the
    // bullet list of the bomb's side; the flying sound stops; destroyed.
    void explode();
    void stopFlySound();
    virtual float clockFactor() const { return 1.f; }

    engine::RefPtr<engine::Sprite> m_picture;
    engine::Vec2 m_targetPos;
    int m_soundKey = -1;
};

class PlayerBulletBomb : public BulletBomb {
public:
    static BulletBase* create(const BulletInfo& info);
    void defense(Entity*) override {}
};

class MonsterBulletBomb : public BulletBomb {
public:
    static BulletBase* create(const BulletInfo& info);
    void start() override;
    void defense(Entity* attacker) override;

protected:
    float clockFactor() const override;
};
