/*
 * Slows the enemies through the one speed factor in GameGlobal and counts the time down itself in
 * a scheduled update. The freeze and the cool-down run apart: with a duration of 3 s and a
 * cool-down of 10 s, speed returns at 3 and the button at 10. endFreeze is the single way out,
 * reached when the time is up or when the node leaves the scene.
 */
#include "battle/skills/Skill_Forzen.h"

#include "app/GameGlobal.h"
#include "engine/armature/Armature.h"
#include "services/GameArmatures.h"
#include "services/GameMusicTools.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "frozenUpdate";
}

Skill_Forzen* Skill_Forzen::create(const SkillInfo& info) { return createAutoreleased<Skill_Forzen>(info); }

bool Skill_Forzen::init(const SkillInfo& info) {
    if (!SkillBase::init(info)) return false;
    m_durationTime = info.externalData;
    makeEffectArmature(GameArmatures::kFreezeSkill.name, GameArmatures::kFreezeSkill.file);
    if (m_effectArmature) {
        ArmatureAnimation* animation = m_effectArmature->getAnimation();
        // When the first movement completes, the second takes over and plays until endFreeze stops
        // the armature.
        animation->setMovementEventCallFunc([animation](Armature*, MovementEventType type, const std::string& id) {
            if (type == MovementEventType::COMPLETE && id == "bingdong1" && animation->hasMovement("bingdong2"))
                animation->play("bingdong2");
        });
    }
    return true;
}

void Skill_Forzen::useSkill() {
    if (!getCanUse()) return;
    GameMusicTools::getInstance()->playSoundEffect(kSound, 0, false, 0.f);
    if (m_effectArmature) {
        m_effectArmature->setVisible(true);
        if (m_effectArmature->getAnimation()->hasMovement("bingdong1"))
            m_effectArmature->getAnimation()->play("bingdong1");
    }
    GameGlobal::getInstance()->setEnemySpeedFactor(kSlowFactor);
    // Set, not added: firing again during a freeze restarts the full duration.
    m_timeLeft = m_durationTime;
    m_freezing = true;
    startCoolDown();
    // An interval of 0 calls the update every frame.
    schedule([this](float dt) { frozenUpdate(dt); }, 0.f, kUpdateKey);
}

void Skill_Forzen::frozenUpdate(float dt) {
    m_timeLeft -= dt;
    if (m_timeLeft <= 0) endFreeze();
}

void Skill_Forzen::endFreeze() {
    // exactly the normal speed again, whatever changed it meanwhile
    GameGlobal::getInstance()->setEnemySpeedFactor(1.0f);
    m_freezing = false;
    if (m_effectArmature) {
        m_effectArmature->getAnimation()->stop();
        m_effectArmature->setVisible(false);
    }
    unschedule(kUpdateKey);
}

void Skill_Forzen::onExit() {
    // The factor is global and would outlive this node; the flag keeps a skill that is not
    // freezing from resetting it.
    if (m_freezing) endFreeze();
    SkillBase::onExit();
}
