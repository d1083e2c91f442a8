// The overlays at the end of a battle and what they write: real layers made
// by the factory on real settlements, over the save store and the records
// database in a private folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "app/VornLoadingScene.h"
#include "battle/GamingScene.h"
#include "battle/gameover/GameOverFactory.h"
#include "battle/gameover/GameOver_Lose.h"
#include "battle/gameover/GameOver_Pause.h"
#include "battle/gameover/GameOver_QuitAlert.h"
#include "battle/gameover/GameOver_Win.h"
#include "battle/gameover/GameOver_WinGfit.h"
#include "battle/gameover/SettlementLedger.h"
#include "battle/role/FightRole.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/WriteIo.h"
#include "screens/dialogs/PopDialog.h"
#include "screens/dialogs/RoleUpLvDialog.h"
#include "screens/store/PromptLayer.h"
#include "services/GameText.h"
#include "services/StoreData.h"
#include "services/StoreData_Desktop.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"
#include "screens/achievements/AchievementManage.h"

using namespace engine;

namespace {

// the tasks of the shipped level 1-1 (the pause view reads the level file)
const char* kLevel =
    "<tollgate><object_0 mapID=\"1\" type=\"0\">"
    "<task taskid=\"0\"><awarding itemID=\"4\" num=\"50\"/><awarding itemID=\"2\" num=\"9\"/></task>"
    "<task taskid=\"2\" taskarg1=\"13\"><awarding itemID=\"3\" num=\"5\"/></task>"
    "<task taskid=\"7\" taskarg1=\"39\"><awarding itemID=\"4\" num=\"7\"/></task>"
    "</object_0>"
    "<object index=\"1\" monsterID=\"1\" nextDelay=\"1\" startPosX=\"360,1000\"/>"
    "</tollgate>";

// Builds one entry of a settlement's award list. The arguments and awards are taken by value and
// moved in, so callers can pass brace lists such as {13} directly.
GameTaskAwardInfo entry(int task, std::vector<int> args, std::vector<ItemChance> awards) {
    GameTaskAwardInfo e;
    e.taskid = task;
    e.args = std::move(args);
    e.awards = std::move(awards);
    return e;
}

// Makes a won settlement with fixed amounts that the tests count on: the base entry, task 0, gives
// 50 of kind 4 and 9 of kind 2, and withTask adds task 2 with 5 of kind 3. The 30 of kind 4 in
// collected are what the battle picked up, so the gold shown is 50 + 30 while the gold paid is 50.
TollgateSettlement win(int star, int level, int stars, bool withTask) {
    TollgateSettlement s;
    s.type = TollgateSettlement::SettlementWin;
    s.starID = star;
    s.tollgateIndex = level;
    s.star = stars;
    // The base entry has to stay first: the level-up test adds its experience to awards[0].
    s.awards.push_back(entry(0, {}, {{4, 50, 0.f}, {2, 9, 0.f}}));
    if (withTask) s.awards.push_back(entry(2, {13}, {{3, 5, 0.f}}));
    s.collected = {{4, 30, 0.f}};
    return s;
}

// For the types that carry no awards. Without a star and level the settlement is for 1-1, the
// level that launch() loads from kLevel.
TollgateSettlement of(TollgateSettlement::SettlementType type, int star = 1, int level = 1) {
    TollgateSettlement s;
    s.type = type;
    s.starID = star;
    s.tollgateIndex = level;
    return s;
}

class GameOverTest : public testsupport::EngineTest {
protected:
    // The save path is set before the store instance is destroyed, so that the store made on the
    // next use belongs to this test's folder. launch() comes after both because it fills the
    // config from that store, and the scene comes last, for show() to add layers to.
    void SetUp() override {
        EngineTest::SetUp();
        WriteIo::getInstance()->setDiskSync(WriteIo::DiskSync::Never);
        GameData::setXMLFilePath(writableDir() + "GameData.udat");
        GameData::destroyInstance();
        launch();
        scene = runEmptyScene();
    }
    // The task manager and the save path are global and outlive the fixture, so both are put back
    // here or the next test would start with this one's tasks.
    void TearDown() override {
        GameTaskManager::getInstance()->clearGameTask();
        GameData::setXMLFilePath("");
        EngineTest::TearDown();
    }
    // a fresh start of the game over the files as they are
    static void launch() {
        // Only the config is reset and read again; the GameData instance stays as it is. A test
        // that needs the save file itself read anew destroys that instance first. A failing ASSERT
        // in here ends launch() but not the test that called it.
        GameConfig* config = GameConfig::getInstance();
        config->resetForTesting();
        config->loadAllData();
        ASSERT_TRUE(config->loadTollgateFromText(kLevel));
    }
    // Goes through the factory as the game does and puts the layer into the current scene. Null
    // comes back when the factory makes nothing for the type, so callers check the result before
    // using it.
    GameOverBaseLayer* show(const TollgateSettlement& s) {
        GameOverBaseLayer* layer = GameOverFactory::getInstance()->createOverLayer(s);
        if (layer) scene->addChild(layer, 20);
        return layer;
    }
    // Calls the layer's click handler directly with the named button, so neither touch positions
    // nor a running pop-up animation matter. When the button is missing the failure is recorded
    // and press() returns, but the calling test goes on.
    static void press(GameOverBaseLayer* layer, const char* name) {
        Node* button = ui::LayoutLoader::seekNodeByName(layer, name);
        ASSERT_NE(button, nullptr) << name;
        layer->uiButtonClickListener(button);
    }
    // Sets the highest open level in memory and in the save store, so that it survives a later
    // launch(). The config holds the encoded amounts; its getters hand them back still encoded, so
    // they go into the store as they are and are not encoded a second time.
    static void setFrontier(int star, int level) {
        GameConfig* config = GameConfig::getInstance();
        config->setSaveMaxStageStar(encodeAmount(star));
        config->setSaveMaxStage(encodeAmount(level));
        GameConfig::setIntegerForKey(GameData::getInstance(), SaveKeys::MaxStageStar, config->getSaveMaxStageStar());
        GameConfig::setIntegerForKey(GameData::getInstance(), SaveKeys::MaxStage, config->getSaveMaxStage());
    }
    static int gold() { return GameConfig::getInstance()->getCurrentGold(); }
    static int fish() { return GameConfig::getInstance()->getCurrentFish(); }
    static int mint() { return GameConfig::getInstance()->getCurrentMint(); }
    // Asks the records database, not the win layer or the pending list. Tasks are matched by id
    // alone, so the argument of the task plays no part here.
    static bool recorded(int star, int level, int task) {
        for (const GameTaskInfo& t : DBHelper::getInstance()->queryAwardTask(TollgatePosition(star, level)))
            if (t.id == task) return true;
        return false;
    }
    // the scene the routing put up (the loading scene), or null
    VornLoadingScene* routed() {
        // The change of scene takes effect as frames run, not inside the button's handler, so two
        // frames pass before the running scene is looked at.
        stepFrames(2);
        return dynamic_cast<VornLoadingScene*>(director()->getRunningScene());
    }

