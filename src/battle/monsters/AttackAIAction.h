// The boss's attacks: a number of volleys, one per shot interval of the boss,
// through the weapon of the attack's kind. Throwing stones fires one bullet
// down the middle per volley (or a bomb at the cat); the repeat shot fires a
// fan across the screen that widens with the boss's level.
#pragma once

#include <vector>

#include "battle/monsters/AIAction.h"

class AttackAIAction : public AIAction {
public:
    // Stops the boss, makes itself the boss's current attack and fires the
    // first volley.
    void changeRun() override;
    // The next volley, or, once all are fired, the end of the attack.
    void action_CB() override;

    int getBulletNum() const { return m_bulletNum; }
    void setBulletNum(int n) { m_bulletNum = n; }
    int getShotCount() const { return m_shotCount; }
    int getAttType() const { return m_attType; }
    void setAttType(int type) { m_attType = type; }

protected:
    // The x coordinates one volley aims at.
    virtual std::vector<float> volleyXs() const = 0;
    virtual void prepare() {}

    int m_bulletNum = 0;
    int m_shotCount = 0;
    int m_attType = 0;
};

class ThrowStonesAIAction : public AttackAIAction {
public:
    void init() override;

protected:
    std::vector<float> volleyXs() const override { return {360.f}; }
};

class RepeatShotAIAction : public AttackAIAction {
public:
    void init() override;
    const std::vector<float>& getShotXs() const { return m_shotXs; }
    // level / 4 + 2 points evenly across the screen's width.
    static std::vector<float> shotXsFor(int bossLevel);

protected:
    std::vector<float> volleyXs() const override { return m_shotXs; }
    void prepare() override;

private:
    std::vector<float> m_shotXs;
};
