// The level's tasks judged from the events a battle reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/TestWorld.h"
#include "battle/tasks/GameTaskEntity.h"
#include "battle/tasks/GameTaskManager.h"
#include "support/TestSupport.h"

namespace {

using battletest::TestWorld;

// One event: a task id with its values (none for a bare event).
struct Event {
    GameTaskID id;
    std::vector<int> values;
};

// One row of the table: a task on a cleared manager, the events sent to it in order, and the
// verdict and counter expected afterwards.
struct TaskCase {
    std::string name;
    GameTaskInfo task;
    std::vector<Event> events;
    bool met;
    // What the counter means depends on the kind of task: a number of kills or uses, the health
    // left, the seconds left, or -1 where nothing is counted.
    int current;
};

// Feeds events straight into the task manager and checks its verdicts, its counters and what it
// passes on to the battle. The manager is a singleton, so its tasks are cleared on both sides of a
// test. The installed TestWorld plays the battle and records the limits and progress that failing
// tasks report to it.
class TaskTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = TestWorld::create();
        // The world is never added to a scene, so this reference keeps it alive; the release in
        // TearDown is its counterpart.
        world->retain();
        world->install();
        tasks()->clearGameTask();
    }
    void TearDown() override {
        tasks()->clearGameTask();
        world->release();
        EngineTest::TearDown();
    }
    static GameTaskManager* tasks() { return GameTaskManager::getInstance(); }
    static void send(const Event& e) {
        // A bare event is passed as null with count 0. data() of an empty vector may or may not be
        // null, so it is not relied on.
        tasks()->punish(e.id, e.values.empty() ? nullptr : e.values.data(), static_cast<int>(e.values.size()));
    }
    TestWorld* world = nullptr;
};

// n must not be negative: the cast would turn -1 into an enormous size.
std::vector<Event> repeat(Event e, int n) { return std::vector<Event>(static_cast<size_t>(n), e); }