    // The scene show() adds to. A test whose button changes the scene has to assign a new empty
    // one here before it shows the next layer.
    Scene* scene = nullptr;
};

TEST_F(GameOverTest, FactoryMakesTheLayerOfEachTypeAndNullForOthers) {
    EXPECT_NE(dynamic_cast<GameOver_Win*>(show(win(1, 1, 1, false))), nullptr);
    EXPECT_NE(dynamic_cast<GameOver_Lose*>(show(of(TollgateSettlement::SettlementLose))), nullptr);
    EXPECT_NE(dynamic_cast<GameOver_Pause*>(show(of(TollgateSettlement::SettlementPause))), nullptr);
    EXPECT_NE(dynamic_cast<GameOver_QuitAlert*>(show(of(TollgateSettlement::SettlementQuitAlert))), nullptr);
    // The factory is called directly with numbers cast to the enum, as none of these values has a
    // layer of its own.
    for (int type : {0, 3, 6, -1})
        EXPECT_EQ(GameOverFactory::getInstance()->createOverLayer(of(static_cast<TollgateSettlement::SettlementType>(type))),
                  nullptr);
}

TEST_F(GameOverTest, WinPaysTheBaseAwardAndFirstTimeTaskAwardsExactlyOnce) {
    // Balances are compared with what the save held at the start, so the test does not depend on
    // the amounts a new game begins with.
    const int gold0 = gold(), fish0 = fish();
    auto* layer = dynamic_cast<GameOver_Win*>(show(win(1, 1, 2, true)));
    ASSERT_NE(layer, nullptr);
    // base gold 50; kind 2 pays nothing; the picked-up gold was credited in
    // the battle and is only shown; the task pays 5 fish and is recorded
    EXPECT_EQ(gold(), gold0 + 50);
    EXPECT_EQ(fish(), fish0 + 5);
    EXPECT_TRUE(recorded(1, 1, 2));
    // An empty pending list together with the database record shows that the task has gone all the
    // way from the list to the database during the win.
    EXPECT_TRUE(SettlementLedger::readPending().empty());
    ASSERT_NE(layer->getNormalList(), nullptr);
    ASSERT_EQ(layer->getNormalList()->getItems().size(), 1u);  // one gold entry: 50 + 30
    auto* num = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(layer->getNormalList(), "BitmapFontLabel_normalitem_num");
    ASSERT_NE(num, nullptr);
    // Paid and picked-up gold are added up into one entry, 50 + 30, although only the 50 changed
    // the balance.
    EXPECT_EQ(num->getString(), "+80");

    // the same level won again with the same task: no task award again
    layer->removeFromParent();
    // The base award is paid for every win, so gold rises by another 50 to 100 in all, while the
    // fish stay at the 5 of the first win.
    show(win(1, 1, 2, true));
    EXPECT_EQ(gold(), gold0 + 100);
    EXPECT_EQ(fish(), fish0 + 5);

    // and after a restart of the game neither
    launch();
    show(win(1, 1, 2, true));
    EXPECT_EQ(fish(), fish0 + 5);
}

// The clear reward and everything the battle picked up share one row: a
// crowded row is narrowed to its panel, and no entry's picture or amount
// runs off the panel or into its neighbour's.
TEST_F(GameOverTest, ACrowdedClearRewardRowStaysInsideItsPanel) {
    // Entries counts the base gold plus each picked-up kind that is not gold: the first case's 30
    // gold merge into the gold entry and leave 1, the last case has 1 + 7 = 8. The expected slots
    // fit a panel 560 wide: four entries at 135 take 540, six get 560 / 6 = 93.3, and eight get
    // 70, where the contents shrink to 70 / 90 as well.
    struct Case {
        std::vector<ItemChance> collected;
        size_t entries;
        float slot, scale;
    } cases[] = {
        {{{4, 30, 0.f}}, 1, 135.f, 1.f},
        {{{3, 6, 0.f}, {9, 1, 0.f}, {10, 1, 0.f}}, 4, 135.f, 1.f},
        {{{3, 6, 0.f}, {5, 1, 0.f}, {6, 1, 0.f}, {9, 1, 0.f}, {10, 1, 0.f}}, 6, 560.f / 6, 1.f},
        {{{3, 6, 0.f}, {5, 1, 0.f}, {6, 1, 0.f}, {7, 1, 0.f}, {8, 1, 0.f}, {9, 1, 0.f}, {10, 1, 0.f}}, 8, 70.f,
         70.f / 90.f},
    };
    // Takes the node's whole content box into world space, so the scale of the entry and of its
    // parents is counted and boxes from different parents can be compared.
    auto worldBox = [](const Node* node) {
        return node->getNodeToWorldTransform().applyRect(Rect(Vec2(), node->getContentSize()));
    };
    for (const Case& c : cases) {
        TollgateSettlement s = win(1, 1, 2, false);
        s.collected = c.collected;
        auto* layer = dynamic_cast<GameOver_Win*>(show(s));
        ASSERT_NE(layer, nullptr);
        stepFrames(40);  // the layer has popped up
        ui::ListView* list = layer->getNormalList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getItems().size(), c.entries);
        Node* panel = ui::LayoutLoader::seekNodeByName(layer, "Panel_normal");
        ASSERT_NE(panel, nullptr);
        const Rect inside = worldBox(panel);
        // The panel's own width goes in, so the expected slots also check the width that the
        // layout file gives the panel.
        const auto [slot, scale] = GameOver_Win::rewardSlot(c.entries, panel->getContentSize().width);
        EXPECT_NEAR(slot, c.slot, 0.01f) << c.entries << " entries";
        EXPECT_NEAR(scale, c.scale, 0.01f) << c.entries << " entries";
        std::vector<Rect> drawn;
        // Pictures are compared with pictures and amounts with amounts, each as a row of its own;
        // an amount may overlap the picture it belongs to.
        for (const char* part : {"sprite_normalitem_icon", "BitmapFontLabel_normalitem_num"}) {
            std::vector<Rect> row;
            for (const auto& item : list->getItems()) {
                Node* node = ui::LayoutLoader::seekNodeByName(item, part);
                ASSERT_NE(node, nullptr) << part;
                row.push_back(worldBox(node));
            }
            for (size_t i = 0; i < row.size(); ++i) {
                // The boxes are upright rectangles, so having two opposite corners inside the
                // panel puts the whole box inside.
                EXPECT_TRUE(inside.containsPoint(row[i].origin) &&
                            inside.containsPoint(Vec2(row[i].getMaxX(), row[i].getMaxY())))
                    << part << " " << i << " of " << c.entries << " runs off the panel: x " << row[i].getMinX()
                    << " to " << row[i].getMaxX();
                if (i > 0) {
                    // Half a unit of overlap is allowed for rounding in the transforms.
                    EXPECT_LE(row[i - 1].getMaxX(), row[i].getMinX() + 0.5f)
                        << part << " " << i << " of " << c.entries << " runs into the one before";
                }
            }
        }
        // The next case shows its own win layer, so this one goes first and the scene does not
        // fill up with them.
        layer->removeFromParent();
    }
}

