/*
 * Times the boss's actions and moves them between ready, running and cooling down. A start zeroes
 * the elapsed time and makes the action the boss's current one; aiRun then adds the boss's time
 * until the duration is passed, and changeComplet starts the cool-down. A wait that ends asks the
 * boss to choose again, while a free move that ends just reports false and leaves the next wait to
 * the boss.
 */
#include "battle/monsters/AIAction.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleWorld.h"
#include "battle/entity/Entity.h"
#include "engine/base/Log.h"

namespace {
constexpr float kZero = 1e-6f;
}

AIAction::AIAction() : m_life(std::make_shared<int>(0)) {}
AIAction::~AIAction() = default;

void AIAction::init() {
    m_status = RunStatus::RunReady;
    m_cooldown = 0;
    m_weight = 1;
    m_curWeight = 1;
    m_duration = 0;
    m_elapsed = 0;
    m_cooldownLeft = 0;
    m_finished = false;
}

bool AIAction::aiRun(float dt) {
    if (m_status == RunStatus::RunReady) m_cooldownLeft = std::max(0.f, m_cooldownLeft - dt);
    return m_status == RunStatus::RunRunning;
}

// Does not look at the cool-down left, it clears it: whoever chooses the action has to leave out
// those still cooling down.
void AIAction::changeRun() {
    m_status = RunStatus::RunRunning;
    engine::log("action change run action= %s", m_name.c_str());
    m_cooldownLeft = 0;
    m_elapsed = 0;
    if (m_controlObj) m_controlObj->setCurAction(this);
}

void AIAction::changeComplet() {
    m_status = RunStatus::RunReady;
    m_cooldownLeft = m_cooldown;
    m_elapsed = 0;
    if (!m_controlObj) return;
    if (Entity* boss = m_controlObj->getHostEntity()) boss->setisActiveCol(true);
    // only this action's marks: a wait that ends beside a running attack
    // must not cut the attack off
    if (m_controlObj->getCurAction() == this) m_controlObj->setCurAction(nullptr);
    if (m_controlObj->getCurAttackAction() == this) m_controlObj->setCurAttackAction(nullptr);
}

void AIAction::changeFuilure() {
    m_status = RunStatus::RunFailure;
    m_cooldownLeft = 0;
    m_elapsed = 0;
}

void AIAction::action_CB() {
    if (m_controlObj) m_controlObj->setCurAttackAction(nullptr);
}

void AIAction::setAIActionInfo(BossAIHost* boss, int id, const std::string& name, AIAction* parent) {
    m_controlObj = boss;
    m_id = id;
    m_name = name;
    m_parent = parent;
}

// --- wait ---

void WaitAIAction::init() {
    AIAction::init();
    setType(BossAction::ActWait);
}

void WaitAIAction::changeRun(float d) {
    AIAction::changeRun();
    BossAIHost* boss = getControlObj();
    m_duration = std::fabs(d) < kZero ? 0.1f + (boss ? boss->drawUnit() : 0.f) : d;
}

bool WaitAIAction::aiRun(float dt) {
    AIAction::aiRun(dt);
    if (getStatus() != RunStatus::RunRunning) return false;
    m_elapsed += dt;
    if (m_elapsed > m_duration) {
        changeComplet();
        if (BossAIHost* boss = getControlObj()) boss->call_WaitEndRun();
    }
    // Asked again rather than returning false, because call_WaitEndRun may have chosen this same
    // wait and set it running once more.
    return getStatus() == RunStatus::RunRunning;
}

// --- free move ---

void FreeMoveAIAction::init() {
    AIAction::init();
    setType(BossAction::ActFreeMove);
    m_weight = 1;
}

// For dx = 250 the chance is 50 + 25 = 75; for -155 it is 50 - 15 = 35, as the division drops the
// fraction. From 500 points on the result reaches 100 or 0 and the direction is certain.
int FreeMoveAIAction::rightChance(float dx) {
    if (dx > -100.f && dx < 100.f) return 50;
    return 50 + static_cast<int>(dx) / 10;
}

void FreeMoveAIAction::changeRun(float d) {
    AIAction::changeRun();
    BossAIHost* boss = getControlObj();
    if (Entity* self = boss ? boss->getHostEntity() : nullptr) {
        BattleWorld* world = BattleWorld::current();
        const float catX = world ? world->getRoleWorldPosition().x : 360.f;
        const float dx = catX - self->getWorldPosition().x - 50.f;
        const int p = rightChance(dx);
        const int roll = static_cast<int>(boss->drawRandom() % 100u);
        boss->aiMove(roll < p ? BossAIHost::kMoveRight : BossAIHost::kMoveLeft);
    }
    if (std::fabs(d) < kZero) {
        const int level = boss ? boss->getBossLevel() : 0;
        // At level 5 the base is 2.0 s, stretched by the draw to between 2 and 3 s.
        m_duration = (2.5f - 0.1f * static_cast<float>(level)) * (1.f + 0.5f * (boss ? boss->drawUnit() : 0.f));
    } else {
        m_duration = d;
    }
}

bool FreeMoveAIAction::aiRun(float dt) {
    AIAction::aiRun(dt);
    if (getStatus() != RunStatus::RunRunning) return false;
    m_elapsed += dt;
    BossAIHost* boss = getControlObj();
    if (m_elapsed > m_duration) {
        // the move ends with the boss standing: a boss left drifting while
        // it waits or shields itself would leave its area
        if (boss) boss->aiMove(0);
        changeComplet();
        return false;
    }
    // isOutActRange also puts the boss back on the border, so the turned move starts from inside
    // and does not turn again on the next update.
    if (boss && boss->isOutActRange()) boss->aiMove(boss->getReverseMoveDir());
    return true;
}
