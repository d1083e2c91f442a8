// The achievement ladders (counters, claims, the saved positions) and the
// achievement screen opened from the hub, in both languages.
#include <gtest/gtest.h>

#include "screens/ScreensTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/achievements/AchievementBar.h"
#include "screens/achievements/AchievementLayer.h"
#include "screens/achievements/AchievementManage.h"
#include "screens/main/GameMainScene.h"

using namespace engine;

namespace screenstest {
namespace {

// Shared steps for the ladder and screen tests. The game is launched first, then the save is
// written and the registry rebuilt from it, and only then is the hub or a row created, because
// these show what the registry holds at that time.
class AchievementTest : public ScreensTest {
protected:
    GameData* store() const { return GameData::getInstance(); }
    // The save as a player left it, read by a fresh registry.
    AchievementManage* manageWith(const std::string& indices, int monsters, int hearts) {
        // The three keys must be written before the registry is dropped and fetched again, since
        // the new one takes its positions and counters from the store. A manager fetched earlier
        // should not be used after this call.
        store()->setStringForKey(AchievementManage::kIndexKey, indices);
        store()->setStringForKey(AchievementManage::kMonsterKey, std::to_string(monsters));
        store()->setStringForKey(AchievementManage::kHeartKey, std::to_string(hearts));
        AchievementManage::destroyInstance(false);
        return AchievementManage::getInstance();
    }
    void reachLevel(int level) {
        // The loop also ends when no more experience is accepted, so it cannot run forever. One
        // step may pass the level asked for, which is why callers compare with at least, or read
        // the level back.
        while (config()->getCurrentLevel() < level && config()->addExp(10000)) {
        }
        ASSERT_GE(config()->getCurrentLevel(), level);
    }
    // Reads the store and not the manager, so a check on it proves that the value was written and
    // not just changed in memory.
    std::string saved(const char* key) { return store()->getStringForKey(key); }
    AchievementLayer* openScreen() {
        route(SceneTag::Login, SceneTag::Main);
        tapNamed("btn_cj");
        return find<AchievementLayer>("AchievementLayer");
    }
    // The cast skips list items that are not achievement rows. Null means that the ladder has no
    // row, which is the expected answer once it is finished.
    AchievementBar* rowOf(AchievementLayer* layer, int type) {
        for (ui::Widget* item : layer->getList()->getItems())
            if (auto* bar = dynamic_cast<AchievementBar*>(item); bar && bar->getBarType() == type) return bar;
        return nullptr;
    }
    std::string textIn(Node* root, const std::string& name) {
        auto* t = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, name);
        // A missing node gives a text that names it, so the comparison fails with a readable
        // message instead of a null access.
        return t ? t->getString() : "<missing " + name + ">";
    }
    int starsShown(Node* row) {
        int n = 0;
        // Absent and hidden stars both count as not shown, so the result lies between 0 and 6.
        for (int i = 1; i <= 6; ++i)
            if (Node* s = ui::LayoutLoader::seekNodeByName(row, "star_" + std::to_string(i)); s && s->isVisible()) ++n;
        return n;
    }
};

TEST_F(AchievementTest, TheLaddersLoadInFileOrderWithTypeIdAndStages) {
    launch();
    AchievementManage* manage = AchievementManage::getInstance();
    const auto& ladders = manage->getAllAchievement();
    ASSERT_EQ(ladders.size(), 3u);
    for (int t = 0; t < 3; ++t) {
        ASSERT_FALSE(ladders[t].empty()) << t;
        for (size_t i = 0; i < ladders[t].size(); ++i) {
            const Achievement* a = ladders[t][i];
            EXPECT_EQ(a->getType(), t);
            EXPECT_EQ(a->getID(), static_cast<int>(i));
            EXPECT_GT(a->getTargetNum(), 0);
            // Stages are parts of the target and not running totals: 20, 30 and 50 add up to a
            // target of 100. A rung without stages is exempt from the sum.
            int sum = 0;
            for (int s : a->getVecIntStar()) sum += s;
            if (!a->getVecIntStar().empty()) {
                EXPECT_EQ(sum, a->getTargetNum()) << t << "/" << i;
            }
        }
    }
    EXPECT_EQ(ladders[0][2]->getVecIntStar(), (std::vector<int>{20, 30, 50}));
    EXPECT_TRUE(ladders[1][0]->getVecIntStar().empty()) << "an absent num2 gives no stages";
}

TEST_F(AchievementTest, AFreshSaveStartsAtZeroAndAHeartClaimStoresTheNextIndex) {
    launch();
    AchievementManage* manage = AchievementManage::getInstance();
    EXPECT_EQ(manage->getHeartCount(), 0);
    EXPECT_EQ(manage->getMonsterCount(), 0);
    EXPECT_EQ(manage->getCurIndices(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(manage->getNumReward(), 0);

    manage->recordThreeStarWin();
    EXPECT_EQ(saved(AchievementManage::kHeartKey), "1") << "a three-star win is saved at once";
    Achievement* first = manage->getCurAchievement(Achievement::Hearts);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getTargetNum(), 1);
    // Gold and fish are read before the claim, so the checks compare what was added and do not
    // depend on the starting amounts.
    const int gold = config()->getCurrentGold();
    const int fish = config()->getCurrentFish();
    EXPECT_TRUE(first->getReward());
    EXPECT_EQ(config()->getCurrentGold(), gold + first->getGold());
    EXPECT_EQ(config()->getCurrentFish(), fish + first->getFish());
    // One position per ladder in type order, monsters, hearts, level, so the heart claim moves the
    // middle number only.
    EXPECT_EQ(saved(AchievementManage::kIndexKey), "0,1,0");
    EXPECT_EQ(saved(AchievementManage::kHeartKey), "0") << "the claim consumes its target";

    // the counters survive a restart
    manage->addMonsterCount(7);
    // Unlike the three-star win, the monster count is saved explicitly here before the registry is
    // dropped. Building it again from the store plays the part of a restart.
    manage->save();
    AchievementManage::destroyInstance(false);
    EXPECT_EQ(AchievementManage::getInstance()->getMonsterCount(), 7);
    EXPECT_EQ(AchievementManage::getInstance()->getCurIndices(), (std::vector<int>{0, 1, 0}));
}

TEST_F(AchievementTest, AMonsterClaimPaysAndLeavesTheRestOfTheCount) {
    launch();
    // Position 2 is the third rung with its target of 100. From 130 monsters the claim takes 100,
    // leaves 30 and moves the position to 3.
    AchievementManage* manage = manageWith("2,0,0", 130, 0);
    Achievement* a = manage->getCurAchievement(Achievement::Monsters);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getTargetNum(), 100);
    const int gold = config()->getCurrentGold();
    EXPECT_TRUE(a->isGetReward());
    // The claim goes through the manager here; other tests call the achievement itself, and both
    // ways pay and move the position.
    EXPECT_TRUE(manage->getReward(a));
    EXPECT_EQ(config()->getCurrentGold(), gold + a->getGold());
    EXPECT_EQ(manage->getMonsterCount(), 30);
    EXPECT_EQ(manage->getCurAchievement(Achievement::Monsters), manage->getAllAchievement()[0][3]);
    EXPECT_EQ(saved(AchievementManage::kMonsterKey), "30");
    EXPECT_EQ(saved(AchievementManage::kIndexKey), "3,0,0");
}

TEST_F(AchievementTest, TheLevelLadderComparesTheLevelAndConsumesNothing) {
    launch();
    reachLevel(7);
    // Read back because the level may have passed 7. The later checks compare with this value,
    // which a claim must leave as it is.
    const int level = config()->getCurrentLevel();
    AchievementManage* manage = AchievementManage::getInstance();
    Achievement* first = manage->getCurAchievement(Achievement::Level);
    ASSERT_NE(first, nullptr);
    ASSERT_LE(first->getTargetNum(), 7);
    EXPECT_EQ(first->getCurNum(), level);
    EXPECT_TRUE(first->getReward());
    EXPECT_EQ(config()->getCurrentLevel(), level);
    Achievement* second = manage->getCurAchievement(Achievement::Level);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getCurNum(), level) << "the next one is judged against the same level";
    // The target of the second rung is not fixed by this test, so the expected answer is worked
    // out from it.
    EXPECT_EQ(second->isGetReward(), level >= second->getTargetNum());
}

