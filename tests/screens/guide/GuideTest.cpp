// The tutorial: a fresh save is led from the hub through the first battle by
// tapping only where the claw points, a tap beside it is refused, and once
// done the guide never comes back; plus the step rules on small tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/GamingScene.h"
#include "battle/bullets/BulletNormal.h"
#include "battle/entity/BulletPool.h"
#include "engine/input/Touch.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "screens/ScreensTestSupport.h"
#include "screens/guide/GameGuideLayer.h"
#include "battle/monsters/Monster.h"
#include "data/PetManage.h"
#include "screens/main/GameMainScene.h"
#include "screens/weapons/WeaponLayer.h"
#include "screens/starmap/DuplicateChoiceScene.h"

using namespace engine;

namespace screenstest {
namespace {

class GuideTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // this test is about the guide: the saved step counts
        GameConfig::getInstance()->setGuidePreset(0);
    }
    void TearDown() override {
        GameConfig::getInstance()->clearGuidePreset();
        ScreensTest::TearDown();
    }
    static int step() { return GameGuideLayer::currentGuideSid(); }
    // A monster's bullet fired at the cat from the middle of the screen.
    static MonsterBulletNormal* shootAtTheCat(GamingScene* battle) {
        BulletInfo info;
        info.camp = static_cast<int>(ObjType::Monster);
        info.bulletType = BulletInfo::TypeNormal;
        info.attack = 1;
        info.speed = Vec2(0.f, -60.f);
        info.file = "game/bullets/monster_normal_1.png";
        auto* bullet = dynamic_cast<MonsterBulletNormal*>(BulletPool::getInstance()->acquireObject(info));
        if (!bullet || !battle->getLogicLayer()) return nullptr;
        battle->addMonsterBullet(bullet);
        bullet->setPosition(battle->getLogicLayer()->convertToNodeSpace(Vec2(360.f, 900.f)));
        battle->getLogicLayer()->addChild(bullet, 5);
        bullet->start();
        return bullet;
    }
    // A bullet of the cat's, strong enough to end whatever it hits.
    static BulletBase* playerBullet(int attack) {
        BulletInfo info;
        info.camp = static_cast<int>(ObjType::Role);
        info.bulletType = BulletInfo::TypeNormal;
        info.attack = attack;
        info.file = "game/bullets/bulletNormal.png";
        BulletBase* bullet = BulletPool::getInstance()->acquireObject(info);
        if (bullet) bullet->setAttNum(attack);
        return bullet;
    }
    // Starts a battle of star 1 from the hub.
    GamingScene* enterBattle(int level) {
        // the level panel loads the level before it starts the battle
        GameConfig::getInstance()->loadTollgateFile(1, level, false);
        route(SceneTag::Main, SceneTag::Gaming, TollgatePosition(1, level));
        for (int i = 0; i < 600 && !layerOf<GamingScene>(); ++i) frames(1);
        return layerOf<GamingScene>();
    }
    // A finger drawn from one point to another over a quarter of a second.
    void drag(const Vec2& from, const Vec2& to) {
        backend().touchBegan(0, from);
        frames(1);
        for (int k = 1; k <= 15; ++k) {
            backend().touchMoved(0, from + (to - from) * (static_cast<float>(k) / 15.f));
            frames(1);
        }
        backend().touchEnded(0, to);
        seconds(0.5f);
    }
    // The guide's own screen now ("" without one).
    std::string guideScreen() const { return guide() ? guide()->getSceneName() : ""; }
    void waitForGuide(float limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.f) && !guide(); ++i) frames(1);
    }
    GameGuideLayer* guide() const {
        Scene* scene = running();
        return scene ? dynamic_cast<GameGuideLayer*>(ui::LayoutLoader::seekNodeByName(scene, GameGuideLayer::kName))
                     : nullptr;
    }
    // One tap where the guide asks for it: the claw of a dialog (a line
    // still typing is finished first), or the spot the claw points at.
    bool followHand() {
        GameGuideLayer* g = guide();
        if (!g) return false;
        if (g->getDialogLayer() && g->getDialogLayer()->isVisible()) {
            if (g->isBusy()) {
                seconds(3.f);
                if (g->isBusy()) return false;
            }
            Node* claw = g->getDialogLayer()->getChildByName("catClaw");
            if (!claw || !claw->isVisible()) return false;
            tapAt(claw->getParent()->convertToWorldSpace(claw->getPosition()));
            return true;
        }
        Vec2 at;
        if (!g->getPointedSpot(at)) return false;
        tapAt(at);
        return true;
    }

    // One stretch of the tutorial: the guide is waited for (up to `wait`
    // seconds; 0: it is there already) and its screen checked, `before`
    // runs, the hand is followed to the saved step `until`, a moment later
    // the guide points at `pointsAt`, and `then` does what the player or the
    // game does next, with its checks. nullptr: not checked, nothing done.
    struct Stretch {
        float wait;
        const char* screen;
        std::function<void()> before;
        int until;
        const char* pointsAt;
        std::function<void()> then;
    };
    void walk(const std::vector<Stretch>& stretches) {
        for (const Stretch& s : stretches) {
            SCOPED_TRACE("the stretch to step " + std::to_string(s.until));
            if (s.wait > 0.f) waitForGuide(s.wait);
            if (s.screen) {
                ASSERT_EQ(guideScreen(), s.screen);
            }
            if (s.before) s.before();
            if (HasFatalFailure()) return;
            followUntil(s.until);
            if (HasFatalFailure()) return;
            if (s.pointsAt) {
                seconds(0.3f);
                ASSERT_NE(guide(), nullptr);
                ASSERT_NE(guide()->getTarget(), nullptr);
                EXPECT_EQ(guide()->getTarget()->getName(), s.pointsAt);
            }
            if (s.then) s.then();
            if (HasFatalFailure()) return;
        }
    }
    // The game closed as a phone closes it; only what was saved stays.
    void closeGame() {
        director()->end();
        engine::Director::destroyInstance();
        GameData::destroyInstance();
        GameConfig::getInstance()->resetForTesting();
        engine::Backend::setCurrent(&backend());
    }
    // ... and opened again on the same data folder.
    void relaunch() {
        closeGame();
        launch();
    }
    // Follows the hand until the saved step reaches `until` (fails when the
    // guide stops asking first).
    void followUntil(int until) {
        for (int i = 0; i < 80 && step() < until; ++i)
            if (!followHand()) seconds(0.5f);
        ASSERT_GE(step(), until);
    }
    // Runs frames until `done` says so (ten seconds at the most).
    void waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) frames(1);
    }
    template <class T>
    T* waitFor() {
        waitFor([this] { return layerOf<T>() != nullptr; });
        return layerOf<T>();
    }
};

