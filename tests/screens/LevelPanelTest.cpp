/*
 * Opens the level panel over a star's map and checks what it shows, when its start button leads to
 * a battle and what that costs. A test sets the furthest level reached with setFrontier, then
 * calls openPanel, which routes to the map, keeps it in the shared map pointer and jumps to the
 * level. The helpers panel and prompt search below that pointer, so they need openPanel first and
 * the map still on show. After pressStart, battle tells whether the level began: it is null while
 * the map stays.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "battle/GamingScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "screens/levelpanel/GameTaskContentView.h"
#include "screens/levelpanel/GameTaskLayer.h"
#include "screens/starmap/DuplicateChoiceScene.h"
#include "screens/store/PromptLayer.h"

using namespace engine;

namespace screenstest {
namespace {

class LevelPanelTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        launch();
        // After launch a new player wears nothing, so this puts weapon 1 on. Wearing it a second
        // time would take it off again, so a test must not repeat the call.
        config()->wearWeapon(1);
    }
    GameConfig* config() const { return GameConfig::getInstance(); }
    // Star and level belong together as one position, and both are stored encoded. Levels up to
    // this position can be started, later ones cannot.
    void setFrontier(int star, int level) {
        config()->setSaveMaxStageStar(encodeAmount(star));
        config()->setSaveMaxStage(encodeAmount(level));
    }
    // The map of the star with the panel of one of its levels open.
    GameTaskLayer* openPanel(int star, int level) {
        // Level 0 brings up the map without a chosen level; the panel comes from the jumpTo below.
        route(SceneTag::Main, SceneTag::DuplicateChoice, {star, 0});
        map = layerOf<DuplicateChoiceScene>();
        // Null here means that the route did not reach the map. Callers assert on the result
        // before using the panel.
        if (!map) return nullptr;
        map->jumpTo(star, level);
        seconds(0.3f);
        return panel();
    }
    // Searches the map's direct children by type and returns null when no panel is open, which is
    // how a closed panel is recognised.
    GameTaskLayer* panel() const {
        if (!map) return nullptr;
        for (Node* child : map->getChildren())
            if (auto* p = dynamic_cast<GameTaskLayer*>(child)) return p;
        return nullptr;
    }
    PromptLayer* prompt() const {
        if (!map) return nullptr;
        // An open panel is searched for the prompt in place of the map, not along with it. A
        // prompt put on the map while a panel is open would therefore not be found.
        for (Node* child : panel() ? panel()->getChildren() : map->getChildren())
            if (auto* p = dynamic_cast<PromptLayer*>(child)) return p;
        return nullptr;
    }
    GamingScene* battle() const { return layerOf<GamingScene>(); }
    // Calls the click handler directly, without a touch, then waits long enough for a battle to
    // come up. A failed ASSERT leaves this helper only, and the calling test goes on.
    void pressStart() {
        GameTaskLayer* p = panel();
        ASSERT_NE(p, nullptr);
        auto* start = ui::LayoutLoader::seekNodeByName<ui::Button>(p, "Button_task_start");
        ASSERT_NE(start, nullptr);
        p->taskButtonClick(start);
        frames(2);
        seconds(0.6f);
    }
    // Set by openPanel and not cleared when a route leaves the map, so it must not be used once a
    // battle has started.
    DuplicateChoiceScene* map = nullptr;
};

TEST_F(LevelPanelTest, StartRoutesToTheBattleOfThatLevel) {
    setFrontier(1, 3);
    ASSERT_NE(openPanel(1, 3), nullptr);
    pressStart();
    GamingScene* fight = battle();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getStarID(), 1);
    EXPECT_EQ(fight->getTollgateIndex(), 3);
    EXPECT_EQ(config()->getCurrentMint(), 5) << "entering needs a mint; it does not spend one";
}

TEST_F(LevelPanelTest, StartRefusals) {
    struct Case {
        const char* what;
        int frontierStar, frontierLevel;
        int star, level;
        int mint, fish;
        bool starts;
        int fishAfter;
        int promptKind;  // -1: none
    };
    // With the frontier at 2-1, gift level 1-5 lies behind it and counts as a replay: 25 fish
    // become 15, while 9 are too few and stay 9. With no mint as well, the mint prompt comes and
    // the 25 fish remain, so a refusal for mint must not take the fish first. At frontier 1-5 the
    // same level starts with 0 fish.
    const Case cases[] = {
        {"no mint", 1, 3, 1, 2, 0, 20, false, 20, PromptLayer::Mint},
        {"a gift replay takes 10 fish once", 2, 1, 1, 5, 2, 25, true, 15, -1},
        {"a gift replay with 9 fish is refused and keeps them", 2, 1, 1, 5, 2, 9, false, 9, PromptLayer::Fish},
        {"no mint on a gift replay: no fish taken", 2, 1, 1, 5, 0, 25, false, 25, PromptLayer::Mint},
        {"the first try of the frontier gift level is free", 1, 5, 1, 5, 2, 0, true, 0, -1},
        {"a normal level takes no fish", 1, 3, 1, 2, 2, 25, true, 25, -1},
        {"a level of a star not reached", 1, 3, 2, 1, 2, 25, false, 25, -1},
        {"a level past the frontier", 1, 3, 1, 4, 2, 25, false, 25, -1},
    };
    for (const Case& c : cases) {
        setFrontier(c.frontierStar, c.frontierLevel);
        // Put back to zero for each case, so that a battle started by an earlier one leaves
        // nothing behind here.
        config()->setSaveMaxStageAtk(encodeAmount(0));
        config()->setSaveMintNum(encodeAmount(c.mint));
        config()->setSaveDryFilshNum(encodeAmount(c.fish));
        ASSERT_NE(openPanel(c.star, c.level), nullptr) << c.what;
        pressStart();
        EXPECT_EQ(battle() != nullptr, c.starts) << c.what;
        EXPECT_EQ(config()->getCurrentFish(), c.fishAfter) << c.what;
        if (!c.starts) {
            EXPECT_NE(panel(), nullptr) << c.what << ": the panel stays";
            PromptLayer* p = prompt();
            // Having no prompt counts as -1, so one comparison covers both the kind shown and its
            // absence. Levels past the frontier are refused without a prompt.
            EXPECT_EQ(p ? p->getKind() : -1, c.promptKind) << c.what;
            // a second press while refused changes nothing more
            pressStart();
            EXPECT_EQ(config()->getCurrentFish(), c.fishAfter) << c.what;
        }
        // Runs after a refused case too, when the map and not a battle is on show, so that the
        // next openPanel sets out from the main scene.
        route(SceneTag::Gaming, SceneTag::Main);
    }
}

TEST_F(LevelPanelTest, WonStarsLightTheirSprites) {
    setFrontier(1, 5);
    // This local name hides the helper frames(), which therefore cannot be called in this test.
    auto* frames = SpriteFrameCache::getInstance();
    for (int won : {0, 1, 3}) {
        config()->setLevelStar({1, 2}, won);
        // The panel is opened anew for each count, after the stars are stored, so that it is built
        // from the new value.
        ASSERT_NE(openPanel(1, 2), nullptr);
        for (int i = 1; i <= 3; ++i) {
            auto* star = ui::LayoutLoader::seekNodeByName<Sprite>(panel(), "gametask_star" + std::to_string(i));
            ASSERT_NE(star, nullptr);
            // With 1 star won, the first sprite needs star_yellow1.png and the others
            // star_grey2.png and star_grey3.png.
            const std::string want = (i <= won ? "star_yellow" : "star_grey") + std::to_string(i) + ".png";
            EXPECT_EQ(star->getSpriteFrame(), frames->getSpriteFrameByName(want)) << won << " won, star " << i;
        }
    }
}

TEST_F(LevelPanelTest, TasksRewardsAndCompletionMarks) {
    setFrontier(1, 5);
    // levels 1-1 and 1-2 of the tests' own data go in front of the game's
    engine::FileUtils::getInstance()->addSearchPath(std::string(VORNPAW_TEST_DATA) + "/screens/", true);
    // level 1-1: no clearing reward row; tasks 11 (a warning), 7 and 12
    config()->addAwardTaskID({1, 1}, GameTaskInfo(7, {71}), true);  // met once, recorded in the database
    GameTaskLayer* p = openPanel(1, 1);
    ASSERT_NE(p, nullptr);
    auto* view = dynamic_cast<GameTaskContentView_Normal*>(p->getContentView());
    ASSERT_NE(view, nullptr);
    auto* normal = ui::LayoutLoader::seekNodeByName<ui::ListView>(p, "ListView_1");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getItems().size(), 0u);
    EXPECT_EQ(normal->getContentSize().width, 0.f) << "no clearing reward: an empty list of width 0";
    auto* alert = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(p, "BitmapFontLabel_alert");
    ASSERT_NE(alert, nullptr);
    // Level 1-1 has more than one line for this label, the warning of task 11 and the text of task
    // 12; there is room for one, and the later wins.
    EXPECT_EQ(alert->getString(), config()->getTaskDesc(12, {1}).desc) << "the last warning or condition shows";
    EXPECT_FALSE(alert->getString().empty());

    auto* extra = ui::LayoutLoader::seekNodeByName<ui::ListView>(p, "ListView_extra");
    ASSERT_NE(extra, nullptr);
    // Rows and descriptions are matched by index in the loop below, so their counts have to agree
    // before it starts.
    ASSERT_EQ(extra->getItems().size(), view->getTaskDescs().size());
    ASSERT_EQ(view->getTaskDescs().size(), 3u);
    for (size_t i = 0; i < extra->getItems().size(); ++i) {
        Node* row = extra->getItem(static_cast<ssize_t>(i));
        const GameTaskDesc& desc = view->getTaskDescs()[i];
        auto* mark = ui::LayoutLoader::seekNodeByName(row, "gametask_item_complete_1");
        ASSERT_NE(mark, nullptr);
        // Task 7 was recorded as met before the panel opened, so its row alone carries the mark.
        EXPECT_EQ(mark->isVisible(), desc.id == 7) << desc.id;
        auto* content = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(row, "BitmapFontLabel_taskitem_content");
        ASSERT_NE(content, nullptr);
        // "2、39秒内通关": the mark keeps the task's own digits off its number
        EXPECT_EQ(content->getString(), std::to_string(i + 1) + "、" + desc.desc);
    }

    // level 1-2: three clearing rewards, no warning
    p = openPanel(1, 2);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(dynamic_cast<GameTaskContentView_Normal*>(p->getContentView())->getTaskDescs().size(), 1u)
        << "the clearing reward is not a task row";
    normal = ui::LayoutLoader::seekNodeByName<ui::ListView>(p, "ListView_1");
    ASSERT_NE(normal, nullptr);
    ASSERT_EQ(normal->getItems().size(), 3u);
    // The list's width follows its content: 0 without rewards above, 405 with these three.
    EXPECT_EQ(normal->getContentSize().width, 405.f);
    auto* num = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(normal->getItem(0), "BitmapFontLabel_normalitem_num");
    ASSERT_NE(num, nullptr);
    EXPECT_EQ(num->getString(), "+130");
    alert = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(p, "BitmapFontLabel_alert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getString(), "");
}

TEST_F(LevelPanelTest, TheTabSwapsThePanelsAndCloseShrinksThePanelAway) {
    setFrontier(1, 5);
    GameTaskLayer* p = openPanel(1, 2);
    ASSERT_NE(p, nullptr);
    auto* view = dynamic_cast<GameTaskContentView_Normal*>(p->getContentView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isNormalPanelShown());
    tapNamed("Image_tab");
    EXPECT_FALSE(view->isNormalPanelShown());
    tapNamed("Image_tab");
    EXPECT_TRUE(view->isNormalPanelShown());
    tapNamed("Button_task_close");
    // Gives the shrinking time to end. The check after it searches the map again and does not
    // touch p, which may be gone by then.
    seconds(0.3f);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(LevelPanelTest, AGiftLevelGetsTheSimplePanel) {
    setFrontier(1, 6);
    GameTaskLayer* p = openPanel(1, 5);
    ASSERT_NE(p, nullptr);
    // The content view's type depends on the level: 1-5 gets the gift view, which has no list of
    // extra tasks, where 1-1 and 1-2 get the normal one.
    EXPECT_NE(dynamic_cast<GameTaskContentView_Gift*>(p->getContentView()), nullptr);
    EXPECT_EQ(ui::LayoutLoader::seekNodeByName(p, "ListView_extra"), nullptr);
    auto* label = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(p, "BitmapFontLabel_task_tollgate");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "5");
}

TEST_F(LevelPanelTest, AClickFromSomethingThatIsNotAButtonIsIgnored) {
    setFrontier(1, 3);
    GameTaskLayer* p = openPanel(1, 2);
    ASSERT_NE(p, nullptr);
    // Two senders that must be turned away: none at all, and a node of the panel that is not a
    // button.
    p->taskButtonClick(nullptr);
    p->taskButtonClick(ui::LayoutLoader::seekNodeByName(p, "Image_tab"));
    frames(3);
    // The same pointer shows that the panel was neither closed nor rebuilt, and the null battle
    // that no route was taken.
    EXPECT_EQ(panel(), p);
    EXPECT_EQ(battle(), nullptr);
}

}  // namespace
}  // namespace screenstest
