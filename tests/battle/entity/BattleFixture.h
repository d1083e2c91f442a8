// Test doubles for entity tests: a concrete entity that records its hits, and pooled bullet and plain
// monster classes counted as they are made (the other monster kinds are the game's own classes).
#pragma once

#include <string>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/bullets/BulletBase.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/Entity.h"
#include "battle/entity/MonsterPool.h"
#include "battle/monsters/MonsterBase.h"
#include "battle/monsters/MonsterClasses.h"
#include "battle/TestWorld.h"
#include "support/TestSupport.h"

namespace battletest {

class Dummy : public Entity {
public:
    static Dummy* create() { return engine::createAutoreleased<Dummy>(); }
    void start() override {}
    void defense(Entity* attacker) override { calls.push_back("defense"); }
    void attacking(Entity* target) override { calls.push_back("attacking"); }
    std::vector<std::string> calls;
};

struct Counters {
    static inline int bullets = 0;
    static inline int monsters = 0;
    static inline int bulletsFreed = 0;
};

class FakeBullet : public BulletBase {
public:
    FakeBullet() { ++Counters::bullets; }
    ~FakeBullet() override { ++Counters::bulletsFreed; }
    static BulletBase* create(const BulletInfo& info) { return engine::createAutoreleased<FakeBullet>(info); }
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
    void bulletUpdate(float) override {}
};

class FakeMonster : public MonsterBase {
public:
    FakeMonster() { ++Counters::monsters; }
    static MonsterBase* create(const MonsterInfo& info) { return engine::createAutoreleased<FakeMonster>(info); }
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
};

// A fresh engine, fake classes in the pools, empty pools before and after.
class PoolTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clearPools();
        Counters::bullets = Counters::monsters = Counters::bulletsFreed = 0;
        for (const char* name : {"RoleBulletNormal", "MonsterBulletNormal", "PlayerBulletLaser", "MonsterBulletLaser",
                                 "PlayerBulletBomb", "MonsterBulletBomb", "PlayerBulletIce", "RoleBulletTorpedo",
                                 "RoleBulletElectromagnetic", "PetBulletElectromagnetic"})
            BulletPool::getInstance()->registerClass(name, &FakeBullet::create);
        // the game's own monster classes; only the plain monster is a counted
        // fake, so that the chunks the pool makes can be counted
        registerMonsterClasses();
        MonsterPool::getInstance()->registerClass("Monster", &FakeMonster::create);
    }
    void TearDown() override {
        GameGlobal::getInstance()->setBattleWorld(nullptr);
        clearPools();
        EngineTest::TearDown();
    }
    static void clearPools() {
        BulletPool::getInstance()->removeAllObjects();
        BulletPool::getInstance()->clearReleaseList();
        MonsterPool::getInstance()->removeAllObjects();
        MonsterPool::getInstance()->clearReleaseList();
        BonusPool::getInstance()->removeAllObjects();
    }
};

}  // namespace battletest