#define FOLLOW_UNTIL(until) \
    followUntil(until);     \
    if (HasFatalFailure()) return

TEST_F(GuideTest, AFreshSaveFollowsTheHandIntoTheFirstBattleAndRefusesTapsBesideIt) {
    launch();
    route(SceneTag::Login, SceneTag::Main);
    // the first launch's step 1 opens the hub's sequence
    seconds(0.2f);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(step(), 14);
    EXPECT_EQ(guide()->getSceneName(), "GameMainScene");

    FOLLOW_UNTIL(15);
    seconds(0.3f);
    // the claw points at the star; a tap beside it does nothing
    tapAt(Vec2(100.f, 300.f));
    tapAt(Vec2(650.f, 1150.f));
    seconds(0.5f);
    EXPECT_EQ(step(), 15);
    EXPECT_EQ(running()->getChildByName("GameMainScene") != nullptr, true);
    EXPECT_EQ(find("SignLayer"), nullptr);  // the sign-in button was refused too
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->getMask()->isVisible());
    EXPECT_TRUE(guide()->getMask()->isInverted());

    // the star's tap both moves the guide on and enters the star
    FOLLOW_UNTIL(16);
    for (int i = 0; i < 300 && !layerOf<DuplicateChoiceScene>(); ++i) frames(1);
    ASSERT_NE(layerOf<DuplicateChoiceScene>(), nullptr);
    seconds(0.6f);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getSceneName(), "DuplicateChoiceScene");

    FOLLOW_UNTIL(17);
    seconds(0.3f);
    tapAt(Vec2(600.f, 1000.f));  // beside level 1: no panel
    EXPECT_EQ(find("GameTaskLayer"), nullptr);
    FOLLOW_UNTIL(18);
    seconds(0.6f);
    ASSERT_NE(find("GameTaskLayer"), nullptr);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getSceneName(), "GameTaskLayer");

    FOLLOW_UNTIL(20);
    for (int i = 0; i < 600 && !layerOf<GamingScene>(); ++i) frames(1);
    GamingScene* battle = layerOf<GamingScene>();
    ASSERT_NE(battle, nullptr);
    // the first monster stops for the guide
    for (int i = 0; i < 900 && !guide(); ++i) frames(1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getSceneName(), "GameFight");
    EXPECT_EQ(battle->getGameState(), GameState::Paused);
    FOLLOW_UNTIL(21);
    seconds(0.3f);
    ASSERT_NE(guide(), nullptr);
    Node* monster = guide()->getTarget();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->getName(), "monsterguide1");
    tapAt(Vec2(100.f, 600.f));  // beside the monster
    EXPECT_EQ(step(), 21);
    EXPECT_EQ(battle->getGameState(), GameState::Paused);
    FOLLOW_UNTIL(23);
    seconds(0.2f);
    // the battle plays on without a guide
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    const float y = monster->getPositionY();
    seconds(0.5f);
    EXPECT_LT(monster->getPositionY(), y);

    // a monster's bullet (ours, or a gunner's fired first) stops after a
    // moment of flight and is pointed at
    ASSERT_NE(shootAtTheCat(battle), nullptr);
    for (int i = 0; i < 60 && !guide(); ++i) frames(1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Paused);
    FOLLOW_UNTIL(24);
    seconds(0.3f);
    ASSERT_NE(guide(), nullptr);
    RefPtr<MonsterBulletNormal> bullet(dynamic_cast<MonsterBulletNormal*>(guide()->getTarget()));
    ASSERT_NE(bullet.get(), nullptr);
    EXPECT_EQ(bullet->getName(), "bulletguide");
    EXPECT_GE(bullet->getFlightTime(), 0.3f);
    FOLLOW_UNTIL(26);
    seconds(0.2f);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    const Vec2 at = bullet->getPosition();
    seconds(0.2f);
    EXPECT_NE(bullet->getPosition(), at);  // it flies on

    // shot down, it waits for the guide's word, then goes
    bullet->defense(playerBullet(1));
    seconds(0.1f);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(bullet->getName(), "toDestory");
    EXPECT_NE(bullet->getParent(), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Paused);
    FOLLOW_UNTIL(28);
    seconds(0.2f);
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);

    // the win screen has its word; Next opens level 2, whose battle has the
    // guide's next steps
    battle->changeState(GameState::WinDelay);
    for (int i = 0; i < 600 && !find("GameOverWinLayer"); ++i) frames(1);
    ASSERT_NE(find("GameOverWinLayer"), nullptr);
    for (int i = 0; i < 600 && !guide(); ++i) frames(1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getSceneName(), "GameOverWinLayer");
    FOLLOW_UNTIL(30);
    for (int i = 0; i < 600 && !layerOf<DuplicateChoiceScene>(); ++i) frames(1);
    ASSERT_NE(layerOf<DuplicateChoiceScene>(), nullptr);
    seconds(1.f);
    EXPECT_EQ(step(), 51);
    EXPECT_EQ(guide(), nullptr);
}

