// A test battle world on the running scene for the bonus objects: the role,
// shields, drops and area effects, with a plain attacker to throw at them.
#pragma once

#include <string>

#include "app/GameGlobal.h"
#include "battle/BattleSetup.h"
#include "battle/entity/BonusPool.h"
#include "battle/entity/Entity.h"
#include "battle/role/FightRole.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "support/TestSupport.h"

namespace bonustest {

// Something that hits: a square of 20 points with an attack number, of any
// object type; it counts the hits it lands.
class Striker : public Entity {
public:
    static Striker* create(ObjType type, int attack) {
        Striker* s = engine::createAutoreleased<Striker>();
        s->setMyType(type);
        s->setAttNum(attack);
        s->setisActiveCol(true);
        s->setActRect(engine::Rect(-10, -10, 20, 20));
        s->setDefRect(engine::Rect(-10, -10, 20, 20));
        return s;
    }
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override { ++hits; }
    int hits = 0;
};

class BonusWorldTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        BonusPool::getInstance()->removeAllObjects();
        GameConfig::getInstance()->resetForTesting();
        DBHelper::getInstance()->init();
        GameTaskManager::getInstance()->clearGameTask();
        scene = runEmptyScene();
        world = battletest::addWorld(scene);
        ASSERT_NE(world, nullptr);
    }
    void TearDown() override {
        GameGlobal::getInstance()->setBattleWorld(nullptr);
        BonusPool::getInstance()->removeAllObjects();
        EngineTest::TearDown();
    }

    // A started role of that many hit points at (360, 120) on the logic
    // layer, known to the world as its role and on the role side.
    FightRole* makeRole(int maxBlood = 100) {
        RoleInfo info;
        info.maxBlood = maxBlood;
        FightRole* role = FightRole::create(info);
        EXPECT_NE(role, nullptr);
        if (!role) return nullptr;
        role->setPosition(engine::Vec2(360, 120));
        world->getLogicLayer()->addChild(role, 10);
        world->role = role;
        world->addRoleSide(role);
        role->start();
        return role;
    }
    // A striker placed at a world point on the logic layer.
    Striker* strike(ObjType type, int attack, engine::Vec2 at) {
        Striker* s = Striker::create(type, attack);
        s->setPosition(at);
        world->getLogicLayer()->addChild(s, 1);
        return s;
    }

    engine::Scene* scene = nullptr;
    battletest::TestWorld* world = nullptr;
};

}  // namespace bonustest