// Wins the same level twice with different stars and expects the better result to be kept, in
// memory and after the config is loaded again. With 3 and then 2 stars the level keeps 3; with 1
// and then 2 it rises to 2.
TEST_F(GameOverTest, StarsOnlyRise) {
    struct Case {
        int first, second, kept;
    };
    for (const Case& c : {Case{3, 2, 3}, Case{1, 2, 2}, Case{2, 2, 2}}) {
        // The cases share level 1-4, so the stars kept by the case before are cleared, or the 3 of
        // the first would hide the 2 expected of the second.
        GameConfig::getInstance()->setLevelStar(TollgatePosition(1, 4), 0);
        const int hearts = AchievementManage::getInstance()->getHeartCount();
        show(win(1, 4, c.first, false));
        show(win(1, 4, c.second, false));
        // each three-star win is one heart of the achievements
        EXPECT_EQ(AchievementManage::getInstance()->getHeartCount() - hearts, (c.first == 3) + (c.second == 3));
        EXPECT_EQ(GameConfig::getInstance()->getLevelStar(TollgatePosition(1, 4)), c.kept) << c.first << "," << c.second;
        launch();
        EXPECT_EQ(GameConfig::getInstance()->getLevelStar(TollgatePosition(1, 4)), c.kept) << "after a restart";
    }
}

