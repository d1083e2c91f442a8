// GameConfig: the tasks that have paid their awards, kept in memory and in
// the records database.
#include "data/DBHelper.h"
#include "data/GameConfig.h"

void GameConfig::loadTaskAwardMap() { m_awardTaskMap = DBHelper::getInstance()->queryAwardTask(); }

std::set<GameTaskInfo> GameConfig::getAwardTaskInfo(const TollgatePosition& position) {
    return DBHelper::getInstance()->queryAwardTask(position);
}

bool GameConfig::addAwardTaskID(const TollgatePosition& position, const GameTaskInfo& task, bool save) {
    auto it = m_awardTaskMap.find(position);
    if (it == m_awardTaskMap.end()) {
        m_awardTaskMap[position].insert(task);
    } else if (it->second.count(task)) {
        if (!save) return false;
        saveTaskAwardToFile();
        return true;
    } else {
        it->second.insert(task);
    }
    if (save) saveTaskAwardToFile();
    return true;
}

void GameConfig::saveTaskAwardToFile() {
    DBHelper* db = DBHelper::getInstance();
    for (const auto& entry : m_awardTaskMap) {
        if (!db->queryAwardTask(entry.first).empty()) {
            db->updateAwardTask(entry.first, entry.second);
        } else {
            db->insertAwardTask(entry.first, entry.second);
        }
    }
}
