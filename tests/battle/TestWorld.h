// A small battle world for tests: the four layers as plain layers, the
// battle's lists, and a record of every report, without a battle scene.
// Entities built in a test reach it exactly as they reach a real battle
// (BattleWorld::current()); it installs itself in GameGlobal on install()
// and leaves it when it is destroyed.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/BattleWorld.h"
#include "battle/effects/SkillChargeReceiver.h"
#include "battle/entity/Entity.h"
#include "battle/role/FightRole.h"
#include "engine/scene/Scene.h"

namespace battletest {

// Stands in for the battle by writing down what entities ask of it: each call stores its arguments
// in a public field or returns one, and the test sets those fields beforehand or reads them
// afterwards. It simulates nothing, so no entity is moved, hit or taken off a list by the world
// itself. The order is create, which builds the layers through init, then install, and only then
// the entities that look for the current world. Records pile up for the world's whole life unless
// the test clears them.
class TestWorld : public engine::Layer, public BattleWorld {
public:
    struct TaskReport {
        int taskID;
        std::vector<int> args;
    };

    static TestWorld* create() {
        // A failed init comes out as null just as a failed allocation does, and addWorld hands
        // that null on, so callers check once.
        auto* world = engine::createAutoreleased<TestWorld>();
        return world && world->init() ? world : nullptr;
    }

    bool init() override {
        if (!engine::Layer::init()) return false;
        // Pairs each layer field with its name and z order, so one loop can both fill the field
        // and add the child.
        struct Spec {
            engine::RefPtr<engine::Node>* member;
            const char* name;
            int z;
        };
        // The z orders put the alert layer lowest (4), the monsters just over it (5), then the
        // logic layer (10) and the effects on top (11).
        const Spec layers[] = {{&alertLayer, "gameAlertLayer", 4},
                               {&monsterLayer, "monsterLayer", 5},
                               {&logicLayer, "gamelogicLayer", 10},
                               {&effectLayer, "gameEffectLayer", 11}};
        for (const Spec& spec : layers) {
            engine::Layer* layer = engine::Layer::create();
            *spec.member = layer;
            addChild(layer, spec.z, spec.name);
        }
        return true;
    }

    // Makes this the running battle's world.
    TestWorld* install() {
        GameGlobal::getInstance()->setBattleWorld(this);
        return this;
    }
    ~TestWorld() override {
        // Clears the global only while it still points here. If a newer world was installed before
        // this one is destroyed, an unconditional reset would leave that newer battle without a
        // world.
        if (GameGlobal::getInstance()->getBattleWorld() == this) GameGlobal::getInstance()->setBattleWorld(nullptr);
    }

    // --- layers ---
    engine::Node* getLogicLayer() const override { return logicLayer.get(); }
    engine::Node* getMonsterLayer() const override { return monsterLayer.get(); }
    engine::Node* getEffectLayer() const override { return effectLayer.get(); }
    engine::Node* getAlertLayer() const override { return alertLayer.get(); }
    void addOverlay(engine::Node* layer, int zOrder) override {
        if (layer) addChild(layer, zOrder);
    }

    // --- lists ---
    void addRoleSide(Entity* e) override { add(roleSide, e); }
    void addPet(Entity* e) override { add(pets, e); }
    void addEnemy(Entity* e) override { add(enemies, e); }
    void addBubble(Entity* e) override { add(bubbles, e); }
    void addPlayerBullet(Entity* e) override { add(playerBullets, e); }
    void addMonsterBullet(Entity* e) override { add(monsterBullets, e); }
    void addBonus(Entity* e) override { add(bonuses, e); }
    // Only records the request. The entity also stays in enemies, bonuses or whichever list it was
    // in, and asking twice gives two entries.
    void addToRemovalList(Entity* e) override { add(removal, e); }
    const EntityList& getEnemyList() const override { return enemies; }
    const EntityList& getBubbleList() const override { return bubbles; }
    const EntityList& getMonsterBulletList() const override { return monsterBullets; }
    const EntityList& getBonusList() const override { return bonuses; }
    const EntityList& getPlayerBulletList() const { return playerBullets; }
    const EntityList& getRoleSideList() const { return roleSide; }
    const EntityList& getPetList() const { return pets; }
    const EntityList& getRemovalList() const { return removal; }
    // Compares addresses and means "removal was requested". It stays true until the test clears
    // the removal list.
    bool isRemoved(const Entity* e) const {
        return std::any_of(removal.begin(), removal.end(), [e](const auto& r) { return r.get() == e; });
    }
    // Searches the enemies list alone, whatever type is asked for, and leaves out the centre
    // itself. The distance runs between world positions and must be strictly less than the radius:
    // with radius 100, an enemy 99 away is found and one exactly 100 away is not. A null centre
    // finds nothing.
    std::vector<Entity*> findEntityArea(Entity* centre, float radius, ObjType type) const override {
        std::vector<Entity*> found;
        if (!centre) return found;
        const engine::Vec2 c = centre->getWorldPosition();
        for (const auto& e : enemies)
            if (e && e.get() != centre && e->getMyType() == type && e->getWorldPosition().distance(c) < radius)
                found.push_back(e.get());
        return found;
    }
    // Unlike the entity lists, this keeps plain pointers and does not skip null.
    void loseTarget(Entity* e) override { lostTargets.push_back(e); }

