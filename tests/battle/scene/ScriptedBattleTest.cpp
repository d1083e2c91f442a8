// Whole battles played headless on the engine clock: a level started with
// startGame, monsters released by the scene from the monster pool, real
// bullets fired through the weapon actions, and the hits decided by the
// scene's attack passes, until the battle is won or lost.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/bullets/BulletBase.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/gameover/GameOverFactory.h"
#include "battle/monsters/MonsterBase.h"
#include "battle/role/FightRole.h"
#include "battle/role/WeaponAction.h"
#include "data/GameConfig.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A plain monster: flies at its speed, fires a normal bullet along its shot
// direction every shot interval, counts as shot when its hit points run out
// and breaks on whatever it hits.
class ScriptMonster : public MonsterBase {
public:
    static MonsterBase* create(const MonsterInfo& info) { return createAutoreleased<ScriptMonster>(info); }
    void start() override {
        initBlood(static_cast<int>(getMaxBlood()), false, Vec2());
        setisActiveCol(true);
        setDefRect(Rect(-40, -40, 80, 80));
        setActRect(Rect(-40, -40, 80, 80));
        m_shotTimer = getShotInterval();
        schedule([this](float dt) { step(dt * GameGlobal::getInstance()->getEnemySpeedFactor()); }, 0.f, "move");
    }
    void defense(Entity* attacker) override {
        attackedBy(attacker, 0);
        if (getiHP() < 1) {
            if (GamingScene* s = GameGlobal::getInstance()->getGamingScene()) s->setMonsterShot(s->getMonsterShot() + 1);
            toDestory();
        }
    }
    void attacking(Entity*) override { toDestory(); }

private:
    void step(float dt) {
        updatePos(dt);
        if (getShotInterval() <= 0) return;
        m_shotTimer -= dt;
        if (m_shotTimer > 0) return;
        m_shotTimer = getShotInterval();
        m_weapon.shotAction(this, getShotDir());
    }
    WeaponNormalAction m_weapon;
    float m_shotTimer = 0;
};

// 20 hit points each; "slow" drifts down and never shoots, "gunner" stays
// high and shoots hard every half second.
const char* kMonsters =
    "<m>"
    "<object id=\"1\" name=\"slow\" type=\"1\" level=\"1\" hp=\"20\" speed=\"0,-40\" attnum=\"1\"/>"
    "<object id=\"2\" name=\"gunner\" type=\"1\" level=\"1\" hp=\"20\" speed=\"0,-20\" attnum=\"400\""
    " shotInterval=\"0.5\"/>"
    "</m>";

std::string wave(int index, int monster, float delay, const char* pos) {
    return "<object index=\"" + std::to_string(index) + "\" monsterID=\"" + std::to_string(monster) +
           "\" nextDelay=\"" + std::to_string(delay) + "\" startPosX=\"" + pos + "\"/>";
}

std::string level(const std::string& waves) {
    return "<tollgate><object_0 mapID=\"1\" type=\"0\"></object_0>" + waves + "</tollgate>";
}

class ScriptedBattleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clearPools();
        MonsterPool::getInstance()->registerClass("Monster", &ScriptMonster::create);
        GameConfig* config = GameConfig::getInstance();
        config->resetForTesting();
        config->loadExp();
        config->loadMonstersFromText(kMonsters);
        scene = runEmptyScene();
    }
    void TearDown() override {
        if (battle) battle->removeFromParent();
        battle = nullptr;
        stepFrames(1);
        GameGlobal::getInstance()->setGamingScene(nullptr);
        clearPools();
        EngineTest::TearDown();
    }
    static void clearPools() {
        MonsterPool::getInstance()->removeAllObjects();
        MonsterPool::getInstance()->clearReleaseList();
        BulletPool::getInstance()->removeAllObjects();
        BulletPool::getInstance()->clearReleaseList();
        BonusPool::getInstance()->removeAllObjects();
    }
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
    int frames = 0, lowestHp = maxHp;
    size_t mostMonsterBullets = 0;
    while (battle->getGameState() == GameState::Playing && frames < 60 * 60) {
        mostMonsterBullets = std::max(mostMonsterBullets, battle->getMonsterBulletList().size());
        stepFrames(1);
        lowestHp = std::min(lowestHp, role->getiHP());
        ++frames;
    }
    ASSERT_EQ(battle->getGameState(), GameState::LoseDelay) << "after " << frames << " frames";
    EXPECT_LT(role->getiHP(), 1);
    EXPECT_GE(mostMonsterBullets, 1u);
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

}  // namespace
