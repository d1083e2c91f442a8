// A whole battle of the shipped content, played by the autoplay policy on the
// virtual clock: the same seed gives the same battle, frame for frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "AutoPlayer.h"
#include "app/AppTestSupport.h"
#include "app/VornLoadingScene.h"
#include "data/GameGuideInfo.h"
#include "screens/guide/GameGuideLayer.h"

namespace apptest {
namespace {

struct BattleEnd {
    std::string summary;
    uint64_t frames = 0;
    int skills = 0;
    uint64_t bossFrames = 0;
    bool operator==(const BattleEnd& o) const {
        return summary == o.summary && frames == o.frames && skills == o.skills && bossFrames == o.bossFrames;
    }
};

class AutoplayBattleTest : public AppTest {
protected:
    // the hand that plays (AutoPlayer::setSkill): exact unless a test says
    float m_skill = 1.f;
    // A fresh install plays the level to its end, drawing every frame
    // through `renderer` (null: nothing drawn, the same logic in less time);
    // `prepare` changes the progress after the launch, before the battle.
    BattleEnd play(int star, int level, uint32_t seed, int maxFrames = 60 * 600, engine::Renderer* renderer = nullptr,
                   const std::function<void()>& prepare = {}) {
        GameData::destroyInstance();
        std::remove((writableDir() + "GameData.udat").c_str());
        GameConfig::getInstance()->resetForTesting();
        director()->setRandomSeed(seed);
        ::srand48(seed);
        AppDelegate app;
        app.setStartLevel(star, level);
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        if (prepare) prepare();
        director()->setRenderer(renderer);
        AutoPlayer player(true);
        player.setSkill(m_skill, seed);
        player.install();
        // the loading scene's background work finishes at the start of each
        // frame, as in the headless runner, so the route into the battle
        // takes the same frames on every run
        director()->setFrameStartHook([] { VornLoadingScene::settleBackgroundWork(); });
        for (int frame = 0; frame < maxFrames && !director()->isEndRequested(); ++frame)
            director()->mainLoop(1.f / 60.f);
        BattleEnd end{player.getOutcome() + " " + player.summary(), player.getBattleFrames(), player.getSkillsUsed(),
                      player.getBossFrames()};
        player.uninstall();
        engine::Director::destroyInstance();
        return end;
    }
};

TEST_F(AutoplayBattleTest, TheSameSeedPlaysTheSameBattle) {
    const BattleEnd first = play(1, 1, 5);
    EXPECT_EQ(first.summary.rfind("win", 0), 0u) << first.summary << " (the first level is won by aiming at the lowest monster)";
    EXPECT_GT(first.frames, 600u) << "a real battle, not an empty one";
    const BattleEnd again = play(1, 1, 5);
    EXPECT_EQ(first, again) << first.summary << " after " << first.frames << " frames, then " << again.summary
                            << " after " << again.frames;
}

TEST_F(AutoplayBattleTest, ABossLevelFightsTheBossWithSkillsTheSameWayForASeed) {
    // the tenth level ends with its boss; 80 s of play reach it and fight it,
    // with what the campaign has given by then (the gatling at level 3, the
    // spread gun, role level 4)
    auto equip = [] {
        GameConfig* config = GameConfig::getInstance();
        config->getWeaponDataBySid(1)->upLv(2);
        config->addWeaponBySid(3);
        config->getWearWeaponVec() = {3, 1};
        config->saveWeaponData();
        config->addExp(400);
    };
    const BattleEnd first = play(1, 10, 5, 60 * 80, nullptr, equip);
    EXPECT_GT(first.bossFrames, 300u) << first.summary << ": the boss came and fought for a while";
    EXPECT_GT(first.skills, 0) << "skills are fired at the boss";
    const BattleEnd again = play(1, 10, 5, 60 * 80, nullptr, equip);
    EXPECT_EQ(first, again) << first.summary << " / " << again.summary;
}

TEST_F(AutoplayBattleTest, APersonsHandPlaysItsBattleTheSameWayForASeed) {
    // a beginner's hand: late, slow and a little off, looking away now and then
    m_skill = 0.2f;
    const BattleEnd first = play(1, 2, 5);
    const BattleEnd again = play(1, 2, 5);
    EXPECT_EQ(first, again) << first.summary << " after " << first.frames << " frames, then " << again.summary
                            << " after " << again.frames;
    m_skill = 1.f;
    const BattleEnd exact = play(1, 2, 5);
    EXPECT_FALSE(first == exact) << "the hand changes the play: " << exact.summary << " after " << exact.frames
                                 << " frames either way";
}

TEST_F(AutoplayBattleTest, TheTutorialsBattlesKeepTheSkillsForTheOneThatShowsThem) {
    // the third level's tutorial fires each skill from its own step: a bomb
    // spent before it leaves the step none to fire, so while the tutorial
    // runs the autoplay taps no skill; past it, it does
    auto at = [](int step) { return [step] { GameGuideLayer::saveGuideSid(step); }; };
    const BattleEnd guided = play(1, 4, 5, 60 * 120, nullptr, at(60));
    EXPECT_EQ(guided.skills, 0) << guided.summary;
    const BattleEnd past = play(1, 4, 5, 60 * 120, nullptr, at(kGuideDoneStep));
    EXPECT_GT(past.skills, 0) << past.summary;
}

TEST_F(AutoplayBattleTest, ABattlePlaysTheSameDrawnOrNot) {
    // a small frame: the logic works in design units whatever is drawn
    engine::HeadlessBackend small(72, 128);
    const BattleEnd drawn = play(1, 1, 9, 60 * 600, small.getRenderer());
    EXPECT_GT(small.getRenderer()->getStats().drawCalls, 0u) << "the last frame was drawn";
    EXPECT_EQ(drawn.summary.rfind("win", 0), 0u) << drawn.summary;
    const BattleEnd undrawn = play(1, 1, 9);
    EXPECT_EQ(drawn, undrawn) << "drawn: " << drawn.summary << " after " << drawn.frames << " frames; not drawn: "
                              << undrawn.summary << " after " << undrawn.frames;
}

}  // namespace
}  // namespace apptest