TEST_F(AchievementTest, ClaimsThatAreNotDueChangeNothing) {
    launch();
    AchievementManage* manage = manageWith("0,0,0", 29, 0);
    Achievement* monsters = manage->getCurAchievement(Achievement::Monsters);
    ASSERT_NE(monsters, nullptr);
    const int gold = config()->getCurrentGold();
    struct Case {
        const char* what;
        Achievement* achievement;
    };
    // 29 of 30 monsters: not reached; none; the hearts' first needs one win
    for (const Case& c : {Case{"not reached", monsters}, Case{"none", nullptr},
                          Case{"no heart", manage->getCurAchievement(Achievement::Hearts)}}) {
        // A null achievement is refused in the same way as one that is not due: false is returned,
        // and neither gold nor positions change.
        EXPECT_FALSE(manage->getReward(c.achievement)) << c.what;
        EXPECT_EQ(config()->getCurrentGold(), gold) << c.what;
        EXPECT_EQ(manage->getCurIndices(), (std::vector<int>{0, 0, 0})) << c.what;
    }
    // already claimed: the old rung cannot pay a second time
    manage->addMonsterCount(100);
    ASSERT_TRUE(monsters->getReward());
    const int after = config()->getCurrentGold();
    EXPECT_FALSE(monsters->getReward()) << "already claimed";
    EXPECT_EQ(config()->getCurrentGold(), after);
    // 29 and 100 make 129, and the first claim takes 30. The remaining 99 shows that the refused
    // second claim took nothing, though the count would have covered its target again.
    EXPECT_EQ(manage->getMonsterCount(), 99);
    EXPECT_EQ(manage->getCurIndices(), (std::vector<int>{1, 0, 0}));
    // Types past the three ladders are answered with null and 0, so a value cast from outside the
    // range does not index the ladders.
    EXPECT_EQ(manage->getCurAchievement(static_cast<Achievement::TYPE>(3)), nullptr);
    EXPECT_EQ(manage->getCurNum(static_cast<Achievement::TYPE>(5)), 0);
}

