// Whole battles played headless on the engine clock: a level started with
// startGame, the game's monsters released by the scene from the monster
// pool, real bullets fired through the weapon actions (the monsters' own
// weapons and the role's gun), and the hits decided by the
// scene's attack passes, until the battle is won or lost.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/bullets/BulletBase.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/gameover/GameOverFactory.h"
#include "battle/monsters/Monster.h"
#include "battle/monsters/MonsterClasses.h"
#include "battle/role/FightRole.h"
#include "battle/role/WeaponAction.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "support/TestSupport.h"
#include "screens/achievements/AchievementManage.h"

using namespace engine;

namespace {

// 20 hit points each, with the plain monster's armature; "drifter" comes
// down slowly and never shoots, "gunner" shoots 40-point bullets every half
// second while it is inside the shooting band.
const char* kMonsters =
    "<m>"
    "<object id=\"1\" name=\"drifter\" type=\"1\" level=\"1\" hp=\"20\" file=\"armature/monster_blob.json\""
    " speed=\"0,-40\" accelerate=\"0,0\" attnum=\"1\" attType=\"0\" shotInterval=\"0\" mskill=\"0\"/>"
    "<object id=\"2\" name=\"gunner\" type=\"1\" level=\"1\" hp=\"20\" file=\"armature/monster_blob.json\""
    " speed=\"0,-100\" accelerate=\"0,0\" attnum=\"40\" attType=\"1\" shotInterval=\"0.5\" mskill=\"0\"/>"
    "</m>";

std::string wave(int index, int monster, float delay, const char* pos) {
    return "<object index=\"" + std::to_string(index) + "\" monsterID=\"" + std::to_string(monster) +
           "\" nextDelay=\"" + std::to_string(delay) + "\" startPosX=\"" + pos + "\"/>";
}

// every gunner of the level may shoot
std::string level(const std::string& waves) {
    return "<tollgate><object_0 mapID=\"1\" type=\"0\" chanceID=\"2:1\"></object_0>" + waves + "</tollgate>";
}

class ScriptedBattleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clearPools();
        registerMonsterClasses();
        GameConfig* config = GameConfig::getInstance();
        config->resetForTesting();
        config->loadExp();
        config->loadMonstersFromText(kMonsters);
        DBHelper::getInstance()->init();
        scene = runEmptyScene();
    }
    void TearDown() override {
        battletest::removeBattleScene(battle);
        clearPools();
        EngineTest::TearDown();
    }
    static void clearPools() { battletest::clearBattlePools(); }
    void start(const std::string& xml) {
        ASSERT_TRUE(GameConfig::getInstance()->loadTollgateFromText(xml));
        battle = GamingScene::create();
        scene->addChild(battle, 1);
        battle->startGame(1, 1);
        role = battle->getRole();
        ASSERT_NE(role, nullptr);
        role->setAttNum(30);
    }
    // The role's gun: one normal shot at the lowest monster, aimed where it
    // will be when the bullet arrives.
    void roleShootsLowest(WeaponAction& gun) {
        Entity* lowest = nullptr;
        for (const RefPtr<Entity>& e : battle->getEnemyList())
            if (e->getMyType() == ObjType::Monster && e->getisActiveCol() &&
                (!lowest || e->getWorldPosition().y < lowest->getWorldPosition().y))
                lowest = e.get();
        if (!lowest) return;
        const Vec2 muzzle = role->getWorldPosition() + Vec2(0, 60);
        Vec2 aim = lowest->getWorldPosition();
        const float flight = aim.distance(muzzle) / WeaponAction::kRoleNormalSpeed;
        aim += lowest->getCurrentSpeed() * flight;
        role->setShotPos(muzzle);
        role->setWeaponDir((aim - muzzle).getNormalized());
        gun.shotAction(role, aim);
        ++shots;
    }
    GameOverBaseLayer* overLayer() const {
        return dynamic_cast<GameOverBaseLayer*>(battle->getChildByName("gameover_layer"));
    }

    Scene* scene = nullptr;
    GamingScene* battle = nullptr;
    FightRole* role = nullptr;
    int shots = 0;
};

