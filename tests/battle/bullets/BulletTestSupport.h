// A real battle layer on the running scene, the real bullet classes in the
// pool, and small stand-ins for monsters and the role's side.
#pragma once

#include <vector>

#include "app/GameGlobal.h"
#include "battle/BattleSetup.h"
#include "battle/bullets/BulletClasses.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/Toast.h"
#include "battle/entity/BulletPool.h"
#include "battle/entity/Entity.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "support/TestSupport.h"

namespace bullettest {

// An entity of a chosen kind with a 100 x 100 def rect around its position;
// counts the hits it takes and tells its life observers when it dies.
class Target : public Entity {
public:
    static Target* create(ObjType type, engine::Vec2 pos) {
        Target* t = engine::createAutoreleased<Target>();
        t->setMyType(type);
        t->setPosition(pos);
        t->setDefRect(engine::Rect(-50, -50, 100, 100));
        t->setActRect(engine::Rect(-50, -50, 100, 100));
        t->setisActiveCol(true);
        return t;
    }
    void start() override {}
    void defense(Entity* attacker) override { ++hits; }
    void attacking(Entity*) override {}
    void toDestory() override {
        notifyLifeObserversDead();
        Entity::toDestory();
    }
    int hits = 0;
};

class BulletTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        BulletPool::getInstance()->removeAllObjects();
        BulletPool::getInstance()->clearReleaseList();
        registerBulletClasses();
        battle = battletest::addWorld(runEmptyScene());
        ASSERT_NE(battle, nullptr);
        GameGlobal::getInstance()->setEnemySpeedFactor(1.f);
        effects.clear();
        EffectManager::getInstance()->setPlayListener(
            [this](EffectType type, const engine::Vec2&, engine::Node*) { effects.push_back(type); });
        Toast::comboCount = 0;
    }
    void TearDown() override {
        EffectManager::getInstance()->setPlayListener(nullptr);
        GameGlobal::getInstance()->setBattleWorld(nullptr);
        BulletPool::getInstance()->removeAllObjects();
        BulletPool::getInstance()->clearReleaseList();
        EngineTest::TearDown();
    }

    // A bullet of that kind, placed at pos on the logic layer and started.
    template <class T = BulletBase>
    T* fire(BulletInfo::BulletType type, int camp, engine::Vec2 pos, engine::Vec2 speed = {}, int attack = 10) {
        BulletInfo info;
        info.bulletType = type;
        info.camp = camp;
        info.attack = attack;
        info.speed = speed;
        info.file = "game/bullets/bulletNormal.png";
        BulletBase* b = BulletPool::getInstance()->acquireObject(info);
        EXPECT_NE(b, nullptr);
        b->setPosition(pos);
        battle->getLogicLayer()->addChild(b, 1);
        if (camp == 2 || camp == 3)
            battle->addMonsterBullet(b);
        else
            battle->addPlayerBullet(b);
        b->start();
        return dynamic_cast<T*>(b);
    }
    Target* addTarget(ObjType type, engine::Vec2 pos) {
        Target* t = Target::create(type, pos);
        battle->getMonsterLayer()->addChild(t);
        battle->addEnemy(t);
        return t;
    }
    bool removed(Entity* e) const {
        for (const auto& r : battle->getRemovalList())
            if (r.get() == e) return true;
        return false;
    }

    battletest::TestWorld* battle = nullptr;
    std::vector<EffectType> effects;
};

}  // namespace bullettest
