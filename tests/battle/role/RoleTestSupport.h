// A real battle layer on the running scene, the real bullet classes, and
// weapons made to measure for the role's tests.
#pragma once

#include <memory>

#include "app/GameGlobal.h"
#include "battle/BattleSetup.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/entity/BulletPool.h"
#include "battle/role/FightRole.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "data/WeaponData.h"
#include "data/XMLData.h"
#include "support/TestSupport.h"

namespace roletest {

inline std::unique_ptr<WeaponData> makeWeapon(int sid, int bulletType, float atkSpeed, int bullets, int refire = 0,
                                              float reload = 1.f) {
    auto w = std::make_unique<WeaponData>();
    w->setSid(sid);
    w->setBulletType(bulletType);
    w->setAtkSpeed(atkSpeed);
    w->setBulletNum(bullets);
    w->setRefire(refire);
    w->setReloadTime(reload);
    w->setAtkPower(20);
    w->setType(1);
    w->setStyle("weapon_1");
    return w;
}

class RoleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        BulletPool::getInstance()->removeAllObjects();
        BulletPool::getInstance()->clearReleaseList();
        registerBulletClasses();
        GameTaskManager::getInstance()->clearGameTask();
        // the weapon table, each weapon at level 1 at least
        XMLData::getInstance()->LoadWeaponDataMap();
        GameConfig::getInstance()->addAllWeapon();
        for (int sid : {1, 2})
            if (WeaponData* w = GameConfig::getInstance()->getWeaponDataBySid(sid)) w->upLv(1);
        scene = runEmptyScene();
        battle = battletest::addWorld(scene);
        ASSERT_NE(battle, nullptr);
    }
    void TearDown() override {
        GameGlobal::getInstance()->setBattleWorld(nullptr);
        BulletPool::getInstance()->removeAllObjects();
        BulletPool::getInstance()->clearReleaseList();
        EngineTest::TearDown();
    }

    // A role at (360, 120) on the logic layer, not started (tests drive its
    // firing cycle by hand).
    FightRole* makeRole(int maxBlood = 100, RoleInfo info = RoleInfo{}) {
        info.maxBlood = maxBlood;
        FightRole* role = FightRole::create(info);
        EXPECT_NE(role, nullptr);
        role->setPosition(engine::Vec2(360, 120));
        battle->getLogicLayer()->addChild(role, 10);
        return role;
    }

    size_t playerBullets() const { return battle->getPlayerBulletList().size(); }

    engine::Scene* scene = nullptr;
    battletest::TestWorld* battle = nullptr;
};

}  // namespace roletest
