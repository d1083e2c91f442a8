// A running battle layer for the effect tests, with a bubble class in the
// monster pool, the bubble definition in the catalogue and an item manager
// that records the charges it is given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/BattleSetup.h"
#include "battle/GamingScene.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/SkillChargeReceiver.h"
#include "battle/effects/Toast.h"
#include "battle/entity/MonsterPool.h"
#include "battle/monsters/MonsterBase.h"
#include "data/GameConfig.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace effecttest {

// Stands still; the burst alone moves it.
class StillBubble : public MonsterBase {
public:
    static MonsterBase* create(const MonsterInfo& info) { return engine::createAutoreleased<StillBubble>(info); }
    void start() override { setisActiveCol(true); }
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
};

// An entity of a chosen type (a boss, a monster) to play armed effects on.
class Target : public Entity {
public:
    static Target* create(ObjType type) {
        Target* t = engine::createAutoreleased<Target>();
        t->setMyType(type);
        return t;
    }
    void start() override {}
    void defense(Entity*) override {}
    void attacking(Entity*) override {}
};

class RecordingItems : public engine::Node, public SkillChargeReceiver {
public:
    static RecordingItems* create() { return engine::createAutoreleased<RecordingItems>(); }
    void useItemByID(SkillInfo::SkillType type, int delta) override { charges.emplace_back(type, delta); }
    std::vector<std::pair<SkillInfo::SkillType, int>> charges;
};

class EffectTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clearPools();
        MonsterPool::getInstance()->registerClass("MonsterBubble", &StillBubble::create);
        GameConfig* config = GameConfig::getInstance();
        config->resetForTesting();
        config->loadMonstersFromText(
            "<m><object id=\"53\" name=\"bubble\" type=\"4\" level=\"1\" hp=\"8\" speed=\"0,-35\" attnum=\"3\"/></m>");
        Toast::comboCount = 0;
        scene = runEmptyScene();
        parent = engine::Node::create();
        scene->addChild(parent);
    }
    void TearDown() override {
        battletest::removeBattleScene(battle);
        clearPools();
        Toast::comboCount = 0;
        EngineTest::TearDown();
    }
    static void clearPools() {
        MonsterPool::getInstance()->removeAllObjects();
        MonsterPool::getInstance()->clearReleaseList();
    }
    GamingScene* makeBattle() {
        battle = GamingScene::create();
        scene->addChild(battle, 1);
        return battle;
    }
    // Runs whole frames until at least `seconds` have passed.
    void runFor(float seconds) { stepFrames(static_cast<int>(seconds * 60.f) + 1); }

    static std::vector<engine::Node*> childrenNamed(engine::Node* node, const std::string& name) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : node->getChildren())
            if (child->getName() == name) found.push_back(child);
        return found;
    }

    EffectManager* effects() const { return EffectManager::getInstance(); }

    engine::Scene* scene = nullptr;
    engine::Node* parent = nullptr;
    GamingScene* battle = nullptr;
};

}  // namespace effecttest
