/*
 * Gives the battle's role the Shield effect for the duration taken from externalData; the role
 * runs the effect, and this skill keeps only its cool-down, which starts even without a role.
 */
#include "battle/skills/Skill_Shield.h"

#include "battle/BattleWorld.h"
#include "battle/role/FightRole.h"

using namespace engine;

Skill_Shield* Skill_Shield::create(const SkillInfo& info) { return createAutoreleased<Skill_Shield>(info); }

bool Skill_Shield::init(const SkillInfo& info) {
    if (!SkillBase::init(info)) return false;
    m_durationTime = info.externalData;
    return true;
}

void Skill_Shield::useSkill() {
    if (!getCanUse()) return;
    BattleWorld* world = BattleWorld::current();
    if (FightRole* cat = world ? world->getRole() : nullptr) cat->addEffect(RoleEffect::Shield, m_durationTime);
    startCoolDown();
}
