/*
 * Builds one counting entity per level task and passes battle events on to the entities with a
 * matching id. AddGameTask picks the entity kind from the id, then initialises it before handing
 * over the awards; punish feeds it, and the lookups stop at the first match in adding order. All
 * of them share m_tasks, which keeps the entities until clearGameTask drops its references.
 */
#include "battle/tasks/GameTaskManager.h"

#include "battle/tasks/GameTaskEntity.h"

GameTaskManager::GameTaskManager() = default;
GameTaskManager::~GameTaskManager() = default;

void GameTaskManager::AddGameTask(const GameTaskInfo& info, const std::vector<ItemChance>& awards) {
    engine::RefPtr<GameTaskEntity> task;
    switch (info.id) {
    case TaskComlishTime:
    case TaskUseSkillLimit: task = new GameTaskEntity_NumberLimit(); break;
    case TaskTimeLimit:
    case TaskHostage: task = new GameTaskEntity_Fail(); break;
    case TaskNoReload: task = new GameTaskEntity_Ignore(); break;
    default:
        // Id 5 gets a NumberMore entity, while 0 or 13 leaves before anything is stored, so task
        // is never null below the switch.
        if (info.id < TaskBlood || info.id > TaskHostage) return;
        task = new GameTaskEntity_NumberMore();
        break;
    }
    task->release();  // the RefPtr holds the only reference
    task->init(info);
    task->setAwards(awards);
    m_tasks.push_back(task);
}

void GameTaskManager::punish(GameTaskID id, const int* values, int count) {
    // a copy: a task that ends the battle may clear the tasks while told
    const std::vector<engine::RefPtr<GameTaskEntity>> tasks = m_tasks;
    for (const auto& task : tasks)
        if (task->getTaskID() == id) task->punish(values, count);
}

int GameTaskManager::getCurrent(GameTaskID id) const {
    for (const auto& task : m_tasks)
        if (task->getTaskID() == id) return task->getCurrent();
    return 0;
}

bool GameTaskManager::containsTask(GameTaskID id) const {
    for (const auto& task : m_tasks)
        if (task->getTaskID() == id) return true;
    return false;
}

bool GameTaskManager::getAwardInfo(const GameTaskInfo& info) const {
    // The id alone is not enough: two tasks of id 6 with different arguments are told apart by
    // those arguments.
    for (const auto& task : m_tasks)
        if (task->getTaskID() == info.id && task->getOrigArgs() == info.args) return task->getIsCompleted();
    return false;
}

void GameTaskManager::clearGameTask() { m_tasks.clear(); }

bool GameTaskManager::isDecidedAtTheWin(int id) {
    return id == TaskBlood || id == TaskSpecifyWeapon || id == TaskComlishTime;
}
