/*
 * Fires a single area hit the size of 720 by 1280 and shakes the screen. The damage is fixed at
 * init from the info's externalData, which ItemManager fills for the current level. Sound and
 * armature play even without a battle world, and the cool-down starts in every case once the skill
 * was usable.
 */
#include "battle/skills/Skill_Bomb.h"

#include "battle/BattleWorld.h"
#include "battle/bonus/AOEEntity.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "services/GameArmatures.h"
#include "services/GameMusicTools.h"

using namespace engine;

Skill_Bomb* Skill_Bomb::create(const SkillInfo& info) { return createAutoreleased<Skill_Bomb>(info); }

bool Skill_Bomb::init(const SkillInfo& info) {
    if (!SkillBase::init(info)) return false;
    // The fraction is cut off, so 120.9 becomes 120.
    m_attNum = static_cast<int>(info.externalData);
    makeEffectArmature(GameArmatures::kBombSkill.name, GameArmatures::kBombSkill.file);
    return true;
}

void Skill_Bomb::useSkill() {
    if (!getCanUse()) return;
    GameMusicTools::getInstance()->playSoundEffect(kSound, 0, false, 0.f);
    if (m_effectArmature) {
        m_effectArmature->setVisible(true);
        if (m_effectArmature->getAnimation()->hasMovement("baozha")) m_effectArmature->getAnimation()->play("baozha");
    }
    BattleWorld* world = BattleWorld::current();
    if (world && world->getLogicLayer()) {
        log("bomb attack:%d", m_attNum);
        AOEInfo info;
        info.attNum = m_attNum;
        info.size = Size(720, 1280);
        info.id = kAreaID;
        // The blast joins the logic layer and the world's player bullets before it starts.
        if (AOEEntity* blast = AOEEntity::create(info)) {
            world->getLogicLayer()->addChild(blast, 10);
            world->addPlayerBullet(blast);
            blast->start();
        }
        world->runScreenShake();
    }
    startCoolDown();
}