TEST_F(GameOverTest, ALevelUpWaitsUntilTheStarsHaveLandedAndLeavesTheSettlementBehind) {
    GameConfig* config = GameConfig::getInstance();
    const int level0 = config->getCurrentLevel();
    // Read from the config rather than written as a number, so that the test holds when the
    // experience table changes.
    const int need = config->getNextLevelExp(level0 + 1);
    ASSERT_GT(need, 0);
    TollgateSettlement s = win(1, 1, 3, false);
    // Goes into the base entry, which is paid on every win. The 5 on top carry the experience just
    // past the threshold, and the test expects one level from it, not two.
    s.awards[0].awards.push_back({5, need + 5, 0.f});  // enough experience for a level
    auto* layer = dynamic_cast<GameOver_Win*>(show(s));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(config->getCurrentLevel(), level0 + 1);  // paid at once
    // Looks at the direct children of the win layer, where the dialog appears when its turn comes.
    // It reads the layer each time it is called, so it can be asked again after frames have run.
    auto levelUp = [layer] {
        for (Node* child : layer->getChildren())
            if (dynamic_cast<RoleUpLvDialog*>(child)) return true;
        return false;
    };
    // the settlement comes first: stars and rewards are not covered
    ASSERT_NE(layer->getDialogQueue(), nullptr);
    // The level has already been paid; only its dialog is still waiting in the queue.
    EXPECT_EQ(layer->getDialogQueue()->getQueueSize(), 1u);
    EXPECT_FALSE(levelUp());
    // Runs at 60 frames a second to 0.3 seconds before the dialogs are due. The 30 frames that
    // follow are half a second and end about 0.2 seconds after that moment, so the dialog is
    // checked on both sides of it.
    stepFrames(static_cast<int>(60 * (GameOver_Win::kDialogsAfter - 0.3f)));
    EXPECT_FALSE(levelUp()) << "the level-up covered the stars while they were landing";
    stepFrames(30);
    EXPECT_TRUE(levelUp());
    // a touch closes it; the win layer and its buttons are there again and
    // the queue has gone
    EventDispatcher* touches = director()->getEventDispatcher();
    // Began and ended carry the same touch id, 3, so that they count as one tap.
    touches->dispatchTouchBegan(3, Vec2(360, 300));
    touches->dispatchTouchEnded(3, Vec2(360, 300));
    stepFrames(30);
    EXPECT_FALSE(levelUp());
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_NE(ui::LayoutLoader::seekNodeByName(layer, "Button_win_next"), nullptr);
    stepFrames(5);
    // RoleUpLvDialog was looked for above; this looks for any PopDialog, so that no leftover of
    // the queue stays over the buttons.
    for (Node* child : layer->getChildren()) EXPECT_EQ(dynamic_cast<PopDialog*>(child), nullptr);

    // a win that raises no level queues nothing
    layer->removeFromParent();
    auto* plain = dynamic_cast<GameOver_Win*>(show(win(1, 1, 3, false)));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getDialogQueue(), nullptr);
}

TEST_F(GameOverTest, AStampedTaskRowShowsTheStampInPlaceOfItsReward) {
    // The win is shown only for its record in the database. Its layer is taken away again, so the
    // pause layer alone is examined.
    show(win(1, 1, 2, true))->removeFromParent();  // task 2 met and recorded
    GameOverBaseLayer* pause = show(of(TollgateSettlement::SettlementPause));
    ASSERT_NE(pause, nullptr);
    auto* list = ui::LayoutLoader::seekNodeByName<ui::ListView>(pause, "ListView_pause_task");
    ASSERT_NE(list, nullptr);
    // kLevel has tasks 2 and 7 besides the base task 0. Task 2 has just been recorded and task 7
    // has not, which gives one stamped and one open row; task 0 has no row.
    int stamped = 0, open = 0, row = 0;
    for (ui::Widget* item : list->getItems()) {
        // the rows are numbered from 1, as on the level panel, with a space
        // between the number and the text ("2. 39 seconds" is no decimal)
        auto* content = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(item, "BitmapFontLabel_taskitem_content");
        ASSERT_NE(content, nullptr);
        // The number, dot and space checked next are the form for devices that are not Chinese, so
        // the test first makes sure of the language.
        ASSERT_FALSE(GameText::getInstance()->isChineseDevice());
        EXPECT_EQ(content->getString().rfind(std::to_string(++row) + ". ", 0), 0u) << content->getString();
        Node* mark = ui::LayoutLoader::seekNodeByName(item, "gametask_item_complete_1");
        Node* award = ui::LayoutLoader::seekNodeByName(item, "Node_award");
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(award, nullptr);
        EXPECT_NE(mark->isVisible(), award->isVisible());  // never the stamp over the coin
        // the text's widest line ends before the stamp (wider than the coin) begins
        // (in the row's space: the layer's pop-in scale does not count)
        Node* row = ui::LayoutLoader::seekNodeByName(item, "Panel_1");
        ASSERT_NE(row, nullptr);
        // Takes an x in a node's own space through world space into the row's, so mark and label
        // can be compared though they have different parents. Here row is the panel node; it hides
        // the counter of the same name from this point of the loop body on.
        auto inRow = [row](Node* n, float x) { return row->convertToNodeSpace(n->convertToWorldSpace(Vec2(x, 0))).x; };
        auto* label = content->getVirtualRenderer();
        ASSERT_NE(label, nullptr);
        const float markLeft = inRow(mark, 0.f);
        // Both the widest drawn line and the label's whole box have to end before the stamp: the
        // first catches text drawn past its box, the second a box that is too wide.
        EXPECT_LE(inRow(label, label->getMaxLineWidth()), markLeft) << "a long line runs under the DONE stamp";
        EXPECT_LE(inRow(label, label->getContentSize().width), markLeft) << content->getString();
        (mark->isVisible() ? stamped : open) += 1;
    }
    EXPECT_EQ(stamped, 1);
    EXPECT_EQ(open, 1);
}