TEST_F(GuideTest, LevelTwoShowsTheRingAMonsterAndTheDropsAndItsWinLeadsHome) {
    launch();
    GameGuideLayer::saveGuideSid(30);  // level 1's win screen was left by Next
    route(SceneTag::Login, SceneTag::Main);
    seconds(0.5f);
    EXPECT_EQ(step(), 51);  // the hub has nothing for it: the battle has
    EXPECT_EQ(guide(), nullptr);

    GamingScene* battle = enterBattle(2);
    ASSERT_NE(battle, nullptr);
    walk({
        // a second in, the battle stops for the weapon ring
        {2.f, "GameFight", [battle] { EXPECT_EQ(battle->getGameState(), GameState::Paused); }, 52, "Image_weapon1",
         nullptr},
        {0.f, nullptr, nullptr, 54, nullptr, nullptr},
        // the next monster down stops
        {15.f, "GameFight", nullptr, 55, "monsterguide1", nullptr},
        {0.f, nullptr, nullptr, 57, nullptr,
         [&] {
             seconds(0.2f);
             EXPECT_EQ(battle->getGameState(), GameState::Playing);
             // 7 s after a monster is shot, the word on drops
             Monster* target = nullptr;
             for (Entity* e : battle->getEnemyList())
                 if ((target = dynamic_cast<Monster*>(e))) break;
             ASSERT_NE(target, nullptr);
             target->defense(playerBullet(100000));
             seconds(6.5f);
             EXPECT_EQ(guide(), nullptr);
         }},
        {1.f, "GameFight", nullptr, 59, nullptr,
         [&] {
             seconds(0.2f);
             EXPECT_EQ(battle->getGameState(), GameState::Playing);
             // the win: back through the map to the hub
             battle->changeState(GameState::WinDelay);
             waitFor([this] { return find("GameOverWinLayer") != nullptr; });
         }},
        {10.f, "GameOverWinLayer", nullptr, 61, nullptr, [&] { waitFor<DuplicateChoiceScene>(); }},
        {2.f, "DuplicateChoiceScene", nullptr, 63, nullptr,
         [&] {
             waitFor<GameMainScene>();
             waitForGuide(2.f);
             EXPECT_EQ(guideScreen(), "GameMainScene");
             EXPECT_EQ(step(), 63);
         }},
    });
}