    // --- the role ---
    FightRole* getRole() const override { return role.get(); }
    // Once a test sets a role, its position wins and rolePosition is ignored.
    engine::Vec2 getRoleWorldPosition() const override {
        return role ? role->getWorldPosition() : rolePosition;
    }
    SkillChargeReceiver* getItemManager() const override { return itemManager; }

    // --- effects and reports ---
    void runScreenShake() override { ++screenShakes; }
    // Copies the arguments, so the caller's array may go away after the call. A null array gives
    // an empty list whatever the count says.
    void reportTask(int taskID, const int* args, int count) override {
        tasks.push_back(TaskReport{taskID, args ? std::vector<int>(args, args + count) : std::vector<int>{}});
    }
    // Adds up the counts it is given: reports of 2 and then 3 leave 5.
    void reportMonsterKilled(int count) override { monstersKilled += count; }
    void countMonsterShot() override { ++monstersShot; }
    // Keeps one entry per type, the latest replacing the earlier one, while gameOverReports below
    // keeps each call in order.
    void addGameOverInfo(GameOverDelegate::GameOverInfo info) override { gameOverInfos[info.type] = info; }
    void gameWillOverCB(GameOverDelegate::GameOverType type, int delta) override {
        gameOverReports.emplace_back(type, delta);
    }
    int tasksReported(int taskID) const {
        return static_cast<int>(
            std::count_if(tasks.begin(), tasks.end(), [taskID](const TaskReport& r) { return r.taskID == taskID; }));
    }

    // --- state ---
    GameState getGameState() const override { return state; }
    // Records the change in states as well, which pauseGameLogic does not, so states lists only
    // the changes made through here.
    void changeState(GameState s) override {
        state = s;
        states.push_back(s);
    }
    void pauseGameLogic(GameState s) override {
        state = s;
        paused = true;
    }
    // Lifts the pause flag only. The state given to pauseGameLogic stays until somebody changes
    // it.
    void resumeGameLogic() override { paused = false; }
    SkillInfo::SkillType getBuySkillType() const override { return buySkillType; }
    void setBuySkillType(SkillInfo::SkillType type) override { buySkillType = type; }
    int getStarID() const override { return starID; }
    int getTollgateIndex() const override { return tollgateIndex; }
    // The world never runs onEnd itself: a test ends the guide by calling guideEnd. A second guide
    // replaces the stored callback, and without a guideLayer function the caller gets null.
    engine::Node* createFightGuide(std::function<void()> onEnd) override {
        guideEnd = std::move(onEnd);
        return guideLayer ? guideLayer() : nullptr;
    }
    // Nothing is scheduled and the delay is dropped; only the name is kept.
    void runDelayGuide(float delay, const std::string& name) override { delayedGuides.push_back(name); }

    std::mt19937& getRandomEngine() override { return random; }

    // What a test sets and reads.
    engine::RefPtr<engine::Node> alertLayer, monsterLayer, logicLayer, effectLayer;
    EntityList roleSide, pets, enemies, bubbles, playerBullets, monsterBullets, bonuses, removal;
    engine::RefPtr<FightRole> role;
    engine::Vec2 rolePosition{360.f, 100.f};
    // A plain pointer that keeps nothing alive, so the test's receiver must outlive its use
    // through this world.
    SkillChargeReceiver* itemManager = nullptr;
    std::vector<Entity*> lostTargets;
    std::vector<TaskReport> tasks;
    std::map<GameOverDelegate::GameOverType, GameOverDelegate::GameOverInfo> gameOverInfos;
    std::vector<std::pair<GameOverDelegate::GameOverType, int>> gameOverReports;
    std::vector<GameState> states;
    std::vector<std::string> delayedGuides;
    std::function<engine::Node*()> guideLayer;
    std::function<void()> guideEnd;
    GameState state = GameState::Playing;
    SkillInfo::SkillType buySkillType = SkillInfo::SkillNone;
    bool paused = false;
    int starID = 1;
    int tollgateIndex = 1;
    int screenShakes = 0;
    int monstersKilled = 0;
    int monstersShot = 0;
    // The fixed seed gives each new world the same sequence of raw numbers, so a test that draws
    // from it can be repeated.
    std::mt19937 random{7u};

private:
    // Null is skipped, but duplicates are not looked for, so an entity added twice is listed
    // twice.
    static void add(EntityList& list, Entity* e) {
        if (e) list.emplace_back(e);
    }
};

}  // namespace battletest
