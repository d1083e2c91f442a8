// The torpedo (role and pet camps): flies to its target point on a curve,
// then sits there charging for up to 2.4 s (eight marks light up) and stays
// armed. A monster or the boss touching it sets it off: an area effect whose
// damage grows from 1x (uncharged) to 3x (fully charged) its attack.
#pragma once

#include <vector>

#include "battle/bullets/BulletBase.h"
#include "engine/base/Ref.h"

namespace engine {
class Armature;
class Sprite;
}  // namespace engine

class BulletTorpedo : public BulletBase {
public:
    enum TorpedoState : int { Idle = 0, Charging = 1, Armed = 2 };

    bool init(const BulletInfo& info) override;
    // The flight to the target point (1 s); charging begins on arrival.
    void start() override;
    void bulletUpdate(float dt) override;
    // Monster or boss: the burst; other kinds pass.
    void attacking(Entity* target) override;
    void defense(Entity*) override {}
    void checkBoundry() override {}

    virtual float getMaxChargingTime() const { return m_maxChargingTime; }
    virtual void setMaxChargingTime(float seconds) { m_maxChargingTime = seconds; }
    void changeTorpedoState(TorpedoState state);
    TorpedoState getTorpedoState() const { return m_state; }
    float getChargeTime() const { return m_chargeTime; }
    engine::Vec2 getTargetPos() const { return m_targetPos; }
    void setTargetPos(const engine::Vec2& pos) { m_targetPos = pos; }
    // The damage a burst would do now.
    int burstAttack() const;
    // Marks "pean_1" ... "pean_8" on the rotary sprite.
    engine::Sprite* getMark(int index) const;
    engine::Sprite* getRotary() const { return m_rotary.get(); }

    static constexpr float kFlightSeconds = 1.f;
    static constexpr float kMaxChargingTime = 2.4f;
    static constexpr int kMarks = 8;
    static constexpr float kFallbackSide = 80.f;
    static constexpr int kSpinTag = 0x70e;

private:
    void arrive();
    void updateActRect();

    engine::RefPtr<engine::Armature> m_armature;
    engine::RefPtr<engine::Sprite> m_rotary;
    std::vector<engine::RefPtr<engine::Sprite>> m_marks;
    engine::Vec2 m_targetPos;
    float m_chargeTime = 0;
    float m_maxChargingTime = kMaxChargingTime;
    TorpedoState m_state = Idle;
    int m_shownMarks = 0;
};

class RoleBulletTorpedo : public BulletTorpedo {
public:
    static BulletBase* create(const BulletInfo& info);
};