// The first list is taken by value, so appending leaves the caller's own untouched. The events of
// b follow those of a, which matters for tasks that one wrong event fails for good.
std::vector<Event> join(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(TaskTest, EachKindJudgesItsEvents) {
    const Event death{TaskMonsterNum, {}};
    const Event second{TaskComlishTime, {}};
    // Each task is its id and its arguments. For kinds 5 and 6 the first argument is what must
    // match and the second how often: with {205, 5}, four kills of 205 and six of 7 read 4. Kind 7
    // counts down: from 60, one second leaves 59, the sixtieth leaves 0 and is still met, and the
    // sixty-first fails it with the counter staying at 0.
    const std::vector<TaskCase> cases = {
        {"monster deaths: nine of ten", {2, {10}}, repeat(death, 9), false, 9},
        {"monster deaths: ten of ten", {2, {10}}, repeat(death, 10), true, 10},
        {"the alternative count has no reporter", {4, {3}}, {}, false, 0},
        {"health: complete before the end", {1, {60}}, {}, true, 60},
        {"health: enough left", {1, {60}}, {{TaskBlood, {75}}}, true, 75},
        {"health: too little left", {1, {60}}, {{TaskBlood, {40}}}, false, 40},
        {"weapon: only weapon 3", {3, {3}}, repeat({TaskSpecifyWeapon, {3}}, 4), true, 1},
        {"weapon: one shot of weapon 2 fails it for good",
         {3, {3}},
         join({{TaskSpecifyWeapon, {3}}, {TaskSpecifyWeapon, {2}}}, repeat({TaskSpecifyWeapon, {3}}, 3)),
         false,
         0},
        {"weapon: no shot at all", {3, {3}}, {}, false, 0},
        {"kills of monster 205: four of five",
         {5, {205, 5}},
         join(repeat({TaskHitMonster, {205}}, 4), repeat({TaskHitMonster, {7}}, 6)),
         false,
         4},
        {"kills of monster 205: five of five", {5, {205, 5}}, repeat({TaskHitMonster, {205}}, 5), true, 5},
        {"kills by weapon 4", {6, {4, 2}}, repeat({TaskWeaponKill, {4}}, 2), true, 2},
        {"kills by another weapon", {6, {4, 2}}, repeat({TaskWeaponKill, {1}}, 5), false, 0},
        {"a kill task without a count needs one kill", {5, {205}}, {{TaskHitMonster, {205}}}, true, 1},
        {"in time: the first second", {7, {60}}, repeat(second, 1), true, 59},
        {"in time: sixty seconds", {7, {60}}, repeat(second, 60), true, 0},
        {"in time: sixty-one seconds", {7, {60}}, repeat(second, 61), false, 0},
        {"skill 2 twice: once", {9, {2, 2}}, {{TaskUseSkill, {2}}, {TaskUseSkill, {1}}}, false, 1},
        {"skill 2 twice: twice", {9, {2, 2}}, repeat({TaskUseSkill, {2}}, 2), true, 2},
        {"skill 1 used three times", {8, {1, 3}}, repeat({TaskUseSkillLimit, {1}}, 3), true, 3},
        {"skill 1 used twice of three", {8, {1, 3}}, repeat({TaskUseSkillLimit, {1}}, 2), false, 2},
        {"no reload reads -1", {11, {}}, {}, false, -1},
    };
    for (const TaskCase& c : cases) {
        // Every row starts with its own task alone, so counts from the row before cannot leak in.
        tasks()->clearGameTask();
        tasks()->AddGameTask(c.task, {});
        for (const Event& e : c.events) send(e);
        const auto id = static_cast<GameTaskID>(c.task.id);
        EXPECT_EQ(tasks()->getAwardInfo(c.task), c.met) << c.name;
        EXPECT_EQ(tasks()->getCurrent(id), c.current) << c.name;
    }
}

TEST_F(TaskTest, AwardsMatchTheLevelFilesArgumentsNotTheCounters) {
    tasks()->AddGameTask({5, {205, 1}}, {ItemChance{4, 100, 1.f}});
    // Same id as the first task and a different monster, so an award looked up by id alone would
    // give the wrong answer for one of them.
    tasks()->AddGameTask({5, {206, 1}}, {});
    const int kill = 205;
    // Both tasks are of the kind that hears this event, but only the first matches 205 and reaches
    // its one kill.
    tasks()->punish(TaskHitMonster, &kill, 1);
    EXPECT_TRUE(tasks()->getAwardInfo({5, {205, 1}}));
    EXPECT_FALSE(tasks()->getAwardInfo({5, {206, 1}}));
    EXPECT_FALSE(tasks()->getAwardInfo({5, {205, 0}}));  // the counter is not an argument
    EXPECT_FALSE(tasks()->getAwardInfo({2, {10}}));      // no such task
    ASSERT_EQ(tasks()->getTaskCount(), 2u);
    EXPECT_EQ(tasks()->getTasks().front()->getAwards().size(), 1u);
    EXPECT_EQ(tasks()->getTasks().front()->getOrgTaskArg(), (std::vector<int>{205, 1}));
}

TEST_F(TaskTest, IdsOutsideTheRangeMakeNoTaskAndStrayEventsAreDropped) {
    // 0 and 13 are the nearest ids outside the valid 1 to 12.
    for (int id : {0, 13, -1, 99}) tasks()->AddGameTask({id, {1}}, {});
    EXPECT_EQ(tasks()->getTaskCount(), 0u);
    send({TaskMonsterNum, {}});
    send({TaskHitMonster, {}});
    // With no such task the counter reads 0, so containsTask is what tells a missing task from one
    // that has not begun.
    EXPECT_EQ(tasks()->getCurrent(TaskMonsterNum), 0);
    EXPECT_FALSE(tasks()->containsTask(TaskMonsterNum));
}

TEST_F(TaskTest, FailingTasksRegisterTheirLimitAndReportProgress) {
    tasks()->AddGameTask({10, {90}}, {});
    tasks()->AddGameTask({12, {1}}, {});
    tasks()->AddGameTask({12, {}}, {});  // no limit: registered as 0, never fails
    // Three tasks but two entries, as limits are kept by type of defeat. The second hostage task
    // replaces the limit 1 of the first with 0.
    ASSERT_EQ(world->gameOverInfos.size(), 2u);
    EXPECT_EQ(world->gameOverInfos[GameOverDelegate::OverTime].limit, 90);
    EXPECT_EQ(world->gameOverInfos[GameOverDelegate::OverHostage].limit, 0);

    send({TaskTimeLimit, {}});
    const int rescue = -1, deaths = 2;
    // A negative value is a rescue, a missing one counts as one death, and a positive one is the
    // number of deaths.
    tasks()->punish(TaskHostage, &rescue, 1);  // a rescue adds nothing
    tasks()->punish(TaskHostage, nullptr, 0);  // one death
    tasks()->punish(TaskHostage, &deaths, 1);
    using Report = std::pair<GameOverDelegate::GameOverType, int>;
    // the two hostage tasks both hear each death
    const std::vector<Report> expected = {{GameOverDelegate::OverTime, 1},    {GameOverDelegate::OverHostage, 1},
                                          {GameOverDelegate::OverHostage, 1}, {GameOverDelegate::OverHostage, 2},
                                          {GameOverDelegate::OverHostage, 2}};
    // Five reports: one for the second, none for the rescue, then 1 twice and 2 twice. Each report
    // carries the amount of its own event, not a running total.
    EXPECT_EQ(world->gameOverReports, expected);
    // Progress of a failing task goes to the world, so its own counter stays at 0.
    EXPECT_EQ(tasks()->getCurrent(TaskTimeLimit), 0);
}

TEST_F(TaskTest, OutsideABattleFailingTasksDoNothing) {
    // Undoes the install from SetUp. The fixture's reference keeps the world alive, so its records
    // can still be read to show that nothing reached it.
    GameGlobal::getInstance()->setBattleWorld(nullptr);
    tasks()->AddGameTask({10, {5}}, {});
    send({TaskTimeLimit, {}});
    EXPECT_TRUE(world->gameOverInfos.empty());
    EXPECT_TRUE(world->gameOverReports.empty());
}

}  // namespace
