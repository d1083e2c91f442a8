// The level's tasks during a battle. The battle adds the level's tasks when
// it starts, reports events to them (kills, shots, seconds, skills, the
// health at the end) and asks at the end which were met.
//
// This version keeps the tasks and runs the two failing ones (10, the time
// limit, and 12, the hostages): they register their condition with the
// battle and report progress towards it. Judging the other tasks comes with
// the task entities; until then they read as not met and report 0.
#pragma once

#include <vector>

#include "app/Singleton.h"
#include "data/GameRecords.h"

enum GameTaskID : int {
    TaskNone = 0,
    TaskBlood = 1,
    TaskMonsterNum = 2,
    TaskSpecifyWeapon = 3,
    TaskMonsterNumAlt = 4,
    TaskHitMonster = 5,
    TaskWeaponKill = 6,
    TaskComlishTime = 7,
    TaskUseSkillLimit = 8,
    TaskUseSkill = 9,
    TaskTimeLimit = 10,
    TaskNoReload = 11,
    TaskHostage = 12,
};

class GameTaskManager : public Singleton<GameTaskManager> {
public:
    // Ids outside 1..12 create no task. Tasks 10 and 12 register their
    // condition (limit = first argument, 0 when none) with the running battle.
    void AddGameTask(const GameTaskInfo& info, const std::vector<ItemChance>& awards);
    // An event for the tasks of that id.
    void punish(GameTaskID id, const int* values, int count);
    // The progress of the first task of that id; 0 if none.
    int getCurrent(GameTaskID id) const;
    bool containsTask(GameTaskID id) const;
    // Whether the first task with the same id and arguments is met.
    bool getAwardInfo(const GameTaskInfo& info) const;
    void clearGameTask();

    size_t getTaskCount() const { return m_tasks.size(); }

private:
    friend class Singleton<GameTaskManager>;
    GameTaskManager() = default;

    struct Task {
        GameTaskInfo info;
        std::vector<ItemChance> awards;
        bool completed = false;
        int current = 0;
    };
    std::vector<Task> m_tasks;
};