TEST_F(AchievementTest, TheClaimableCountCountsLaddersNotAchievements) {
    launch();
    AchievementManage* manage = manageWith("0,0,0", 100000, 0);
    EXPECT_EQ(manage->getNumReward(), 1) << "many monster rungs due, one ladder";
    manage->addHeartCount(100);
    // The manager is not rebuilt after the level rises, yet the level ladder counts at once: it is
    // judged by the current level and not by a copy taken at load.
    reachLevel(7);
    EXPECT_EQ(manage->getNumReward(), 3);
}

TEST_F(AchievementTest, DamagedOrFinishedSavedPositionsAreSafe) {
    launch();
    const size_t hearts = AchievementManage::getInstance()->getAllAchievement()[1].size();
    struct Case {
        const char* saved;
        std::vector<int> indices;
    };
    // A missing or unreadable entry counts as 0 and so does a negative one, while the entries
    // beside it keep their values. A fourth entry is kept although there are only three ladders.
    const Case cases[] = {
        {"", {0, 0, 0}},          {"abc", {0, 0, 0}},    {"1", {1, 0, 0}},
        {"-4,2,1", {0, 2, 1}},    {"1,2,3,4", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        AchievementManage* manage = manageWith(c.saved, 0, 0);
        EXPECT_EQ(manage->getCurIndices(), c.indices) << c.saved;
    }
    // A position equal to the size of the ladder is one past its last rung. Fifty hearts are then
    // worth nothing, because there is no rung left to claim.
    AchievementManage* manage = manageWith("0," + std::to_string(hearts) + ",0", 0, 50);
    EXPECT_EQ(manage->getCurAchievement(Achievement::Hearts), nullptr) << "a finished ladder";
    EXPECT_EQ(manage->getNumReward(), 0);
}

TEST_F(AchievementTest, TheHubShowsTheClaimableCountAndOpensTheScreen) {
    launch();
    // 30 monsters and 1 heart each just meet the first target of their ladder, hence the 2 on the
    // hub. The save is prepared before the hub is entered.
    manageWith("0,0,0", 30, 1);
    route(SceneTag::Login, SceneTag::Main);
    Node* dot = find("i_dcj");
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->isVisible());
    EXPECT_EQ(textIn(dot, "bf_0"), "2");
    tapNamed("btn_cj");
    AchievementLayer* layer = find<AchievementLayer>("AchievementLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 5);
    EXPECT_EQ(layer->getList()->getItems().size(), 3u);
    AchievementBar* hearts = rowOf(layer, Achievement::Hearts);
    ASSERT_NE(hearts, nullptr);
    ASSERT_TRUE(hearts->getClaimButton()->isVisible());
    tap(hearts->getClaimButton());
    EXPECT_EQ(textIn(dot, "bf_0"), "1") << "the claim refreshes the hub";
    // The same row object is compared, so the row is moved within the list and not replaced by a
    // new one.
    EXPECT_EQ(layer->getList()->getItems().back(), hearts) << "a claimed row moves to the end";
    EXPECT_FALSE(hearts->getClaimButton()->isVisible()) << "the next heart rung is not reached";
    tapNamed("b_gb");
    seconds(0.5f);
    EXPECT_EQ(find<AchievementLayer>("AchievementLayer"), nullptr);
}

TEST_F(AchievementTest, ClaimingTheLastRungRemovesItsRowOnly) {
    launch();
    const size_t hearts = AchievementManage::getInstance()->getAllAchievement()[1].size();
    // The last position of the ladder, with a heart count meant to be ample for its target, so
    // that one claim finishes it.
    manageWith("0," + std::to_string(hearts - 1) + ",0", 0, 1000);
    AchievementLayer* layer = openScreen();
    ASSERT_NE(layer, nullptr);
    AchievementBar* row = rowOf(layer, Achievement::Hearts);
    ASSERT_NE(row, nullptr);
    tap(row->getClaimButton());
    // Gives the list time to drop the row. After this the row is looked up again by type and the
    // old pointer is left alone.
    frames(2);
    EXPECT_EQ(rowOf(layer, Achievement::Hearts), nullptr);
    EXPECT_EQ(layer->getList()->getItems().size(), 2u);
    EXPECT_NE(rowOf(layer, Achievement::Monsters), nullptr);
    EXPECT_NE(rowOf(layer, Achievement::Level), nullptr);
    EXPECT_EQ(AchievementBar::create(Achievement::Hearts), nullptr) << "no row for a finished ladder";
}

// Stages 20, 30, 50 of the third monster rung (target 100).
struct StageCase {
    int count;
    const char* progress;
    float percent;
    // Star nodes visible in the row: 3 in the first stage, 4 in the second, 5 in the third, and
    // none once the rung can be claimed.
    int stars;
    bool claimable;
};

class AchievementStagesTest : public AchievementTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The language must be known before the fixture is set up, so it is taken from the
        // parameter first.
        m_language = GetParam();
        setUpWith(false);
    }
};

