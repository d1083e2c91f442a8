// A running battle with the real monster and bullet classes, a few monster
// definitions, and helpers to place monsters and hit them.
#pragma once

#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/effects/EffectManager.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/MonsterPool.h"
#include "battle/monsters/Monster.h"
#include "battle/monsters/MonsterClasses.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "support/TestSupport.h"

namespace monstertest {

enum TestMonsterID {
    kPlain = 1,     // 100 hp, straight down at 100/s, attack 7, normal weapon
    kWave = 2,      // wave across at 70/s
    kParked = 3,    // does not move (keeps the battle going)
    kFading = 4,    // plain, with the fade style
    kNoArmature = 5 // names an armature that does not exist
};

inline const char* kMonsterTable =
    "<m>"
    "<object id=\"1\" name=\"plain\" type=\"1\" level=\"1\" hp=\"100\" file=\"armature/monster_blob.json\" "
    "speed=\"0,-100\" accelerate=\"0,0\" attnum=\"7\" attType=\"1\" shotInterval=\"1\" mskill=\"0\"/>"
    "<object id=\"2\" name=\"wave\" type=\"2\" level=\"1\" hp=\"30\" file=\"armature/monster_wave.json\" "
    "speed=\"70,0\" accelerate=\"0,0\" attnum=\"5\" attType=\"1\" shotInterval=\"1\" mskill=\"0\"/>"
    "<object id=\"3\" name=\"parked\" type=\"1\" level=\"1\" hp=\"10\" file=\"armature/monster_blob.json\" "
    "speed=\"0,0\" accelerate=\"0,0\" attnum=\"1\" attType=\"0\" shotInterval=\"0\" mskill=\"0\"/>"
    "<object id=\"4\" name=\"fading\" type=\"1\" level=\"1\" hp=\"50\" file=\"armature/monster_dart.json\" "
    "speed=\"0,-10\" accelerate=\"0,0\" attnum=\"3\" attType=\"0\" shotInterval=\"0\" mskill=\"1\"/>"
    "<object id=\"5\" name=\"ghost\" type=\"1\" level=\"1\" hp=\"40\" file=\"armature/monster_nothing.json\" "
    "speed=\"0,-50\" accelerate=\"0,0\" attnum=\"2\" attType=\"0\" shotInterval=\"0\" mskill=\"0\"/>"
    "</m>";

class MonsterTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameConfig* config = battletest::setUpBattleData(kMonsterTable, [](GameConfig* c) { c->loadExp(); });
        GameTaskManager::getInstance()->clearGameTask();
        scene = runEmptyScene();
        battle = GamingScene::create();
        scene->addChild(battle, 1);
        // one parked monster far up keeps the battle playing
        EXPECT_TRUE(config->loadTollgateFromText(
            "<tollgate><object_0 mapID=\"1\" type=\"0\"></object_0>"
            "<object index=\"1\" monsterID=\"3\" nextDelay=\"999\" startPosX=\"360,1400\"/></tollgate>"));
        battle->startGame(1, 1);
        stepFrames(1);
        effects.clear();
        EffectManager::getInstance()->setPlayListener(
            [this](EffectType type, const engine::Vec2&, engine::Node*) { effects.push_back(type); });
    }
    void TearDown() override {
        EffectManager::getInstance()->setPlayListener(nullptr);
        battletest::removeBattleScene(battle);
        clearPools();
        EngineTest::TearDown();
    }
    static void clearPools() { battletest::clearBattlePools(); }

    // A monster of that definition from the pool, placed and started as the
    // battle's spawn step does.
    Monster* spawn(int id, engine::Vec2 pos) {
        MonsterInfo info = GameConfig::getInstance()->getMonster(id);
        auto* monster = dynamic_cast<Monster*>(MonsterPool::getInstance()->acquireObject(info));
        EXPECT_NE(monster, nullptr) << id;
        if (!monster) return nullptr;
        // counted like a monster of the level, so that its death does not end the battle
        battle->setMonsterCount(battle->getMonsterCount() + 1);
        battle->addEnemy(monster);
        monster->setPosition(pos);
        battle->getMonsterLayer()->addChild(monster, 10);
        monster->start();
        return monster;
    }
    // A player bullet of that kind on the logic layer (not started: it stays put).
    BulletBase* bullet(BulletInfo::BulletType type, int attack, engine::Vec2 pos = {}) {
        return battletest::placePlayerBullet(battle->getLogicLayer(), type, attack, pos);
    }
    // Entities of that kind in the battle's enemy list.
    size_t countEnemies(ObjType type) const {
        size_t n = 0;
        for (const auto& e : battle->getEnemyList())
            if (e && e->getMyType() == type) ++n;
        return n;
    }
    bool inRemovalList(Entity* e) const {
        for (const auto& r : battle->getRemovalList())
            if (r.get() == e) return true;
        return false;
    }

    engine::Scene* scene = nullptr;
    GamingScene* battle = nullptr;
    std::vector<EffectType> effects;
};

}  // namespace monstertest
