/*
 * Runs an attack as a chain of callbacks: starting it fires the first volley, each volley has the
 * boss call back after its shot interval, and the call after the last volley ends the attack.
 */
#include "battle/monsters/AttackAIAction.h"

#include "battle/entity/Entity.h"

void AttackAIAction::changeRun() {
    AIAction::changeRun();
    BossAIHost* boss = getControlObj();
    if (boss) {
        if (Entity* self = boss->getHostEntity()) {
            self->setSpeed(engine::Vec2());
            self->setCurrentAccSpeed(engine::Vec2());
        }
        // Set before the first callback, because the boss's shotThrowStones reads the attack kind
        // from its current attack.
        boss->setCurAttackAction(this);
    }
    m_finished = false;
    m_shotCount = 0;
    prepare();
    if (boss) boss->aiAction_CB(this);
}

void AttackAIAction::action_CB() {
    if (!m_finished) {
        ++m_shotCount;
        if (BossAIHost* boss = getControlObj()) boss->shotThrowStones(volleyXs());
        // With m_bulletNum 3, calls one to three fire and the fourth ends the attack.
        if (m_shotCount >= m_bulletNum) m_finished = true;
        return;
    }
    // the step after the last volley ends the attack
    AIAction::action_CB();
    changeComplet();
    if (BossAIHost* boss = getControlObj()) boss->attActionEnd();
}

void ThrowStonesAIAction::init() {
    AIAction::init();
    setType(BossAction::ActThrowStones);
    m_weight = 6;
}

void RepeatShotAIAction::init() {
    AIAction::init();
    setType(BossAction::ActRepeatShot);
    m_weight = 6;
}

std::vector<float> RepeatShotAIAction::shotXsFor(int bossLevel) {
    const int n = std::max(0, bossLevel) / 4;
    // Level 8 gives n = 2 and step 144, so the points are 144, 288, 432 and 576.
    const int step = 720 / (n + 3);
    std::vector<float> xs;
    for (int i = 1; i <= n + 2; ++i) xs.push_back(static_cast<float>(step * i));
    return xs;
}

void RepeatShotAIAction::prepare() {
    BossAIHost* boss = getControlObj();
    m_shotXs = shotXsFor(boss ? boss->getBossLevel() : 0);
}