TEST_P(AchievementStagesTest, TheRowShowsTheStageBeingWorkedOn) {
    launch();
    const bool english = m_language == "en";
    // At 35 the first 20 are used up, which leaves 15 of the 30 in the second stage, or 50
    // percent. At exactly 20 or 50 the finished stage is still shown full, but the next star is
    // already lit. Past 100 the text stays at 50/50.
    const StageCase cases[] = {
        {35, "15/30", 50.f, 4, false}, {50, "30/30", 100.f, 5, false}, {20, "20/20", 100.f, 4, false},
        {0, "0/20", 0.f, 3, false},    {100, "50/50", 100.f, 0, true}, {130, "50/50", 100.f, 0, true},
    };
    for (const StageCase& c : cases) {
        manageWith("2,0,0", c.count, 0);
        AchievementBar* bar = AchievementBar::create(Achievement::Monsters);
        ASSERT_NE(bar, nullptr);
        // The row has no parent here, so this reference keeps it alive through the checks.
        RefPtr<AchievementBar> hold(bar);
        EXPECT_EQ(textIn(bar, "bf_jd"), c.progress) << c.count;
        auto* progress = ui::LayoutLoader::seekNodeByName<ui::LoadingBar>(bar, "lb_jd");
        ASSERT_NE(progress, nullptr);
        EXPECT_FLOAT_EQ(progress->getPercent(), c.percent) << c.count;
        EXPECT_EQ(starsShown(bar), c.stars) << c.count;
        EXPECT_EQ(bar->getClaimButton()->isVisible(), c.claimable) << c.count;
        // The part after the slash is the size of the stage. For 15/30 the sentence must speak of
        // 30 monsters and not of the target of 100.
        const std::string stage = std::string(c.progress).substr(std::string(c.progress).find('/') + 1);
        EXPECT_EQ(textIn(bar, "t_ms"), english ? "Defeat " + stage + " monsters" : "击败" + stage + "只怪物")
            << c.count;
        // These two texts stay the same for every count and in both languages.
        EXPECT_EQ(textIn(bar, "bf_jb"), "400");
        EXPECT_EQ(textIn(bar, "bf_yb"), "5");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, AchievementStagesTest, ::testing::Values("zh", "en"));

class AchievementScreenshotTest : public AchievementTest {
protected:
    void SetUp() override { setUpWith(true); }
};

TEST_F(AchievementScreenshotTest, Screen) {
    launch(true);
    // Gives a picture with a rung in the middle of its second stage, a heart ladder past its first
    // rung and a level of at least 4. All of it is set before the screen opens.
    manageWith("2,1,0", 35, 3);
    reachLevel(4);
    ASSERT_NE(openScreen(), nullptr);
    seconds(0.5f);
    screenshot("achievements.png");
}

}  // namespace
}  // namespace screenstest