TEST_F(ScriptedBattleTest, RoleShootsEveryMonsterDownAndWinsWithThreeStars) {
    start(level(wave(1, 1, 0.4f, "200,1100") + wave(2, 1, 0.4f, "520,1150") + wave(3, 1, 1.f, "360,1200")));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(battle->getMonsterCount(), 3);
    const int killsBefore = AchievementManage::getInstance()->getMonsterCount();
    WeaponNormalAction gun;
    int frames = 0;
    size_t mostBullets = 0;
    // a shot every tenth of a second while the battle runs
    while (battle->getGameState() == GameState::Playing && frames < 60 * 20) {
        if (frames % 6 == 0) roleShootsLowest(gun);
        mostBullets = std::max(mostBullets, battle->getPlayerBulletList().size());
        stepFrames(1);
        ++frames;
    }
    ASSERT_EQ(battle->getGameState(), GameState::WinDelay) << "after " << frames << " frames";
    // 30 +- 10 per bullet against 20 hit points: one or two bullets per
    // monster, and the bullets really flew
    EXPECT_EQ(battle->getMonsterShot(), 3);
    EXPECT_EQ(AchievementManage::getInstance()->getMonsterCount(), killsBefore + 3)
        << "every kill counts towards the monster achievements";
    EXPECT_EQ(battle->getMonsterCount(), 0);
    EXPECT_TRUE(battle->getEnemyList().empty());
    EXPECT_GE(shots, 3);
    EXPECT_GE(mostBullets, 1u);
    EXPECT_EQ(role->getiHP(), static_cast<int>(role->getMaxBlood()));

    stepFrames(140);  // past the 2.3 s ending delay
    ASSERT_EQ(battle->getGameState(), GameState::Win);
    GameOverBaseLayer* over = overLayer();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getOverType(), TollgateSettlement::SettlementWin);
    EXPECT_EQ(over->getSettlement().star, 3);
    // bullets still in flight at the end stop with the battle
    EXPECT_EQ(GameGlobal::getInstance()->getGamingScene(), nullptr);
}

TEST_F(ScriptedBattleTest, MonsterBulletsWearTheRoleDownAndTheBattleIsLost) {
    start(level(wave(1, 2, 0.f, "360,1150")));
    ASSERT_FALSE(HasFailure());
    const int maxHp = static_cast<int>(role->getMaxBlood());
    ASSERT_GT(maxHp, 0);
    int frames = 0;
    std::vector<int> hpSeen{maxHp};
    size_t mostMonsterBullets = 0;
    while (battle->getGameState() == GameState::Playing && frames < 60 * 60) {
        mostMonsterBullets = std::max(mostMonsterBullets, battle->getMonsterBulletList().size());
        stepFrames(1);
        if (role->getiHP() != hpSeen.back()) hpSeen.push_back(role->getiHP());
        ++frames;
    }
    ASSERT_EQ(battle->getGameState(), GameState::LoseDelay) << "after " << frames << " frames";
    EXPECT_LT(role->getiHP(), 1);
    EXPECT_GE(mostMonsterBullets, 1u);
    // one bullet at a time, 40 points each
    ASSERT_GE(hpSeen.size(), 3u);
    for (size_t i = 1; i < hpSeen.size(); ++i) EXPECT_EQ(hpSeen[i - 1] - hpSeen[i], 40) << "hit " << i;
    // the monster never came down to the role: its bullets did it
    ASSERT_EQ(battle->getEnemyList().size(), 1u);
    EXPECT_GT(battle->getEnemyList().front()->getWorldPosition().y, role->getWorldPosition().y + 300);
    EXPECT_EQ(battle->getMonsterShot(), 0);

    stepFrames(140);
    ASSERT_EQ(battle->getGameState(), GameState::Lose);
    GameOverBaseLayer* over = overLayer();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getOverType(), TollgateSettlement::SettlementLose);
    EXPECT_EQ(over->getSettlement().failReason, 0);
}

// A long frame (0.25 s, as a stalled window may give) must not let a fast
// bullet jump over a monster: the logic runs in steps of at most 1/60 s.
TEST_F(ScriptedBattleTest, AFastBulletHitsEvenOverALongFrame) {
    for (const bool cut : {false, true}) {
        director()->setMaxLogicStep(cut ? 1.f / 60.f : 0.f);
        start(level(wave(1, 1, 0.f, "360,800")));
        ASSERT_FALSE(HasFailure());
        stepFrames(2);  // the drifter is out
        ASSERT_EQ(battle->getEnemyList().size(), 1u);
        Entity* drifter = battle->getEnemyList().front().get();
        WeaponNormalAction gun;
        const Vec2 muzzle = role->getWorldPosition() + Vec2(0, 60);
        role->setShotPos(Vec2(drifter->getWorldPosition().x, muzzle.y));
        role->setWeaponDir(Vec2(0, 1));
        gun.shotAction(role, drifter->getWorldPosition());
        for (int i = 0; i < 4; ++i) director()->mainLoop(0.25f);
        EXPECT_EQ(battle->getMonsterShot(), cut ? 1 : 0) << (cut ? "in steps" : "in one step");
        battle->removeFromParent();
        battle = nullptr;
        stepFrames(1);
        clearPools();
    }
    director()->setMaxLogicStep(1.f / 60.f);
}

}  // namespace
