/*
 * Shields the boss with a separate entity and lets that entity's end callback finish the action.
 * changeRun makes, attaches and starts the shield. When its time is up, the callback reaches
 * shieldOver, which marks the action finished so that action_CB resets it and tells the boss.
 */
#include "battle/monsters/DefenseAIAction.h"

#include <memory>

#include "battle/BattleWorld.h"
#include "battle/bonus/BossShieldEntity.h"
#include "battle/entity/Entity.h"
#include "engine/base/Log.h"

void ShieldAIAction::init() {
    AIAction::init();
    setType(BossAction::ActShield);
    m_weight = 6;
}

bool ShieldAIAction::aiRun(float dt) {
    AIAction::aiRun(dt);
    if (getStatus() != RunStatus::RunRunning) return false;
    m_elapsed += dt;
    return true;
}

Entity* ShieldAIAction::createShield(float seconds, std::function<void()> onEnd) {
    BossShieldEntity* shield = BossShieldEntity::create(ShieldInfo{seconds});
    if (shield) shield->setEndCallback(std::move(onEnd));
    return shield;
}

void ShieldAIAction::changeRun() {
    AIAction::changeRun();
    m_finished = false;
    // m_finished was just cleared, so this call returns at its first test and ends nothing.
    action_CB();
    BossAIHost* boss = getControlObj();
    Entity* self = boss ? boss->getHostEntity() : nullptr;
    if (!self) return;
    if (boss->hasShield()) {
        // one shield at a time: the one up already protects the boss
        setStatus(RunStatus::RunReady);
        m_cooldownLeft = m_cooldown;
        return;
    }
    // The shield may outlast this action, so its callback checks a weak handle before it touches
    // the object.
    std::weak_ptr<const void> life = getLifeHandle();
    Entity* shield = createShield(m_shieldTime, [this, life] {
        if (!life.expired()) shieldOver();
    });
    if (!shield) {
        engine::log("ShieldAIAction: no shield could be made; the boss goes on unshielded");
        setStatus(RunStatus::RunReady);
        m_cooldownLeft = m_cooldown;
        return;
    }
    shield->setName(kShieldName);
    shield->setPosition(engine::Vec2(0, -40));
    self->addChild(shield, 10);
    if (BattleWorld* world = BattleWorld::current()) world->addEnemy(shield);
    shield->start();
}

void ShieldAIAction::shieldOver() {
    m_finished = true;
    action_CB();
}

void ShieldAIAction::action_CB() {
    if (!m_finished) return;
    setStatus(RunStatus::RunReady);
    m_elapsed = 0;
    m_cooldownLeft = m_cooldown;
    BossAIHost* boss = getControlObj();
    if (!boss) return;
    if (Entity* self = boss->getHostEntity()) self->setisActiveCol(true);
    // The shield runs beside other actions, so the boss's current action is cleared only when it
    // is this one.
    if (boss->getCurAction() == this) boss->setCurAction(nullptr);
    boss->defActionEnd();
}
