// Makes the skill of a skill info's type.
#pragma once

#include "app/Singleton.h"
#include "data/GameRecords.h"

class SkillBase;

class SkillFactory : public Singleton<SkillFactory> {
public:
    // Bomb, freeze or shield by the info's type; null for any other type.
    SkillBase* createSkill(const SkillInfo& info);

protected:
    friend class Singleton<SkillFactory>;
    SkillFactory() = default;
};
