// The steps the battle fixtures share: the game's battle classes in empty
// pools with a fresh config and database, a test world on a running scene,
// a player bullet to hit with, and the clean-up after a battle scene.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "app/GameGlobal.h"
#include "battle/BattlePools.h"
#include "battle/GamingScene.h"
#include "battle/TestWorld.h"
#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/entity/BulletPool.h"
#include "battle/monsters/MonsterClasses.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "engine/scene/Director.h"

namespace battletest {

// Empty pools that make the game's monsters and bullets, a fresh config
// with the tables `tables` loads and then that monster table, and a fresh
// database.
inline GameConfig* setUpBattleData(const char* monsterTable,
                                   const std::function<void(GameConfig*)>& tables = nullptr) {
    clearBattlePools();
    registerMonsterClasses();
    registerBulletClasses();
    GameConfig* config = GameConfig::getInstance();
    config->resetForTesting();
    if (tables) tables(config);
    config->loadMonstersFromText(monsterTable);
    DBHelper::getInstance()->init();
    return config;
}

// A test world on that scene, installed as the running battle's world; null
// when it cannot be made.
inline TestWorld* addWorld(engine::Scene* scene) {
    TestWorld* world = TestWorld::create();
    if (!world) return nullptr;
    scene->addChild(world);
    world->install();
    return world;
}

// The battle scene (if any) removed and gone after one frame, and the
// battle's globals forgotten.
inline void removeBattleScene(GamingScene*& battle) {
    if (battle) battle->removeFromParent();
    battle = nullptr;
    engine::Director::getInstance()->mainLoop(1.f / 60.f);
    GameGlobal::getInstance()->setGamingScene(nullptr);
    GameGlobal::getInstance()->setBattleWorld(nullptr);
    GameGlobal::getInstance()->setEnemySpeedFactor(1.f);
}

// A player bullet of that kind from the pool on that layer (not started: it
// stays put); null, with a failure, when the pool makes none.
inline BulletBase* placePlayerBullet(engine::Node* layer, BulletInfo::BulletType type, int attack, engine::Vec2 pos) {
    BulletInfo info;
    info.bulletType = type;
    info.camp = 1;
    info.attack = attack;
    info.file = "game/bullets/bulletNormal.png";
    BulletBase* b = BulletPool::getInstance()->acquireObject(info);
    EXPECT_NE(b, nullptr);
    if (!b) return nullptr;
    b->setAttNum(attack);
    b->setPosition(pos);
    layer->addChild(b, 1);
    return b;
}

}  // namespace battletest