TEST_F(GuideTest, TheHubLeadsThroughWeaponsUpgradeAndPetsIntoLevelThree) {
    launch();
    GameConfig* config = GameConfig::getInstance();
    GameGuideLayer::saveGuideSid(63);
    config->setSaveMaxStage(encodeAmount(3));  // levels 1 and 2 won
    ASSERT_TRUE(config->changeAndSaveGoldNum(1000));
    route(SceneTag::Login, SceneTag::Main);
    const auto closed = [this](const char* screen) {
        return [this, screen] {
            seconds(0.5f);
            EXPECT_EQ(find(screen), nullptr) << screen;
        };
    };
    walk({
        {1.f, "GameMainScene", nullptr, 65, nullptr, nullptr},
        {1.f, "WeaponLayer", nullptr, 66, nullptr,
         [&] {
             seconds(0.3f);
             auto* weapons = dynamic_cast<WeaponLayer*>(find("WeaponLayer"));
             ASSERT_NE(weapons, nullptr);
             // a short roll shows the hint again; a roll onto the next weapon does it
             drag(Vec2(520.f, 740.f), Vec2(480.f, 740.f));
             EXPECT_EQ(step(), 66);
             drag(Vec2(520.f, 740.f), Vec2(220.f, 740.f));
             EXPECT_EQ(step(), 67);
         }},
        {0.f, nullptr, nullptr, 69, nullptr, nullptr},  // the lines, then back to the worn weapon
        {0.f, nullptr, nullptr, 70, nullptr, nullptr},  // the upgrade button, once the carousel has turned back
        {1.f, "UpLvLayer", nullptr, 72, nullptr,
         [&] {
             seconds(0.3f);
             EXPECT_EQ(config->getWeaponDataBySid(1)->getCurLv(), 2);  // the tap upgraded it
             EXPECT_EQ(config->getCurrentGold(), 1000 - 300);
             EXPECT_EQ(guide(), nullptr);  // the dialog is the player's again
             tap(find("close_bt"));
         }},
        {1.f, "WeaponLayer", nullptr, 74, nullptr, closed("WeaponLayer")},
        {1.f, "GameMainScene", nullptr, 76, nullptr, nullptr},
        {1.f, "PetLayer",
         [] {
             EXPECT_TRUE(PetManage::getInstance()->isUnlock(0));  // every cat starts with the chick
             EXPECT_FALSE(PetManage::getInstance()->isFollow(0));
         },
         78, nullptr, [] { EXPECT_TRUE(PetManage::getInstance()->isFollow(0)); }},
        {0.f, nullptr, nullptr, 80, nullptr, closed("PetLayer")},
        {1.f, "GameMainScene", nullptr, 82, nullptr, [&] { waitFor<DuplicateChoiceScene>(); }},
        {2.f, "DuplicateChoiceScene", nullptr, 84, nullptr, nullptr},
        {2.f, "GameTaskLayer", nullptr, 86, nullptr,
         [&] {
             ASSERT_NE(waitFor<GamingScene>(), nullptr);
             EXPECT_EQ(layerOf<GamingScene>()->getTollgateIndex(), 3);
             EXPECT_EQ(step(), 86);
         }},
    });
}

