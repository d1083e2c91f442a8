// The screens on a device that is not Chinese: English captions, and the
// pictures with words in them from the "en_US" folder.
#include <gtest/gtest.h>

#include <functional>

#include "ScreensTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "screens/achievements/AchievementBar.h"
#include "screens/achievements/AchievementLayer.h"
#include "screens/levelpanel/GameTaskLayer.h"
#include "screens/main/GameMainScene.h"
#include "screens/main/ScreenTexts.h"
#include "screens/starmap/DuplicateChoiceScene.h"

using namespace engine;

namespace screenstest {
namespace {

// Sets up the screens for a device whose language is English; each test still brings up its own
// screen through launch or enterHub.
class EnglishScreensTest : public ScreensTest {
protected:
    // m_language has to be set before setUpWith runs, so the base SetUp is replaced here and not
    // called first.
    void SetUp() override {
        m_language = "en";
        setUpWith(true);
    }
};

TEST_F(EnglishScreensTest, CaptionsAndWordPicturesAreEnglish) {
    launch(true);
    // The device's short code "en" ends up as the locale name "en_US", which is also the folder
    // looked for in the button's picture path below.
    EXPECT_EQ(LocaleManager::getInstance()->getCurrentLanguage(), "en_US");
    route(SceneTag::Login, SceneTag::Main);
    seconds(1.f);
    EXPECT_EQ(text("wuqi_text"), "Weapons");
    EXPECT_EQ(text("shangdian_text"), "Store");
    screenshot("hub_en.png");
    tapNamed("btn_cw");
    EXPECT_EQ(text("bf_mz"), "Pets");
    tapNamed("b_fh");
    seconds(0.3f);

    GameConfig::getInstance()->wearWeapon(1);
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 0});
    EXPECT_EQ(text("star_name"), "World 1");
    auto* map = layerOf<DuplicateChoiceScene>();
    ASSERT_NE(map, nullptr);
    map->jumpTo(1, 1);
    seconds(0.5f);
    EXPECT_EQ(text("Text_level"), "Level 1");
    auto* start = find<ui::Button>("Button_task_start");
    ASSERT_NE(start, nullptr);
    Texture2D* picture = start->getRendererNormal()->getTexture();
    ASSERT_NE(picture, nullptr);
    // The path is searched and not compared whole, so the directory in front of "en_US" may differ
    // between machines. The folder is part of the search because the file name alone would not
    // tell whose language the picture is in.
    EXPECT_NE(picture->getPath().find("en_US/res/GameTaskLayer/gametask_btn_start.png"), std::string::npos)
        << picture->getPath();
    screenshot("levelpanel_en.png");
}

// Level 6's condition on its panel: one English line of it is wider than
// the panel, so it wraps, centred above the worn weapons.
TEST_F(EnglishScreensTest, ALevelsConditionWrapsInsideItsPanel) {
    launch(true);
    GameConfig* config = GameConfig::getInstance();
    config->wearWeapon(1);
    // The setters take encoded amounts, so plain numbers go through encodeAmount first. Star 1
    // with level 6 makes 1-6 the furthest level reached, which lets its panel open.
    config->setSaveMaxStageStar(encodeAmount(1));
    config->setSaveMaxStage(encodeAmount(6));
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 0});
    auto* map = layerOf<DuplicateChoiceScene>();
    ASSERT_NE(map, nullptr);
    map->jumpTo(1, 6);
    seconds(0.5f);
    EXPECT_EQ(text("Text_level"), "Level 6");
    auto* alert = find<ui::TextWidgetBase>("BitmapFontLabel_alert");
    Node* panel = find("Panel_content_normal");
    Node* row = find("ListView_1");
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(alert->getString().find("hostages"), std::string::npos) << alert->getString();
    // Turns a node's own box, from its origin to its content size, into world coordinates, so that
    // nodes with different parents or scales can be compared.
    auto worldBox = [](const Node* node) {
        return node->getNodeToWorldTransform().applyRect(Rect(Vec2(), node->getContentSize()));
    };
    const Rect box = worldBox(alert), inside = worldBox(panel);
    EXPECT_GE(box.getMinX(), inside.getMinX()) << "the condition runs off the panel's left";
    EXPECT_LE(box.getMaxX(), inside.getMaxX()) << "the condition runs off the panel's right";
    EXPECT_GE(box.getMinY(), inside.getMinY()) << "the condition runs into the worn weapons";
    // Y grows upward, so the text's highest edge is held against the row's lowest one. Touching is
    // allowed, overlapping is not.
    EXPECT_LE(box.getMaxY(), worldBox(row).getMinY()) << "the condition runs into the reward row";
    // The limits above would also hold for a line pushed to one side; this one asks for the two
    // centres to lie within 2 units of each other.
    EXPECT_NEAR(box.getMidX(), inside.getMidX(), 2.f);
}