TEST_F(GameOverTest, ATaskDecidedAtTheWinIsNotStampedWhileTheBattleRuns) {
    // each level has one task met so far in the battle; the pause stamps it
    // only when the win cannot undo it, the win layer stamps it either way
    struct Case {
        const char* what;
        int task;
        // args belong to the task as the level file gives them; event is what the battle reports
        // to the task manager about it, and may be empty.
        std::vector<int> args, event;
        bool stampedOnPause;
    };
    const Case cases[] = {
        {"win within 39 seconds, one second played", TaskComlishTime, {39}, {}, false},
        {"health at the win, full so far", TaskBlood, {50}, {50}, false},
        {"only the gatling, only the gatling so far", TaskSpecifyWeapon, {1}, {1}, false},
        {"use the bomb once, used", TaskUseSkill, {1, 1}, {1}, true},
        {"kill one monster, killed", TaskMonsterNum, {1}, {}, true},
    };
    int level = 20;  // a level of its own for each case: nothing recorded on it yet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++level;
        std::string args;
        // The attributes count from 1: args {1, 1} become taskarg1="1" and taskarg2="1".
        for (size_t i = 0; i < c.args.size(); ++i)
            args += " taskarg" + std::to_string(i + 1) + "=\"" + std::to_string(c.args[i]) + "\"";
        // The pause layer takes its rows from the loaded level, so each case loads a level with
        // its own task. Beside the base task it has just this one, which makes the single row that
        // the stamped check expects.
        const std::string file = "<tollgate><object_0 mapID=\"1\" type=\"0\">"
                                  "<task taskid=\"0\"><awarding itemID=\"4\" num=\"50\"/></task>"
                                  "<task taskid=\"" + std::to_string(c.task) + "\"" + args +
                                  "><awarding itemID=\"3\" num=\"5\"/></task></object_0>"
                                  "<object index=\"1\" monsterID=\"1\" nextDelay=\"1\" startPosX=\"360,1000\"/></tollgate>";
        ASSERT_TRUE(GameConfig::getInstance()->loadTollgateFromText(file));
        GameTaskManager* tasks = GameTaskManager::getInstance();
        tasks->clearGameTask();
        // The same id and arguments go into the level text, the task manager and later the win, so
        // that all three speak of the same task.
        const GameTaskInfo info(c.task, c.args);
        tasks->AddGameTask(info, {{3, 5, 0.f}});
        // Stands in for the battle reporting progress. A case without event values passes null
        // with a count of 0.
        tasks->punish(static_cast<GameTaskID>(c.task), c.event.empty() ? nullptr : c.event.data(),
                      static_cast<int>(c.event.size()));
        // Without this an open row on the pause layer would prove nothing, as the task might
        // simply not have been met.
        ASSERT_TRUE(tasks->getAwardInfo(info)) << "the task is met so far";

        // A lambda with a result cannot use the ASSERT macros, which return nothing, so it records
        // failures with EXPECT and gives false before a null could be used.
        auto stamped = [](GameOverBaseLayer* layer, const char* list) {
            auto* rows = ui::LayoutLoader::seekNodeByName<ui::ListView>(layer, list);
            EXPECT_NE(rows, nullptr);
            if (!rows || rows->getItems().size() != 1u) return false;
            Node* mark = ui::LayoutLoader::seekNodeByName(rows->getItems()[0], "gametask_item_complete_1");
            Node* award = ui::LayoutLoader::seekNodeByName(rows->getItems()[0], "Node_award");
            EXPECT_NE(mark, nullptr);
            EXPECT_NE(award, nullptr);
            if (!mark || !award) return false;
            EXPECT_NE(mark->isVisible(), award->isVisible()) << "the coin or the stamp, never both";
            return mark->isVisible();
        };
        // The pause is examined before the win, because the win records the task and a recorded
        // task is stamped on the pause layer in any case.
        GameOverBaseLayer* pause = show(of(TollgateSettlement::SettlementPause, 1, level));
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(stamped(pause, "ListView_pause_task"), c.stampedOnPause);
        pause->removeFromParent();

        TollgateSettlement s = win(1, level, 2, false);
        s.awards.push_back(entry(c.task, c.args, {{3, 5, 0.f}}));
        GameOverBaseLayer* won = show(s);
        ASSERT_NE(won, nullptr);
        EXPECT_TRUE(stamped(won, "ListView_awarding")) << "met at the win";
        won->removeFromParent();
        tasks->clearGameTask();
    }
}

