// The shield: the cat's shield bubble for the skill's duration.
#pragma once

#include "battle/skills/SkillBase.h"

class Skill_Shield : public SkillBase {
public:
    static Skill_Shield* create(const SkillInfo& info);

    bool init(const SkillInfo& info) override;
    void useSkill() override;
    virtual float getDurationTime() const { return m_durationTime; }
    virtual void setDurationTime(float seconds) { m_durationTime = seconds; }

private:
    float m_durationTime = 0;
};
