// The three achievement ladders, the counters they are judged on and the
// rung each ladder is at. The monster count grows in battle without being
// saved; it reaches the save with the next save(): after a three-star win,
// after a claim, when the application goes to the background
// (saveIfCreated) or when the registry is destroyed. The registry lives
// until the process ends; it is not torn down by static destruction, when
// the save store may already be gone.
#pragma once

#include <vector>

#include "screens/achievements/Achievement.h"

class AchievementManage {
public:
    static AchievementManage* getInstance();
    // Drops the registry (saving it first unless told not to); the next
    // getInstance reads the save again.
    static void destroyInstance(bool saveFirst = true);
    // Saves the counters when the registry exists (nothing is loaded for it).
    static void saveIfCreated();

    ~AchievementManage();

    static constexpr const char* kHeartKey = "g1e2t3h3e4tcou5t";
    static constexpr const char* kMonsterKey = "df2tms2ff2d4s23f";
    static constexpr const char* kIndexKey = "cur34fs7feiti7j";

    const std::vector<std::vector<Achievement*>>& getAllAchievement() const { return m_ladders; }

    void addHeartCount(int n) { m_heartCount += n; }
    void addMonsterCount(int n) { m_monsterCount += n; }
    // What a level won with three stars counts: one heart, saved at once.
    void recordThreeStarWin();
    void save();

    Achievement* getCurAchievement(Achievement::TYPE type);
    int getCurNum(Achievement::TYPE type);
    bool isGetReward(Achievement* achievement);
    // Pays the reward, consumes the counter and moves the ladder on; false
    // (nothing changes) when the achievement is not claimable.
    bool getReward(Achievement* achievement);
    // Ladders whose current achievement can be claimed (0 to 3).
    int getNumReward();

    int getHeartCount() const { return m_heartCount; }
    int getMonsterCount() const { return m_monsterCount; }
    const std::vector<int>& getCurIndices() const { return m_curIndex; }

private:
    AchievementManage();
    void load();

    std::vector<std::vector<Achievement*>> m_ladders;  // owned
    std::vector<int> m_curIndex;
    bool m_saveOnExit = true;
    int m_heartCount = 0;
    int m_monsterCount = 0;

    static AchievementManage* s_instance;
};
