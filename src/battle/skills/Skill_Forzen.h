// The freeze: every enemy runs at 0.3 of its speed for the skill's duration
// (monsters, their bullets, the boss and its actions, the wave release).
#pragma once

#include "battle/skills/SkillBase.h"
#include "services/GameSounds.h"

class Skill_Forzen : public SkillBase {
public:
    static Skill_Forzen* create(const SkillInfo& info);
    static constexpr float kSlowFactor = 0.3f;
    static constexpr const char* kSound = GameSounds::kFreeze;

    bool init(const SkillInfo& info) override;
    void useSkill() override;
    virtual float getDurationTime() const { return m_durationTime; }
    virtual void setDurationTime(float seconds) { m_durationTime = seconds; }
    float getTimeLeft() const { return m_timeLeft; }
    bool isFreezing() const { return m_freezing; }
    void frozenUpdate(float dt);

    // A skill that goes while its freeze runs gives the enemies their speed back.
    void onExit() override;

private:
    void endFreeze();

    float m_durationTime = 0;
    float m_timeLeft = 0;
    bool m_freezing = false;
};
