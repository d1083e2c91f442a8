#include "battle/tasks/GameTaskManager.h"

#include "battle/BattleWorld.h"

void GameTaskManager::AddGameTask(const GameTaskInfo& info, const std::vector<ItemChance>& awards) {
    if (info.id < TaskBlood || info.id > TaskHostage) return;
    m_tasks.push_back(Task{info, awards, false, 0});
    if (info.id != TaskTimeLimit && info.id != TaskHostage) return;
    if (BattleWorld* world = BattleWorld::current()) {
        GameOverDelegate::GameOverInfo condition;
        condition.type = info.id == TaskTimeLimit ? GameOverDelegate::OverTime : GameOverDelegate::OverHostage;
        condition.limit = info.args.empty() ? 0 : info.args.front();
        world->addGameOverInfo(condition);
    }
}

void GameTaskManager::punish(GameTaskID id, const int* values, int count) {
    for (Task& task : m_tasks) {
        if (task.info.id != id) continue;
        BattleWorld* world = BattleWorld::current();
        if (id == TaskTimeLimit) {
            ++task.current;
            if (world) world->gameWillOverCB(GameOverDelegate::OverTime, 1);
        } else if (id == TaskHostage) {
            // a rescue ([-1]) changes nothing; a death counts one
            const bool rescue = count > 0 && values && values[0] == -1;
            if (!rescue) {
                ++task.current;
                if (world) world->gameWillOverCB(GameOverDelegate::OverHostage, 1);
            }
        }
        return;  // the first task of that id
    }
}

int GameTaskManager::getCurrent(GameTaskID id) const {
    for (const Task& task : m_tasks)
        if (task.info.id == id) return task.current;
    return 0;
}

bool GameTaskManager::containsTask(GameTaskID id) const {
    for (const Task& task : m_tasks)
        if (task.info.id == id) return true;
    return false;
}

bool GameTaskManager::getAwardInfo(const GameTaskInfo& info) const {
    for (const Task& task : m_tasks)
        if (task.info.id == info.id && task.info.args == info.args) return task.completed;
    return false;
}

void GameTaskManager::clearGameTask() { m_tasks.clear(); }