TEST_F(GuideTest, TheWeaponScreenClosedHalfWayPointsTheHubAtItAgain) {
    launch();
    GameGuideLayer::saveGuideSid(63);
    route(SceneTag::Login, SceneTag::Main);
    waitForGuide(1.f);
    FOLLOW_UNTIL(66);
    seconds(0.5f);
    // the roll's step lets other touches through: the screen's close button
    tap(find("backBtn"));
    seconds(0.5f);
    EXPECT_EQ(find("WeaponLayer"), nullptr);
    waitForGuide(1.f);
    EXPECT_EQ(step(), 63);
    EXPECT_EQ(guideScreen(), "GameMainScene");
}

TEST_F(GuideTest, LevelThreeShowsTheSkillsOneAfterTheOtherAndItsWinEndsTheGuide) {
    launch();
    GameConfig* config = GameConfig::getInstance();
    GameGuideLayer::saveGuideSid(86);  // the level panel's Start was tapped
    route(SceneTag::Login, SceneTag::Main);
    seconds(0.3f);
    const int bombs = config->getSkillByType(SkillInfo::SkillBomb).count;
    const int freezes = config->getSkillByType(SkillInfo::SkillFreeze).count;
    GamingScene* battle = enterBattle(3);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(step(), 86);
    // each skill's word comes a while after the one before, not at once
    const auto quietFor = [this](float s) {
        return [this, s] {
            seconds(s);
            EXPECT_EQ(guide(), nullptr);
        };
    };
    quietFor(4.f)();
    walk({
        // five seconds in: two lines, then the bomb's button, which fires it
        {1.5f, "GameFight", nullptr, 89, nullptr,
         [&] {
             seconds(0.3f);
             EXPECT_EQ(config->getSkillByType(SkillInfo::SkillBomb).count, bombs - 1);
             EXPECT_EQ(battle->getGameState(), GameState::Playing);
             quietFor(5.f)();
         }},
        // six seconds after: the freeze
        {1.5f, "GameFight", nullptr, 92, nullptr,
         [&] {
             seconds(0.3f);
             EXPECT_EQ(config->getSkillByType(SkillInfo::SkillFreeze).count, freezes - 1);
             quietFor(2.f)();
         }},
        // three seconds after: the shield's word
        {1.5f, "GameFight", nullptr, 93, nullptr,
         [&] {
             seconds(0.3f);
             EXPECT_EQ(guide(), nullptr);
             EXPECT_EQ(battle->getGameState(), GameState::Playing);
             battle->changeState(GameState::WinDelay);
             waitFor([this] { return find("GameOverWinLayer") != nullptr; });
         }},
        {10.f, "GameOverWinLayer", nullptr, kGuideEndStep, nullptr,
         [&] {
             seconds(0.3f);
             EXPECT_EQ(guide(), nullptr);
         }},
    });
}

TEST_F(GuideTest, AWonLevelPassesOverTheBattleStepsItNeverMet) {
    launch();
    route(SceneTag::Login, SceneTag::Main);
    GamingScene* battle = enterBattle(1);
    ASSERT_NE(battle, nullptr);
    GameGuideLayer::saveGuideSid(26);  // no bullet was shot down
    battle->changeState(GameState::WinDelay);
    for (int i = 0; i < 600 && !find("GameOverWinLayer"); ++i) frames(1);
    waitForGuide(10.f);
    EXPECT_EQ(step(), 28);
    EXPECT_EQ(guideScreen(), "GameOverWinLayer");
}