TEST_F(EnglishScreensTest, AchievementCaptionsStayInsideTheirPictures) {
    enterHub();
    tapNamed("btn_cj");
    seconds(0.5f);
    auto* layer = find<AchievementLayer>("AchievementLayer");
    ASSERT_NE(layer, nullptr);
    auto* title = find<ui::TextBMFont>("title_text");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Achievements");
    // The content size does not include the scale, so the drawn width is their product: 400 wide
    // at scale 0.75 takes 300. The extra 0.5 absorbs rounding.
    EXPECT_LE(title->getContentSize().width * title->getScale(), AchievementLayer::kTitleWidth + 0.5f);
    // Without a lower bound, a title shrunk to nothing would pass the width check.
    EXPECT_GT(title->getScale(), 0.5f);
    int rows = 0;
    // The rows' captions share the name "t_ms", so one lookup by name is not enough and the whole
    // tree is walked. It is a std::function because the lambda has to call itself.
    std::function<void(Node*)> walk = [&](Node* node) {
        if (node->getName() == "t_ms") {
            ++rows;
            EXPECT_LE(node->getContentSize().width * node->getScale(), AchievementBar::kDescriptionWidth + 0.5f)
                << static_cast<ui::TextBMFont*>(node)->getString();
            EXPECT_GT(node->getScale(), 0.4f);
        }
        for (Node* child : node->getChildren()) walk(child);
    };
    walk(layer);
    // Also proves that the walk met the captions: with none found, the checks inside it would pass
    // without having run.
    EXPECT_EQ(rows, 3);
    screenshot("achievements_en.png");
}

TEST(ScreenTextsTest, EveryCaptionHasBothLanguages) {
    // The ids are listed by hand, so a new caption is covered only once it is added here. The
    // failing id is printed with the check.
    for (int id : {ScreenTexts::NotEnoughFish, ScreenTexts::NotEnoughMint, ScreenTexts::NoWeaponWorn,
                   ScreenTexts::SoonTitle, ScreenTexts::Ok, ScreenTexts::ScreenWeapons,
                   ScreenTexts::ScreenStore, ScreenTexts::ScreenPets, ScreenTexts::ScreenSkins,
                   ScreenTexts::ScreenAchievements, ScreenTexts::ScreenSignIn, ScreenTexts::ScreenRankings,
                   ScreenTexts::ScreenSettings, ScreenTexts::ScreenGiftBags, ScreenTexts::ClearReward,
                   ScreenTexts::NoExtraTasks, ScreenTexts::Level, ScreenTexts::StarName, ScreenTexts::GiftLevel,
                   ScreenTexts::Weapons, ScreenTexts::LabelAchievement, ScreenTexts::LabelRanking,
                   ScreenTexts::LabelVideo, ScreenTexts::LabelShare, ScreenTexts::VideoTitle,
                   ScreenTexts::VideoRewardIn, ScreenTexts::RankBest}) {
        EXPECT_FALSE(ScreenTexts::builtIn(id, true).empty()) << id;
        EXPECT_FALSE(ScreenTexts::builtIn(id, false).empty()) << id;
    }
    EXPECT_EQ(ScreenTexts::builtIn(999999, true), "") << "an unknown id has no caption";
}

TEST(ScreenTextsTest, LabelPicturesExistForBothLanguages) {
    for (int id : {ScreenTexts::LabelAchievement, ScreenTexts::LabelRanking, ScreenTexts::LabelVideo,
                   ScreenTexts::LabelShare})
        for (bool chinese : {true, false}) {
            // The caption itself is the picture's file name, and both languages share one folder.
            // Changing the wording of one of these captions therefore means renaming its picture
            // too.
            const std::string file =
                std::string(VORNPAW_TEST_ASSETS) + "/res/btnText/" + ScreenTexts::builtIn(id, chinese) + ".png";
            EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(file)) << file;
        }
}

}  // namespace
}  // namespace screenstest
