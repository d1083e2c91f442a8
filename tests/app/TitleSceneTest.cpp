/*
 * Launches the whole app on a fixed step and checks what the title does over time: the logo first,
 * the menu built beneath it, then the logo gone. Further tests read pixels and texture paths to
 * see which pictures are really drawn, and follow the stored login day over several launches.
 * Tests that launch more than once destroy the director and reset the config in between, while the
 * stored data stays; the day test depends on that. The last test sends the app to the background
 * and back.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/LoginScene.h"
#include "engine/base/Log.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Device.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace apptest {
namespace {

// Null when no scene runs, when the scene is empty, or when its first child is some other layer,
// so the tests assert the result before using it.
LoginScene* titleLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<LoginScene*>(scene->getChildren().front());
}

class TitleSceneTest : public AppTest {};

TEST_F(TitleSceneTest, LaunchSetsTheFrameAndShowsTheLogoFirst) {
    launch();
    EXPECT_EQ(director()->getWinSize(), Size(720, 1280));
    EXPECT_NEAR(director()->getAnimationInterval(), 1.0 / 60.0, 1e-9);
    EXPECT_FALSE(director()->isDisplayStats());
    const auto paths = FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.back(), "csb/");

    frames(1);
    LoginScene* title = titleLayer();
    ASSERT_NE(title, nullptr);
    Node* logo = title->getChildByTag(LoginScene::kLogoTag);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getLocalZOrder(), 999);
    EXPECT_EQ(logo->getPosition(), Vec2(360, 640));
    // One frame into the fade-in the opacity is still near 0 of 255.
    EXPECT_LT(logo->getOpacity(), 20);
    EXPECT_EQ(title->getChildByName("begin_bt"), nullptr) << "the menu comes after the fade-in";
}

TEST_F(TitleSceneTest, MenuIsBuiltUnderTheLogoThenTheLogoGoes) {
    launch();
    // This moment lies between two events: the menu already exists and the logo is not yet
    // removed. The 0.6 s further down carry the clock to about 1.15 s, past the logo's end.
    seconds(0.55f);
    LoginScene* title = titleLayer();
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->getChildByTag(LoginScene::kLogoTag), nullptr) << "logo still showing over the menu";

    struct Expected {
        const char* name;
        Vec2 position;
    };
    for (const Expected& e : {Expected{"begin_bt", {380, 800}}, Expected{"btn_facebook", {380, 120}},
                              Expected{"set_bt", {100, 120}}}) {
        auto* button = dynamic_cast<ui::Button*>(title->getChildByName(e.name));
        ASSERT_NE(button, nullptr) << e.name;
        EXPECT_EQ(button->getPosition(), e.position) << e.name;
    }
    EXPECT_EQ(AudioEngine::getInstance()->getBackgroundMusicFile(), "music/main_interface.mp3");

    seconds(0.6f);
    EXPECT_EQ(title->getChildByTag(LoginScene::kLogoTag), nullptr);
    // the start button pulses between 1 and 0.95
    float smallest = 1.f;
    // A single frame could catch the pulse anywhere between its ends, so the lowest scale over 40
    // frames is kept and compared.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        smallest = std::min(smallest, title->getChildByName("begin_bt")->getScale());
    }
    EXPECT_NEAR(smallest, 0.95f, 0.01f);
}

TEST_F(TitleSceneTest, ScreenshotShowsTheBackgroundAndButtons) {
    launch();
    seconds(2.0f);
    auto& pixels = backend().getSoftwareRenderer();
    // design (380, 800) is the orange start button, (100, 120) the grey cog disc
    auto at = [&](float x, float y) { return pixels.getPixelAtDesign(Vec2(x, y)); };
    Color4B start = at(250, 800);  // beside the word
    EXPECT_GT(start.r, 200);
    // Brightness alone would also pass for white; the gap between red and blue is what makes it
    // orange.
    EXPECT_GT(start.r, start.b + 80) << "orange start button";
    Color4B sky = at(360, 1100);
    EXPECT_LT(sky.r, 120);
    EXPECT_GT(sky.b, 60) << "the night-sky background";
    Color4B cog = at(60, 120);
    EXPECT_GT(cog.r, 90);
    EXPECT_NEAR(cog.r, cog.b, 40) << "grey settings disc";
}

TEST_F(TitleSceneTest, StartButtonSaysStartInTheDevicesLanguage) {
    // the word on the button is in the picture: Chinese in res/, English in english/res/
    struct Case {
        const char* language;
        const char* picture;
        bool english;
    };
    for (const Case& c : {Case{"zh", "res/BeginScene/begin_bt.png", false},
                          Case{"en", "english/res/BeginScene/begin_bt.png", true}}) {
        // Everything that could carry the last language over goes before the launch: search paths,
        // found files, loaded textures and texts. Both languages use the same relative picture
        // names, so a kept cache entry could bring back the other one's picture.
        Director::destroyInstance();
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->purgeCachedEntries();
        TextureCache::getInstance()->removeAllTextures();
        Device::setCurrentLanguageCode(c.language);
        GameText::destroyInstance();
        LocaleManager::getInstance()->setLocaleLanguage("");
        GameConfig::getInstance()->resetForTesting();
        launch();
        seconds(1.2f);
        LoginScene* title = titleLayer();
        ASSERT_NE(title, nullptr) << c.language;
        auto* start = dynamic_cast<ui::Button*>(title->getChildByName("begin_bt"));
        ASSERT_NE(start, nullptr) << c.language;
        ASSERT_NE(start->getRendererNormal()->getTexture(), nullptr) << c.language;
        const std::string path = start->getRendererNormal()->getTexture()->getPath();
        EXPECT_NE(path.find(c.picture), std::string::npos) << c.language << ": " << path;
        // The check above cannot tell the languages apart for "zh", because
        // "res/BeginScene/begin_bt.png" is also the tail of the English path. This one settles it
        // in both directions.
        EXPECT_EQ(path.find("english/") != std::string::npos, c.english) << c.language << ": " << path;
        // so is the game's name on the background: 炮台猫 in res/, VORNPAW in english/res/
        std::string background;
        // The background is recognised by the file its texture came from, and sprites without a
        // texture are passed over.
        for (Node* child : title->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getTexture() &&
                                                             sprite->getTexture()->getPath().find("begin_bg.png") != std::string::npos)
                background = sprite->getTexture()->getPath();
        ASSERT_FALSE(background.empty()) << c.language;
        EXPECT_EQ(background.find("english/") != std::string::npos, c.english) << c.language << ": " << background;
    }
}

TEST_F(TitleSceneTest, LoginDayIsRecordedOnANewDayOnly) {
    // first launch: nothing stored, so the time is recorded
    launch();
    frames(1);
    EXPECT_EQ(GameData::getInstance()->getStringForKey("dsakoiqwioncvjfs"), std::to_string(kNoonUtc8));
    EXPECT_EQ(store().getCalls().back(), "initPlatform");

    // the same day later: unchanged
    Director::destroyInstance();
    GameConfig::getInstance()->resetForTesting();
    // Noon plus 6 hours is 18:00 of the same UTC+8 day, so the first time stays stored although
    // the clock has moved.
    GameClock::setNowForTesting(kNoonUtc8 + 6 * 3600);
    launch();
    frames(1);
    EXPECT_EQ(GameData::getInstance()->getStringForKey("dsakoiqwioncvjfs"), std::to_string(kNoonUtc8));

    // past 16:00 UTC: a new UTC+8 day
    Director::destroyInstance();
    GameConfig::getInstance()->resetForTesting();
    // Noon plus 12 hours is midnight in UTC+8; the extra second puts the launch at 00:00:01 of the
    // next day.
    const int64_t nextDay = kNoonUtc8 + 12 * 3600 + 1;
    GameClock::setNowForTesting(nextDay);
    launch();
    frames(1);
    EXPECT_EQ(GameData::getInstance()->getStringForKey("dsakoiqwioncvjfs"), std::to_string(nextDay));

    // clock set back by days: never rewritten
    Director::destroyInstance();
    GameConfig::getInstance()->resetForTesting();
    // Three days back is a different day as well, so this tells "a later day" from "another day":
    // the stored time must stay at nextDay.
    GameClock::setNowForTesting(kNoonUtc8 - 3 * 86400);
    launch();
    frames(1);
    EXPECT_EQ(GameData::getInstance()->getStringForKey("dsakoiqwioncvjfs"), std::to_string(nextDay));
}

TEST_F(TitleSceneTest, BackgroundStopsFramesAndMusic) {
    launch();
    seconds(1.0f);
    // Asserted first, since silence after going to the background proves nothing if no music was
    // playing.
    ASSERT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    backend().enterBackground();
    frames(1);
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // Taken after the frame that handles the pause. The five frames that follow must leave the
    // count as it is.
    const uint64_t frozen = director()->getTotalFrames();
    frames(5);
    EXPECT_EQ(director()->getTotalFrames(), frozen);
    backend().enterForeground();
    frames(1);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace apptest
