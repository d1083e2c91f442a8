// The level's tasks during a battle. The battle adds the level's tasks when
// it starts, reports events to them (kills, shots, seconds, skills, the
// health at the end, hostages) and asks at the end which were met; each task
// is a GameTaskEntity that filters and counts the events of its id.
#pragma once

#include <vector>

#include "app/Singleton.h"
#include "engine/base/Ref.h"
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

class GameTaskEntity;

class GameTaskManager : public Singleton<GameTaskManager> {
public:
    // Ids outside 1..12 create no task. The time limit and the hostages
    // register their failing condition (limit = first argument, 0 when none)
    // with the running battle.
    void AddGameTask(const GameTaskInfo& info, const std::vector<ItemChance>& awards);
    // An event for every task of that id; dropped when there is none.
    void punish(GameTaskID id, const int* values, int count);
    // The progress of the first task of that id; 0 if none.
    int getCurrent(GameTaskID id) const;
    bool containsTask(GameTaskID id) const;
    // Whether the first task with the same id and the same arguments of the
    // level file is met; false if none.
    bool getAwardInfo(const GameTaskInfo& info) const;
    void clearGameTask();

    // Whether a task of that id is only decided when the level is won (the
    // health at the win, shooting only one weapon, winning within the time):
    // met so far is not met yet, so a view in the middle of the battle shows
    // it open.
    static bool isDecidedAtTheWin(int id);

    size_t getTaskCount() const { return m_tasks.size(); }
    // The tasks in the order they were added.
    const std::vector<engine::RefPtr<GameTaskEntity>>& getTasks() const { return m_tasks; }

private:
    friend class Singleton<GameTaskManager>;
    GameTaskManager();
    ~GameTaskManager();

    std::vector<engine::RefPtr<GameTaskEntity>> m_tasks;
};