// Wins one level with a given frontier and checks both what was stored and where the layer leads.
// The frontier moves only when the level won is the frontier itself, in star and number: with the
// frontier at 2-1, winning 1-1 leaves it there though the number is the same.
TEST_F(GameOverTest, FrontierMovesOnlyWhenTheFrontierLevelIsWon) {
    struct Case {
        int frontierStar, frontierLevel, star, level;
        int storedStar, storedLevel;  // the frontier afterwards
        int nextStar, nextLevel;      // where "next" goes
    };
    const Case cases[] = {
        {2, 5, 2, 5, 2, 6, 2, 6},    // the next level's file exists
        {1, 10, 1, 10, 2, 1, 2, 1},  // the star's last level: the next star
        {1, 3, 1, 1, 1, 3, 1, 2},    // a replay stores nothing
        {2, 1, 1, 1, 2, 1, 1, 2},    // the same level number in another star
    };
    for (const Case& c : cases) {
        setFrontier(c.frontierStar, c.frontierLevel);
        GameConfig::getInstance()->setSaveMaxStageAtk(encodeAmount(3));
        auto* layer = show(win(c.star, c.level, 1, false));
        ASSERT_NE(layer, nullptr);
        // Loads the config again before it is compared, so that a frontier changed only in memory
        // would not pass. The layer keeps its own position and can still be asked afterwards.
        launch();
        GameConfig* config = GameConfig::getInstance();
        EXPECT_EQ(decodeAmount(config->getSaveMaxStageStar()), c.storedStar) << c.star << "-" << c.level;
        EXPECT_EQ(decodeAmount(config->getSaveMaxStage()), c.storedLevel) << c.star << "-" << c.level;
        // After the win these two hold the place where "next" goes, not the level just played,
        // which has a getter of its own. For the win of 1-10 they are 2 and 1 while the played
        // level stays 10.
        EXPECT_EQ(layer->getLevelPositionIndex(), c.nextStar);
        EXPECT_EQ(layer->getTollgateIndex(), c.nextLevel);
        EXPECT_EQ(layer->getPlayedTollgateIndex(), c.level);
        layer->removeFromParent();
    }
}

TEST_F(GameOverTest, LossAndQuitCostOneMintEach) {
    const int mint0 = mint();
    // The test spends two mints, one for the loss and one for quitting; with fewer the counts
    // below would not hold.
    ASSERT_GE(mint0, 2);
    auto* lose = dynamic_cast<GameOver_Lose*>(show(of(TollgateSettlement::SettlementLose)));
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(mint(), mint0 - 1);
    // entering again takes nothing more
    RefPtr<GameOver_Lose> held(lose);
    lose->removeFromParent();
    scene->addChild(lose);
    EXPECT_EQ(mint(), mint0 - 1);

    auto* pause = show(of(TollgateSettlement::SettlementPause));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(mint(), mint0 - 1);  // pausing costs nothing
    // The home button does not quit by itself: it opens the question as a child of the pause
    // layer, and the mint is taken when that is confirmed.
    press(pause, "Button_pause_home");
    auto* alert = dynamic_cast<GameOver_QuitAlert*>(pause->getChildByName("GameQuitAlertLayer"));
    ASSERT_NE(alert, nullptr);
    press(alert, "Button_pp_exit");
    // The second press stands for a double tap on exit; the count below allows one mint for both.
    press(alert, "Button_pp_exit");
    EXPECT_EQ(mint(), mint0 - 2);
    launch();
    EXPECT_EQ(mint(), mint0 - 2);
}

// Each quit alert is for 1-1, yet the results differ by case, because the step goes back according
// to the stored frontier and not the level in the settlement. With the frontier at 1-2, step 55
// returns to 51 while 70 stays, and at 2-2 step 55 stays too.
TEST_F(GameOverTest, QuittingATutorialLevelRestoresItsFirstStep) {
    struct Case {
        int frontierStar, frontierLevel, step, expected;
    };
    for (const Case& c : {Case{1, 2, 55, 51}, Case{1, 2, 70, 70}, Case{2, 2, 55, 55}, Case{1, 1, 25, 20},
                          Case{1, 3, 93, 86}, Case{1, 4, 90, 90}}) {
        setFrontier(c.frontierStar, c.frontierLevel);
        GameConfig::getInstance()->setSaveGuideIndex(encodeAmount(c.step));
        auto* alert = show(of(TollgateSettlement::SettlementQuitAlert));
        ASSERT_NE(alert, nullptr);
        press(alert, "Button_pp_exit");
        EXPECT_EQ(decodeAmount(GameConfig::getInstance()->getSaveGuideIndex()), c.expected) << c.step;
        // The exit button leads away from the current scene, so the next case gets a fresh one to
        // show its alert in.
        scene = runEmptyScene();
    }
}

TEST_F(GameOverTest, ButtonsRouteThroughTheLoadingScene) {
    struct Case {
        TollgateSettlement settlement;
        const char* button;
        SceneTag next;
        int star, level;
    };
    // Winning 1-1 now moves the frontier on, and "next" hands 1-2 to the loading scene. The other
    // three buttons hand on level index 0, with the star of their settlement.
    setFrontier(1, 1);
    const Case cases[] = {
        {win(1, 1, 3, false), "Button_win_next", SceneTag::DuplicateChoice, 1, 2},
        {win(1, 3, 3, false), "Button_win_lose", SceneTag::DuplicateChoice, 1, 0},
        {of(TollgateSettlement::SettlementLose, 1, 2), "Button_lose_close", SceneTag::Main, 1, 0},
        {of(TollgateSettlement::SettlementQuitAlert, 2, 4), "Button_pp_exit", SceneTag::DuplicateChoice, 2, 0},
    };
    for (const Case& c : cases) {
        // The button of the case before has put up the loading scene, so a new empty scene has to
        // run before the next layer is shown.
        scene = runEmptyScene();
        stepFrames(1);
        auto* layer = show(c.settlement);
        ASSERT_NE(layer, nullptr);
        press(layer, c.button);
        VornLoadingScene* loading = routed();
        ASSERT_NE(loading, nullptr) << c.button;
        EXPECT_EQ(loading->getFromTag(), SceneTag::Gaming);
        EXPECT_EQ(loading->getNextTag(), c.next) << c.button;
        EXPECT_EQ(loading->getTollgatePosition().starID, c.star) << c.button;
        EXPECT_EQ(loading->getTollgatePosition().tollgateIndex, c.level) << c.button;
    }
}

