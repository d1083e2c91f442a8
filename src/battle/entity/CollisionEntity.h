// A small homing entity a monster sends at the role when it reaches the bottom
// of the screen: it flies at 800 points per second towards its target point,
// carries its attack as att num and destroys itself when its attack lands.
#pragma once

#include "battle/entity/Entity.h"

struct CollisionInfo {
    int attack = 0;
    engine::Vec2 targetPos;
};

class CollisionEntity : public Entity {
public:
    static constexpr float kSpeed = 800.f;

    static CollisionEntity* create(const CollisionInfo& info);
    bool init(const CollisionInfo& info);

    // Attack tests on, act rect (-50, -50, 100, 100), homing every frame.
    void start() override;
    // Being hit changes nothing.
    void defense(Entity* attacker) override {}
    void attacking(Entity* target) override { toDestory(); }
    void collisionUpdate(float dt);
    // Points the speed at the target point.
    void updateFactor();

    engine::Vec2 getTargetPos() const { return m_targetPos; }
    void setTargetPos(const engine::Vec2& pos) { m_targetPos = pos; }

private:
    engine::Vec2 m_targetPos;
};