TEST_F(GuideTest, ATutorialBrokenOffOnAnotherScreenGoesOnFromTheHub) {
    launch();
    struct Case {
        int saved, resumed;
        const char* why;
    };
    const Case cases[] = {
        {14, 14, "the hub's own step"},
        {16, 14, "level 1's map: back to the hub's way there"},
        {19, 14, "level 1's panel"},
        {21, 21, "a battle's step: the battle starts it again"},
        {29, 51, "level 1's win screen: on to level 2"},
        {30, 51, "the jump after it"},
        {60, 63, "level 2's win screen: on, past the map's way home"},
        {62, 63, "the map's way home"},
        {66, 63, "the weapon screen"},
        {71, 63, "the upgrade dialog"},
        {73, 63, "the weapon screen after the upgrade"},
        {77, 74, "the pets screen"},
        {83, 80, "level 3's map"},
        {85, 80, "level 3's panel"},
        {93, kGuideEndStep, "level 3's win screen: the end"},
        {kGuideDoneStep, kGuideDoneStep, "past the guide"},
        {kGuideEndStep, kGuideEndStep, "the end"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameGuideLayer::resumeStepOnHub(c.saved), c.resumed) << c.why;

    // the game closed on the weapon screen's swipe opens on the hub's step
    // that leads there
    GameGuideLayer::saveGuideSid(66);
    relaunch();
    EXPECT_EQ(step(), 66);
    route(SceneTag::Login, SceneTag::Main);
    waitForGuide(1.f);
    EXPECT_EQ(step(), 63);
    EXPECT_EQ(guideScreen(), "GameMainScene");
}

TEST_F(GuideTest, ADoneGuideShowsNothingOnAnyScreen) {
    for (const int done : {kGuideEndStep, kGuideDoneStep}) {
        SCOPED_TRACE(done);
        GameConfig::getInstance()->setGuidePreset(done);
        launch();
        route(SceneTag::Login, SceneTag::Main);
        seconds(0.5f);
        EXPECT_EQ(guide(), nullptr);
        // the sign-in opens by itself only once the guide is really over
        EXPECT_EQ(find("SignLayer") != nullptr, done >= 93);
        if (Node* sign = find("SignLayer")) sign->removeFromParent();
        tap(find("wuqi_bt"));
        seconds(0.5f);
        ASSERT_NE(find("WeaponLayer"), nullptr);
        EXPECT_EQ(guide(), nullptr);
        tap(find("upLvButton"));
        seconds(0.5f);
        ASSERT_NE(find("UpLvLayer"), nullptr);
        EXPECT_EQ(guide(), nullptr);
        find("WeaponLayer")->removeFromParent();
        tap(find("btn_cw"));
        seconds(0.5f);
        ASSERT_NE(find("PetLayer"), nullptr);
        EXPECT_EQ(guide(), nullptr);
        for (int level : {1, 2, 3}) {
            GamingScene* battle = enterBattle(level);
            ASSERT_NE(battle, nullptr);
            seconds(6.f);
            EXPECT_EQ(guide(), nullptr) << level;
            EXPECT_EQ(battle->getGameState(), GameState::Playing) << level;
            route(SceneTag::Gaming, SceneTag::Main);
        }
        EXPECT_EQ(step(), done);
        closeGame();
    }
}

TEST_F(GuideTest, OnceDoneTheGuideNeverComesBackAfterARestart) {
    launch();
    GameGuideLayer::saveGuideSid(kGuideEndStep);  // the guide's last word was read
    route(SceneTag::Login, SceneTag::Main);
    seconds(0.5f);
    EXPECT_EQ(step(), kGuideEndStep);
    EXPECT_EQ(guide(), nullptr);

    // the same data folder, a new launch
    relaunch();
    EXPECT_EQ(step(), kGuideEndStep);
    route(SceneTag::Login, SceneTag::Main);
    seconds(0.5f);
    EXPECT_EQ(guide(), nullptr);
    route(SceneTag::Main, SceneTag::DuplicateChoice, {1, 0});
    EXPECT_EQ(guide(), nullptr);
    layerOf<DuplicateChoiceScene>()->jumpTo(1, 1);
    seconds(0.6f);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(step(), kGuideEndStep);
}

TEST_F(GuideTest, APresetStartsPastTheGuideWhateverTheSaveSays) {
    GameConfig::getInstance()->setGuidePreset(kGuideDoneStep);
    launch();
    EXPECT_EQ(step(), kGuideDoneStep);
    route(SceneTag::Login, SceneTag::Main);
    seconds(0.5f);
    EXPECT_EQ(guide(), nullptr);
    // the preset was saved: a launch without it keeps the step
    EXPECT_EQ(GameConfig::getIntegerForKey(GameData::getInstance(), SaveKeys::GuideIndex), encodeAmount(kGuideDoneStep));
    EXPECT_EQ(GameConfig::parseGuidePreset("done"), kGuideDoneStep);
    EXPECT_EQ(GameConfig::parseGuidePreset("20"), 20);
    for (const char* bad : {"", "0", "-3", "soon", "12x", "99999999999"}) EXPECT_EQ(GameConfig::parseGuidePreset(bad), -1) << bad;
}
}  // namespace
}  // namespace screenstest
