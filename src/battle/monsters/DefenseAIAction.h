// The boss's defence: a shield that takes every hit for a while. It runs
// beside the other actions and ends when the shield entity's time is up.
#pragma once

#include <functional>

#include "battle/monsters/AIAction.h"

class Entity;

class DefenseAIAction : public AIAction {};

class ShieldAIAction : public DefenseAIAction {
public:
    // The boss's child that shields it.
    static constexpr const char* kShieldName = "bossShield";

    void init() override;
    bool aiRun(float dt) override;
    // Puts a shield lasting shieldTime on the boss (child "bossShield" at
    // (0, -40), z 10, in the battle's enemies list).
    void changeRun() override;
    // Once the shield is over: ready and cooling down, and the boss's
    // defence timer starts again.
    void action_CB() override;
    void shieldOver();

    float getShieldTime() const { return m_shieldTime; }
    void setShieldTime(float seconds) { m_shieldTime = seconds; }

    // The shield entity itself, lasting seconds and calling onEnd when its
    // time is up; null when it cannot be made.
    static Entity* createShield(float seconds, std::function<void()> onEnd);

private:
    float m_shieldTime = 0;
};
