// The bomb: a blast over the whole screen that hits every monster and the
// boss once for its damage, with the screen shaking.
#pragma once

#include "battle/skills/SkillBase.h"
#include "services/GameSounds.h"

class Skill_Bomb : public SkillBase {
public:
    static Skill_Bomb* create(const SkillInfo& info);
    // The id kills by the blast are reported with.
    static constexpr int kAreaID = SkillInfo::SkillBomb + 100;
    static constexpr const char* kSound = GameSounds::kFullscreenBomb;

    bool init(const SkillInfo& info) override;
    void useSkill() override;
    virtual int getAttNum() const { return m_attNum; }
    virtual void setAttNum(int damage) { m_attNum = damage; }

private:
    int m_attNum = 0;
};
