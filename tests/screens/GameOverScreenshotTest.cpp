// The battle's end and pause overlays drawn at the real frame size over a
// running battle, in both languages, and played by touch: the pause layer's
// buttons, the win layer's tab. With VORNPAW_SCREENSHOT_DIR set each frame is
// written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "ScreensTestSupport.h"
#include "battle/GamingScene.h"
#include "battle/gameover/GameOverFactory.h"
#include "battle/gameover/GameOver_Win.h"
#include "data/GameConfig.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace screenstest {
namespace {

class GameOverScreenshotTest : public ScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        m_language = GetParam();
        setUpWith(true);
        launch(true);
        seconds(1.5f);
    }
    GamingScene* enterBattle(int star, int level) {
        EXPECT_TRUE(config()->loadTollgateFile(star, level, false));
        route(SceneTag::Main, SceneTag::Gaming, TollgatePosition(star, level));
        return layerOf<GamingScene>();
    }
    int brightness(const Vec2& at) {
        const Color4B c = backend().getSoftwareRenderer().getPixelAtDesign(at);
        return c.r + c.g + c.b;
    }
    GameOverBaseLayer* show(GamingScene* battle, const TollgateSettlement& s, float wait = 0.4f) {
        battle->pauseGameLogic();
        seconds(0.1f);
        const int before = brightness(kBeside);
        GameOverBaseLayer* layer = GameOverFactory::getInstance()->createOverLayer(s);
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        layer->setName("gameover_layer");
        battle->addChild(layer, 20);
        seconds(wait);  // the pop-in (and the stars)
        expectPanel();
        EXPECT_LT(brightness(kBeside), before) << "the battle beside the panel is dimmed";
        return layer;
    }
    // the overlay's night-blue plate left of the middle of the window
    void expectPanel() {
        const Color4B plate = backend().getSoftwareRenderer().getPixelAtDesign(Vec2(120, 700));
        EXPECT_GT(plate.b, plate.r + 20) << "the overlay's plate is drawn";
    }
    std::string shot(const std::string& name) const {
        return "gameover-" + name + (std::string(GetParam()) == "en" ? "" : "-zh") + ".png";
    }
    static TollgateSettlement settlement(TollgateSettlement::SettlementType type, int star, int level) {
        TollgateSettlement s;
        s.type = type;
        s.starID = star;
        s.tollgateIndex = level;
        return s;
    }
    // a win of the loaded level with this many stars, awarding what the
    // level's tasks of these ids give (0: the clearing reward)
    static TollgateSettlement win(int star, int level, int stars, std::initializer_list<int> taskIds) {
        TollgateSettlement s = settlement(TollgateSettlement::SettlementWin, star, level);
        s.star = stars;
        for (const GameTaskAwardInfo& entry : config()->getTollgateConfig().tasks)
            if (std::find(taskIds.begin(), taskIds.end(), entry.taskid) != taskIds.end()) s.awards.push_back(entry);
        return s;
    }
    // every task row of the list starts "N. " in English and "N、" in
    // Chinese: none of the task's own digits runs into its number
    void expectNumberedRows(const char* listName) {
        auto* list = find<ui::ListView>(listName);
        ASSERT_NE(list, nullptr) << listName;
        ASSERT_FALSE(list->getItems().empty()) << listName;
        int n = 0;
        for (ui::Widget* item : list->getItems()) {
            auto* content = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(item, "BitmapFontLabel_taskitem_content");
            ASSERT_NE(content, nullptr);
            const std::string prefix = std::to_string(++n) + (std::string(GetParam()) == "en" ? ". " : "、");
            EXPECT_EQ(content->getString().rfind(prefix, 0), 0u) << listName << ": " << content->getString();
        }
    }
    const Vec2 kBeside{20, 1150};
};