TEST_F(GameOverTest, RetryAgainAndContinueActOnTheBattle) {
    // The battle runs as a child of the empty test scene, not as the running scene itself.
    auto* battle = GamingScene::create();
    scene->addChild(battle, 1);
    battle->startGame(1, 1);
    // Read after the battle has started, so that only what happens from here on counts.
    const int mint0 = mint();

    // lose, then continue after the video: a new role with the shield
    auto* lose = show(of(TollgateSettlement::SettlementLose));
    ASSERT_NE(lose, nullptr);
    lose->removeFromParent();
    // This is the name under which the battle keeps its end layer; the lose layer it makes itself
    // in the next test is found by it too.
    lose->setName("gameover_layer");
    battle->addChild(lose, 20);
    // Holding the old role keeps its address in use, so a different pointer afterwards does mean a
    // new role.
    RefPtr<FightRole> before(battle->getRole());
    // Called directly, as when the video has ended; the next test goes through the button and the
    // video.
    dynamic_cast<GameOver_Lose*>(lose)->continueAfterVideo();
    FightRole* after = battle->getRole();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.get());
    EXPECT_NE(after->getChildByName("shield"), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    EXPECT_EQ(mint(), mint0 - 1);  // the loss, once

    // a win layer's "again" plays the same level without paying a mint
    auto* won = GameOverFactory::getInstance()->createOverLayer(win(1, 1, 3, false));
    won->setName("gameover_layer");
    battle->addChild(won, 20);
    press(won, "Button_win_rank");
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    // "Again" also has to take the old layer off the battle, or it would cover the new game.
    EXPECT_EQ(battle->getChildByName("gameover_layer"), nullptr);
    EXPECT_EQ(mint(), mint0 - 1);
    battle->removeFromParent();
    stepFrames(1);
}

TEST_F(GameOverTest, TheFreeContinueWaitsForTheDesktopVideo) {
    auto* store = new StoreData_Desktop();
    // Half a second is long enough for frames to run before the video ends and short enough to
    // wait for.
    store->setVideoSeconds(0.5f);
    StoreData::setInstance(store);
    store->init();
    // the real first level: its monsters are still coming when the cat goes on
    ASSERT_TRUE(GameConfig::getInstance()->loadTollgateFile(1, 1, false));
    auto* battle = GamingScene::create();
    scene->addChild(battle, 1);
    battle->startGame(1, 1);
    ASSERT_GT(battle->getMonsterCount(), 0);
    // the battle is lost as the game loses it: its own lose layer
    battle->changeState(GameState::LoseDelay);
    // Goes through the delay state first, as a real loss does; the lose layer is there once Lose
    // is reached.
    battle->changeState(GameState::Lose);
    auto* lose = dynamic_cast<GameOver_Lose*>(battle->getChildByName("gameover_layer"));
    ASSERT_NE(lose, nullptr);
    // held, so the new role cannot take the old one's place in memory
    RefPtr<FightRole> before(battle->getRole());
    press(lose, "Button_lose_free_continue");
    // Six frames are a tenth of a second at 60 frames a second, well inside the half second of the
    // video, so the role and the lose layer must be unchanged.
    stepFrames(6);
    EXPECT_EQ(battle->getRole(), before.get()) << "nothing before the video has been watched";
    EXPECT_NE(battle->getChildByName("gameover_layer"), nullptr);
    // the countdown runs on the engine clock; its end pays on a later frame
    for (int i = 0; i < 120 && battle->getRole() == before.get(); ++i) stepFrames(1);
    // The wait ends after 120 frames, two seconds of engine time. If the video never paid, the
    // test fails here and does not hang.
    ASSERT_NE(battle->getRole(), before.get());
    EXPECT_NE(battle->getRole()->getChildByName("shield"), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    battle->removeFromParent();
    stepFrames(1);
    // The desktop store is global, so it is taken out for the tests after this one. The battle
    // goes first, while the store it was started with is still in place.
    StoreData::setInstance(nullptr);
}

TEST_F(GameOverTest, RetryWithoutAMintPromptsAndStaysOnTheLoseLayer) {
    auto* battle = GamingScene::create();
    scene->addChild(battle, 1);
    battle->startGame(1, 1);
    auto* lose = GameOverFactory::getInstance()->createOverLayer(of(TollgateSettlement::SettlementLose));
    ASSERT_NE(lose, nullptr);
    lose->setName("gameover_layer");
    battle->addChild(lose, 20);
    // Taking away the current balance brings it to zero whatever it was. This comes after the lose
    // layer has been added, so it is the retry, not the loss, that meets the empty balance.
    GameConfig::getInstance()->addGameItem(GameItems::Mint, -mint());
    ASSERT_EQ(mint(), 0);
    press(lose, "Button_lose_retry");
    PromptLayer* prompt = nullptr;
    // The prompt is looked for among the children of the lose layer, which shows that it opens
    // over it and does not replace it.
    for (Node* child : lose->getChildren())
        if (auto* p = dynamic_cast<PromptLayer*>(child)) prompt = p;
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getKind(), PromptLayer::Mint);
    EXPECT_FALSE(prompt->getText().empty());
    EXPECT_EQ(battle->getChildByName("gameover_layer"), lose) << "the battle does not start again";
    EXPECT_EQ(mint(), 0) << "the prompt takes nothing";
    battle->removeFromParent();
    stepFrames(1);
}

