// The skills and the boss in a real battle scene: the buttons go through the
// item manager, an empty skill opens the offer, and a boss level fights its
// boss instead of being won when it appears.
#include <gtest/gtest.h>

#include "battle/BattleSetup.h"
#include "battle/GamingScene.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/monsters/Boss.h"
#include "battle/monsters/MonsterClasses.h"
#include "battle/skills/GameSkillExchangeLayer.h"
#include "battle/skills/ItemManager.h"
#include "battle/skills/SkillBase.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "support/TestSupport.h"

namespace {

// Plays a real GamingScene on a level whose single monster is a boss, and checks the skill buttons
// and the boss's arrival. SetUp loads the monster, experience and skill tables, empties the task
// list, then starts the level and steps one frame, so each test begins with the battle already
// running. The tests press buttons through skillImageTouched, let time pass with stepFrames, and
// read the outcome from the game state, the skill counts and the scene's child nodes.
class SkillsInBattle : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameConfig* config = battletest::setUpBattleData(
            "<m><object id=\"150\" name=\"boss\" type=\"101\" level=\"1\" hp=\"900\" file=\"boss_1\" speed=\"0,0\" "
            "accelerate=\"0,0\" attnum=\"1\" attType=\"1\" shotInterval=\"1\" mskill=\"0\"/></m>",
            [](GameConfig* c) {
                c->loadExp();
                c->loadSkillConfig();
                c->loadSkillData();
            });
        // The task manager is a singleton, so tasks of an earlier test would still be listening
        // when this battle starts.
        GameTaskManager::getInstance()->clearGameTask();
        engine::Scene* scene = runEmptyScene();
        battle = GamingScene::create();
        scene->addChild(battle, 1);
        ASSERT_TRUE(config->loadTollgateFromText(
            "<tollgate><object_0 mapID=\"1\" type=\"0\"></object_0>"
            "<object index=\"1\" monsterID=\"150\" nextDelay=\"1\" startPosX=\"360,1000\"/></tollgate>"));
        battle->startGame(1, 10);
        stepFrames(1);
    }
    void TearDown() override {
        battletest::removeBattleScene(battle);
        clearPools();
        EngineTest::TearDown();
    }
    static void clearPools() { battletest::clearBattlePools(); }
    // Looked up by node name. A missing child or one of another type both give null, which is why
    // the first test asserts on it before using it.
    ItemManager* items() const { return dynamic_cast<ItemManager*>(battle->getChildByName("ItemManager")); }

    GamingScene* battle = nullptr;
};

TEST_F(SkillsInBattle, TheBattleHasItsItemManagerOnItsSkillButtons) {
    ItemManager* manager = items();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getLocalZOrder(), 8);
    EXPECT_EQ(battle->getItemManager(), manager);
    EXPECT_EQ(manager->getSkills().size(), 3u);
    for (const auto& skill : manager->getSkills()) EXPECT_NE(skill->getNumberLabel(), nullptr);
}

TEST_F(SkillsInBattle, AButtonUsesItsSkillAndAnEmptyOneOpensTheOffer) {
    GameConfig* config = GameConfig::getInstance();
    // One charge exactly: the first touch spends it, and the second then finds none and has to
    // open the offer.
    config->getSkillByType(SkillInfo::SkillBomb).count = 1;
    battle->skillImageTouched(1);
    EXPECT_EQ(config->getSkillByType(SkillInfo::SkillBomb).count, 0);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
    // The cool-down is in seconds and a frame is 1/60 s; the 2 extra frames cover the fraction cut
    // off by the cast. A cool-down of 4 s would give 242 frames. Without this wait the second
    // touch would fall into the cool-down, where a tap does nothing, and no offer would appear.
    stepFrames(static_cast<int>(items()->getSkill(SkillInfo::SkillBomb)->getCDTime() * 60) + 2);
    battle->skillImageTouched(1);
    EXPECT_EQ(battle->getGameState(), GameState::SkillOffer);
    EXPECT_EQ(battle->getBuySkillType(), SkillInfo::SkillBomb);
    auto* offer = dynamic_cast<GameSkillExchangeLayer*>(battle->getChildByName("GameSkillExchangeLayer"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getLocalZOrder(), 20);
    const double spawn = battle->getSpawnTimer();
    stepFrames(30);
    // An exact comparison is right here: the timer must not be advanced at all during the 30
    // frames, so there is no rounding to allow for.
    EXPECT_EQ(battle->getSpawnTimer(), spawn) << "the battle waits while the offer is open";
    offer->closeOffer();
    stepFrames(10);
    EXPECT_EQ(battle->getChildByName("GameSkillExchangeLayer"), nullptr);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
}

TEST_F(SkillsInBattle, ABossLevelFightsItsBossInsteadOfEndingWhenItComes) {
    EXPECT_EQ(battle->getMonsterCount(), 1);
    // Five seconds of battle, enough for the boss to appear and reach its fighting state.
    stepFrames(5 * 60);
    Boss* boss = nullptr;
    for (const auto& e : battle->getEnemyList())
        if (auto* b = dynamic_cast<Boss*>(e.get())) boss = b;
    ASSERT_NE(boss, nullptr) << "the boss came";
    EXPECT_EQ(boss->getState(), BossStatus::BossFight);
    // The count was 1 before the boss came and must stay 1 while it lives. If its arrival already
    // used up the last monster, the level would be won without a fight.
    EXPECT_EQ(battle->getMonsterCount(), 1);
    EXPECT_EQ(battle->getGameState(), GameState::Playing);
}

}  // namespace
