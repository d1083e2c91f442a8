#include "battle/tasks/GameTaskEntity.h"

#include "battle/BattleWorld.h"
#include "battle/gameover/GameOverDelegate.h"
#include "battle/tasks/GameTaskManager.h"

bool GameTaskEntity::init(const GameTaskInfo& info) {
    m_taskID = info.id;
    m_origArgs = m_taskArg = m_orgTaskArg = info.args;
    switch (info.id) {
    case TaskBlood:
        m_delegate = std::make_unique<TaskIDDelegateBlood>(m_taskArg, m_orgTaskArg);
        // met until the end of the battle reports less health
        m_isCompleted = true;
        break;
    case TaskMonsterNum:
    case TaskMonsterNumAlt: m_delegate = std::make_unique<TaskIDDelegateMonsterNum>(m_taskArg, m_orgTaskArg); break;
    case TaskSpecifyWeapon:
        m_delegate = std::make_unique<TaskIDDelegateSpecifyWeapon>(m_taskArg, m_orgTaskArg);
        break;
    case TaskHitMonster:
    case TaskWeaponKill:
        // the last argument becomes the kill counter; an id alone gets one
        if (m_taskArg.size() < 2)
            m_taskArg.push_back(0);
        else
            m_taskArg.back() = 0;
        m_delegate = std::make_unique<TaskIDDelegateHitMonster>(m_taskArg, m_orgTaskArg);
        break;
    case TaskComlishTime: m_delegate = std::make_unique<TaskIDDelgateComlishTime>(m_taskArg, m_orgTaskArg); break;
    case TaskUseSkillLimit:
        m_delegate = std::make_unique<TaskIDDelegateUseSkillLimit>(m_taskArg, m_orgTaskArg);
        break;
    case TaskUseSkill: m_delegate = std::make_unique<TaskIDDelegateUseSkill>(m_taskArg, m_orgTaskArg); break;
    default: break;
    }
    return true;
}

bool GameTaskEntity::argumentsMatch(const int* values, int count) const {
    for (int i = 0; i < count; ++i) {
        if (!values || static_cast<size_t>(i) >= m_taskArg.size() || values[i] != m_taskArg[i]) return false;
    }
    return true;
}

void GameTaskEntity_NumberMore::punish(const int* values, int count) {
    if (!m_delegate) return;
    // the weapon task sees every shot (another weapon fails it); the health
    // task sees whatever health is left
    const bool filtered = m_taskID != TaskSpecifyWeapon && m_taskID != TaskBlood;
    if (filtered && !argumentsMatch(values, count)) return;
    m_isCompleted = m_delegate->taskIdAction(values, count);
}

int GameTaskEntity_NumberMore::getCurrent() const { return m_delegate ? m_delegate->getCurrent() : 0; }

void GameTaskEntity_NumberLimit::punish(const int* values, int count) {
    if (!m_delegate) return;
    if (!argumentsMatch(values, count)) return;
    m_isCompleted = m_delegate->taskIdAction(values, count);
}

int GameTaskEntity_NumberLimit::getCurrent() const {
    if (m_taskArg.empty()) return -1;
    // what the player has used of the limit
    return m_delegate ? m_delegate->getCurrent() : m_orgTaskArg.front() - m_taskArg.front();
}

bool GameTaskEntity_Fail::init(const GameTaskInfo& info) {
    GameTaskEntity::init(info);
    if (BattleWorld* world = BattleWorld::current()) {
        GameOverDelegate::GameOverInfo condition;
        condition.type = info.id == TaskTimeLimit ? GameOverDelegate::OverTime : GameOverDelegate::OverHostage;
        condition.limit = info.args.empty() ? 0 : info.args.front();
        world->addGameOverInfo(condition);
    }
    return true;
}

void GameTaskEntity_Fail::punish(const int* values, int count) {
    BattleWorld* world = BattleWorld::current();
    if (!world) return;
    if (m_taskID == TaskTimeLimit) {
        world->gameWillOverCB(GameOverDelegate::OverTime, 1);
    } else if (m_taskID == TaskHostage) {
        // a death comes with no arguments (or a number of deaths); a rescue
        // is reported as [-1] and adds nothing
        if (count == 0 || (values && values[0] > 0))
            world->gameWillOverCB(GameOverDelegate::OverHostage, count < 1 ? 1 : values[0]);
    }
}
