// The laser beam: a child of the role that lives while the role keeps
// re-aiming it (each setDirection renews a 0.09 s life). Its act rect is the
// beam, rotated about its root; a hit shortens the beam to the nearest hit
// entity for a 0.09 s hold.
#pragma once

#include "battle/bullets/BulletBase.h"
#include "engine/base/Ref.h"
#include "services/GameSounds.h"

namespace engine {
class Sprite;
}

class BulletLaser : public BulletBase {
public:
    bool init(const BulletInfo& info) override;
    void start() override;
    // Counts the life and the hold down; the beam ends at the end of its
    // life, and returns to full length (clearing the combo) when a hold
    // runs out without a new hit.
    void bulletUpdate(float dt) override;
    // The beam test: the act rect rotated about the beam's root.
    bool attack(Entity* target) override;
    // Shortens the beam to the target when it is nearer than the end.
    void attacking(Entity* target) override;
    void defense(Entity*) override {}
    // No boundary: the beam goes with the role.
    void checkBoundry() override {}
    void toDestory() override;

    // Re-aims the beam (d need not be unit) and renews its life.
    virtual void setDirection(const engine::Vec2& d);
    engine::Vec2 getDirection() const { return m_direction; }

    float getLife() const { return m_life; }
    float getHoldTime() const { return m_holdTime; }
    bool getHitFlag() const { return m_hitFlag; }
    // Distance from the root to the beam's end while a hit holds it (else 0).
    float getEndDistance() const { return m_hasEnd ? m_endDistance : 0.f; }
    engine::Sprite* getBeam() const { return m_beam.get(); }

    static constexpr float kLife = 0.09f;
    static constexpr float kHoldTime = 0.09f;
    static constexpr const char* kLoopSound = GameSounds::kLaser;
    // a beam whose animation is missing is this wide and reaches this far
    static constexpr float kFallbackWidth = 40.f;
    static constexpr float kFallbackLength = 1400.f;

protected:
    void updateActRect();
    void setBeamLength(float length);

    engine::RefPtr<engine::Sprite> m_beam;
    engine::RefPtr<engine::Sprite> m_glow;
    engine::RefPtr<engine::Sprite> m_spark;
    engine::Vec2 m_direction{0, 1};
    float m_life = 0;
    float m_holdTime = 0;
    bool m_hitFlag = false;
    bool m_hasEnd = false;
    float m_endDistance = 0;
    float m_beamHeight = 0;  // the unstretched picture's height
    int m_soundKey = -1;
};

class PlayerBulletLaser : public BulletLaser {
public:
    static BulletBase* create(const BulletInfo& info);
};

// The class the pool makes for a monster's laser key; no weapon shoots one.
class MonsterBulletLaser : public BulletLaser {
public:
    static BulletBase* create(const BulletInfo& info);
};
