/*
 * Maps a skill info's type to the class that implements it. The result comes from that class's
 * create; an unknown type is logged and gives null, which ItemManager skips.
 */
#include "battle/skills/SkillFactory.h"

#include "battle/skills/Skill_Bomb.h"
#include "battle/skills/Skill_Forzen.h"
#include "battle/skills/Skill_Shield.h"
#include "engine/base/Log.h"

SkillBase* SkillFactory::createSkill(const SkillInfo& info) {
    switch (info.id) {
    case SkillInfo::SkillBomb: return Skill_Bomb::create(info);
    case SkillInfo::SkillFreeze: return Skill_Forzen::create(info);
    case SkillInfo::SkillShield: return Skill_Shield::create(info);
    default:
        engine::log("SkillFactory: no skill of type %d", static_cast<int>(info.id));
        return nullptr;
    }
}