TEST_P(GameOverScreenshotTest, EachOverlayOverARunningBattle) {
    GamingScene* battle = enterBattle(1, 1);
    ASSERT_NE(battle, nullptr);

    // win: stars, the clearing reward with the picked-up items, the task tab
    TollgateSettlement s = win(1, 1, 2, {0, 2});
    s.collected = {{4, 30, 0.f}, {9, 1, 0.f}};
    auto* win = dynamic_cast<GameOver_Win*>(show(battle, s, 2.1f));
    ASSERT_NE(win, nullptr);
    auto* caption = find<ui::TextWidgetBase>("Text_win_title");
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->getString().empty());
    // the tab names both pages and lights the one on show, after every tap
    EXPECT_EQ(litTabHalf(find("Image_win_tab")), 0) << "the clearing reward";
    screenshot(shot("win"));
    tapNamed("Image_win_tab");
    EXPECT_TRUE(win->getAwardPanel()->isVisible());
    EXPECT_FALSE(win->getNormalPanel()->isVisible());
    frames(1);
    EXPECT_EQ(litTabHalf(find("Image_win_tab")), 1) << "the extra tasks";
    expectNumberedRows("ListView_awarding");
    screenshot(shot("win-tasks"));
    tapNamed("Image_win_tab");
    frames(1);
    EXPECT_EQ(litTabHalf(find("Image_win_tab")), 0) << "back to the clearing reward";
    win->removeFromParent();

    // lose: the sad cat, the tips, leave, retry and the video
    ASSERT_NE(show(battle, settlement(TollgateSettlement::SettlementLose, 1, 1)), nullptr);
    EXPECT_NE(find("Button_lose_free_continue"), nullptr);
    EXPECT_NE(find("gameover_tip"), nullptr);
    screenshot(shot("lose"));
    battle->removeChildByName("gameover_layer");

    // pause, its quit alert, and back to the battle by touch
    battle->resumeGameLogic();
    seconds(0.2f);
    battle->pauseButtonClicked();
    seconds(0.6f);
    ASSERT_EQ(battle->getGameState(), GameState::Paused);
    expectPanel();
    expectNumberedRows("ListView_pause_task");
    screenshot(shot("pause"));
    const int mint = config()->getCurrentMint();
    tapNamed("Button_pause_home");
    ASSERT_NE(find("Button_pp_exit"), nullptr);
    Node* pausePanel = find("GamePauseLayerCsb");
    ASSERT_NE(pausePanel, nullptr);
    EXPECT_FALSE(pausePanel->isVisible()) << "the pause panel hides under the alert";
    seconds(0.5f);
    screenshot(shot("quit"));
    tapNamed("Button_pp_back");
    seconds(0.5f);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    EXPECT_EQ(find("Button_pp_exit"), nullptr);
    EXPECT_EQ(config()->getCurrentMint(), mint) << "going back costs nothing";
}

// Level 6's condition (hostages) under the clearing reward: wrapped inside
// the win panel in English, where one line of it is wider than the panel.
TEST_P(GameOverScreenshotTest, TheLevelsConditionStaysInsideTheWinPanel) {
    GamingScene* battle = enterBattle(1, 6);
    ASSERT_NE(battle, nullptr);
    const TollgateSettlement s = win(1, 6, 3, {0});
    auto* win = dynamic_cast<GameOver_Win*>(show(battle, s));
    ASSERT_NE(win, nullptr);
    auto* alert = find<ui::TextWidgetBase>("BitmapFontLabel_alert");
    ASSERT_NE(alert, nullptr);
    const bool english = std::string(GetParam()) == "en";
    EXPECT_NE(alert->getString().find(english ? "hostages" : "人质"), std::string::npos) << alert->getString();
    auto worldBox = [](const Node* node) {
        return node->getNodeToWorldTransform().applyRect(Rect(Vec2(), node->getContentSize()));
    };
    const Rect text = worldBox(alert), panel = worldBox(win->getNormalPanel());
    EXPECT_GT(text.size.width, 100.f);
    EXPECT_GE(text.getMinX(), panel.getMinX()) << "the condition runs off the panel's left";
    EXPECT_LE(text.getMaxX(), panel.getMaxX()) << "the condition runs off the panel's right";
    EXPECT_GE(text.getMinY(), panel.getMinY()) << "the condition runs into the buttons";
    EXPECT_NEAR(text.getMidX(), panel.getMidX(), 2.f) << "centred under the reward";
    const Rect row = worldBox(win->getNormalList());
    EXPECT_LE(text.getMaxY(), row.getMinY()) << "the condition runs into the reward row";
}

TEST_P(GameOverScreenshotTest, GiftWinListsWhatWasPickedUp) {
    if (std::string(GetParam()) != "en") GTEST_SKIP() << "one language is enough for the gift list";
    GamingScene* battle = enterBattle(1, 5);
    ASSERT_NE(battle, nullptr);
    TollgateSettlement s = settlement(TollgateSettlement::SettlementWin, 1, 5);
    s.collected = {{4, 120, 0.f}, {3, 6, 0.f}, {10, 1, 0.f}};
    ASSERT_NE(show(battle, s), nullptr);
    auto* list = find<ui::ListView>("ListView_1");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 3u);
    screenshot(shot("gift"));
}

INSTANTIATE_TEST_SUITE_P(Languages, GameOverScreenshotTest, ::testing::Values("en", "zh"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace screenstest