TEST_F(GameOverTest, UnreadablePendingRecordsAreSkipped) {
    // Has to exist before the text is read, to catch the message about the bad records.
    LogCapture logs;
    // Records are separated by #, each with star.level, then @, the task id, a colon and its
    // argument. The second has letters for its position and the third lacks the dot and the
    // argument, so 1.2 and 3.4 remain, in their order.
    const auto list = SettlementLedger::textToPending("1.2@2:10#x.y@3:1#7@2#3.4@7:38");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first.tollgateIndex, 2);
    EXPECT_EQ(list[1].first.starID, 3);
    EXPECT_TRUE(logs.contains("unreadable task record"));
    // Written out and read back, the two good records are still two, so both directions use the
    // same form.
    EXPECT_EQ(SettlementLedger::textToPending(SettlementLedger::pendingToText(list)).size(), 2u);
}

// A child wins the same level again and again, each time with a task met
// for the first time (task 2 with a new argument: 50 gold and 5 fish a win),
// and is killed at a random moment. Whatever it was doing, the files then
// hold whole wins only: as many base awards and task awards as there are
// recorded tasks, and a task recorded is never paid again.
TEST_F(GameOverTest, AKilledSettlementIsPaidOnceOrNotAtAll) {
    // The fixed seed gives the same series of waiting times on every run; where in a win the kill
    // falls still depends on the machine.
    std::mt19937 random(7);
    const TollgatePosition position(1, 1);
    int wins = 0;
    for (int round = 0; round < 10; ++round) {
        ::unlink((writableDir() + "GameData.udat").c_str());
        ::unlink((writableDir() + "GameData.db").c_str());
        // The files are gone, but the store in memory would still hold the last round's amounts,
        // so it is dropped before the launch.
        GameData::destroyInstance();
        launch();
        const int gold0 = gold(), fish0 = fish();
        // Empties the output buffers before the fork, so that the child has no copy of waiting
        // text that it could print again.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each i is a new argument for task 2, so each win has a task not paid before, and the
            // stars run through 2, 3 and 1. The layers are only created and never put into a
            // scene, because the payment is part of creating them.
            for (int i = 1; i < 5000; ++i) {
                TollgateSettlement s = win(1, 1, 1 + i % 3, false);
                s.awards.push_back(entry(2, {i}, {{3, 5, 0.f}}));
                RefPtr<GameOver_Win> layer(GameOver_Win::create(s));
            }
            // Leaves without the test's clean-up, which belongs to the parent. It is reached only
            // if all the wins are done before the kill.
            _exit(0);
        }
        // The wait is in microseconds, so the kill comes after 2 to 60 milliseconds.
        usleep(std::uniform_int_distribution<int>(2000, 60000)(random));
        kill(child, SIGKILL);
        int status = 0;
        // The files are read only after the child is known to be gone, and no ended process is
        // left behind.
        waitpid(child, &status, 0);

        // The parent's store still holds what it had before the fork; dropping it makes the launch
        // read what the child wrote.
        GameData::destroyInstance();
        launch();
        const std::set<GameTaskInfo> awarded = SettlementLedger::awardedTasks(position);
        // Each whole win adds exactly one new task, so the number of tasks is the number of wins.
        // With 3 tasks there must be 150 more gold and 15 more fish, neither more nor less.
        const int k = static_cast<int>(awarded.size());
        wins += k;
        EXPECT_EQ(gold(), gold0 + 50 * k) << "round " << round;
        EXPECT_EQ(fish(), fish0 + 5 * k) << "round " << round;
        if (k > 0) {
            EXPECT_GE(GameConfig::getInstance()->getLevelStar(position), 1) << "round " << round;
        }
        // whatever the kill left listed reaches the database
        SettlementLedger::flushPending();
        EXPECT_TRUE(SettlementLedger::readPending().empty());
        // awarded was read before the flush, so it must already have counted tasks that were only
        // pending; otherwise the database would now hold more than it did.
        EXPECT_EQ(DBHelper::getInstance()->queryAwardTask(position).size(), awarded.size()) << "round " << round;
        // a win with a task already paid pays the base award only
        if (k > 0) {
            // Any paid task will do; the first one's argument makes it the same task for the
            // ledger. Gold then grows by one more 50 and the fish do not change.
            TollgateSettlement again = win(1, 1, 1, false);
            again.awards.push_back(entry(2, awarded.begin()->args, {{3, 5, 0.f}}));
            show(again);
            EXPECT_EQ(fish(), fish0 + 5 * k) << "round " << round;
            EXPECT_EQ(gold(), gold0 + 50 * (k + 1)) << "round " << round;
        }
    }
    // Puts the number of whole wins from all ten rounds into the test report, since it varies with
    // the speed of the machine.
    RecordProperty("wins", wins);
}

}  // namespace
