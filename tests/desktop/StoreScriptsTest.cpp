// The store area played by scripts (tests/desktop/scripts, run by the
// headless script driver) in both languages: the gift bags, the store, the
// weapon screen on to the next battle, the achievements and the sign-in,
// each from a prepared purse. With VORNPAW_SCREENSHOT_DIR set, the scripts'
// screenshots are written there at full size ("_en" before ".png" for
// English).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "ScriptRunner.h"
#include "app/AppTestSupport.h"
#include "battle/GamingScene.h"
#include "battle/role/FightRole.h"
#include "app/GameGlobal.h"
#include "data/XMLData.h"
#include "engine/platform/UserDefault.h"
#include "screens/achievements/AchievementManage.h"
#include "screens/main/FishFromVideo.h"
#include "screens/store/GiftBagManage.h"

namespace apptest {
namespace {

std::string shotDir() {
    const char* dir = std::getenv("VORNPAW_SCREENSHOT_DIR");
    return dir && *dir ? dir : "";
}

class StoreScriptsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_engine = std::make_unique<Engine>();
        m_engine->start(GetParam(), !shotDir().empty());
        GiftBagManage::destroyInstance();
        FishFromVideo::getInstance()->resetForTesting();
        AchievementManage::destroyInstance(false);
    }
    void TearDown() override {
        GiftBagManage::destroyInstance();
        AchievementManage::destroyInstance(false);
        m_engine.reset();
    }

    // The fixture of the start-up tests, at full size when screenshots are kept.
    struct Engine : AppTest {
        void TestBody() override {}
        void start(const std::string& language, bool full) {
            AppTest::SetUp();
            engine::UserDefault::destroyInstance();  // the video's counters of an earlier test
            engine::Device::setCurrentLanguageCode(language);
            // without screenshots a tenth of the frame is drawn (touches are
            // given in design points)
            m_full = full ? std::make_unique<engine::HeadlessBackend>(720, 1280)
                          : std::make_unique<engine::HeadlessBackend>(72, 128);
            engine::Backend::setCurrent(m_full.get());
            launch();
            director()->setRenderer(m_full->getRenderer());
            // the tables of this language: an earlier test of the process
            // may have read them through the other language's folders
            frames(1);
            GameData::destroyInstance();
            XMLData::getInstance()->init();
            GameConfig::getInstance()->resetForTesting();
            GameConfig::getInstance()->loadAllData();
        }
        engine::HeadlessBackend& shown() { return *m_full; }
        AppDelegate& application() { return app(); }
        ~Engine() override {
            AppTest::TearDown();
            engine::UserDefault::destroyInstance();
            m_full.reset();
        }
        std::unique_ptr<engine::HeadlessBackend> m_full;
    };

    // Runs the scripts in order on the running game; screenshot lines go to
    // the screenshot folder, or are left out without one.
    void play(std::initializer_list<const char*> names) {
        const bool english = std::string(GetParam()) == "en";
        for (const char* name : names) {
            const std::string path = std::string(VORNPAW_TEST_ASSETS) + "/../tests/desktop/scripts/" + name;
            std::ifstream in(path);
            ASSERT_TRUE(in.good()) << path;
            std::stringstream text;
            text << in.rdbuf();
            std::string script = text.str();
            const std::regex shot(R"(^screenshot (\S+)\.png)", std::regex::multiline);
            script = shotDir().empty() ? std::regex_replace(script, shot, "# $&")
                                       : std::regex_replace(script, shot, "screenshot " + shotDir() + "/$1" +
                                                                              (english ? "_en" : "") + ".png");
            ScriptRunner runner;
            ASSERT_TRUE(runner.parse(script, name)) << runner.error();
            ASSERT_TRUE(runner.runCommands(m_engine->application(), m_engine->shown())) << runner.error();
        }
    }
    GameConfig* config() const { return GameConfig::getInstance(); }
    void purse(int gold, int fish) {
        config()->setSaveGoldNum(encodeAmount(gold));
        config()->setSaveDryFilshNum(encodeAmount(fish));
    }
    int skill(GameItem kind) const { return config()->getSkillInfoByGameItem(kind).count; }

    std::unique_ptr<Engine> m_engine;
};

TEST_P(StoreScriptsTest, GiftBagsRefuseWithoutFishThenTheStarterBagIsBought) {
    const int bombs = skill(GameItems::Bomb);
    play({"hub.txt", "gift-bags.txt"});
    EXPECT_EQ(config()->getCurrentFish(), 20) << "50 from the video, 30 for the bag";
    EXPECT_EQ(config()->getCurrentGold(), 3000);
    EXPECT_EQ(config()->getCurrentMint(), 8);
    EXPECT_EQ(skill(GameItems::Bomb), bombs + 2);
    EXPECT_FALSE(GiftBagManage::getInstance()->getGiftBag(1)->isExist());
    EXPECT_EQ(GameData::getInstance()->getStringForKey("GiftBagManage1"), "1");
    EXPECT_TRUE(GiftBagManage::getInstance()->getGiftBag(2)->isExist());
}

TEST_P(StoreScriptsTest, TheStoreSellsForFishAndGoldAndRefusesAShortPurse) {
    purse(600, 60);
    const int bombs = skill(GameItems::Bomb);
    play({"hub.txt", "store.txt"});
    EXPECT_EQ(config()->getCurrentGold(), 2100);
    EXPECT_EQ(config()->getCurrentFish(), 30);
    EXPECT_EQ(config()->getCurrentMint(), 6);
    EXPECT_EQ(skill(GameItems::Bomb), bombs + 1);
}

TEST_P(StoreScriptsTest, AWeaponIsBoughtThroughTheStoreWornUpgradedAndCarriedIntoTheBattle) {
    purse(700, 20);
    while (config()->getCurrentLevel() < 3) config()->addExp(10);
    ASSERT_EQ(config()->getCurrentLevel(), 3);
    play({"hub.txt", "weapons.txt"});
    EXPECT_TRUE(config()->checkWeaponIsHave(3));
    EXPECT_FALSE(config()->checkWeaponIsHave(2)) << "the laser wants level 4";
    ASSERT_NE(config()->getWeaponDataBySid(3), nullptr);
    EXPECT_EQ(config()->getWeaponDataBySid(3)->getCurLv(), 2);
    EXPECT_EQ(config()->getCurrentGold(), 700 + 2000 - 800 - 320);
    EXPECT_EQ(config()->getCurrentFish(), 0);
    EXPECT_EQ(config()->getWearWeaponVec(), (std::vector<int>{1, 3}));
    GamingScene* battle = GameGlobal::getInstance()->getGamingScene();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(battle->getRole(), nullptr);
    EXPECT_EQ(battle->getRole()->getWeaponCount(), 2u) << "both worn weapons are carried";
    const std::string spread = GetParam() == std::string("en") ? "Spread gun" : "散弹枪";
    EXPECT_EQ(config()->getWeaponDataBySid(3)->getName(), spread) << "the weapon names of the language";
}

TEST_P(StoreScriptsTest, TheAchievementsAndTheSignInOpenAndClose) {
    play({"hub.txt", "screens.txt"});
    EXPECT_EQ(ScriptRunner::currentSceneName(), "Main");
    EXPECT_EQ(ScriptRunner::findWidgetOnScreen("AchievementLayer"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, StoreScriptsTest, ::testing::Values("zh", "en"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace apptest
