// What a battle object may ask of the battle it lives in.
//
// Every entity, bullet, weapon action, effect and skill of the battle goes
// through this one door; none of them includes the battle scene. The battle
// layer (GamingScene) implements it for a real fight, and tests implement it
// with a small world of plain layers and lists, so that an entity can be
// built and exercised without a whole scene.
//
// The running battle is found with BattleWorld::current(): the world that
// GameGlobal holds while a battle runs, null outside one. Every caller checks
// for null, so an object that outlives its battle (a bullet finishing its
// flight during the game-over layer, say) does nothing instead of crashing.
//
// Every operation has the answer of a world in which nothing runs (no layer,
// empty lists, reports that go nowhere), so a world implements what it has
// and a test world only what its test needs.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/GameGlobal.h"
#include "app/GameState.h"
#include "battle/entity/ObjType.h"
#include "battle/gameover/GameOverDelegate.h"
#include "data/GameRecords.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}
class Entity;
class FightRole;
class SkillChargeReceiver;

// The failing conditions of the level (a time limit, hostages) reach the
// battle through its GameOverDelegate side.
class BattleWorld : public GameOverDelegate {
public:
    using EntityList = std::vector<engine::RefPtr<Entity>>;

    virtual ~BattleWorld() = default;

    // The running battle's world, null when no battle runs.
    static BattleWorld* current() { return GameGlobal::getInstance()->getBattleWorld(); }

    // --- layers (null before the battle is built) ---
    // The role, the pet, bullets, bonuses and area effects (z 10).
    virtual engine::Node* getLogicLayer() const { return nullptr; }
    // Monsters and the boss (z 5).
    virtual engine::Node* getMonsterLayer() const { return nullptr; }
    // Damage numbers, the combo, explosions and the other short effects (z 11).
    virtual engine::Node* getEffectLayer() const { return nullptr; }
    // Warnings and the countdown (z 4).
    virtual engine::Node* getAlertLayer() const { return nullptr; }
    // Adds a layer above the whole battle: the tutorial steps, the offer of
    // a skill, the game-over layers.
    virtual void addOverlay(engine::Node* layer, int zOrder) {}

    // --- lists; the world keeps a reference while an entity is listed ---
    virtual void addRoleSide(Entity* entity) {}         // the role and its shields
    virtual void addPet(Entity* entity) {}              // the fighting pet
    virtual void addEnemy(Entity* entity) {}            // monsters, the boss, collisions, area effects
    virtual void addBubble(Entity* entity) {}           // bubbles
    virtual void addPlayerBullet(Entity* entity) {}     // bullets of the role and the pet, area effects
    virtual void addMonsterBullet(Entity* entity) {}    // bullets of monsters and the boss, area effects
    virtual void addBonus(Entity* entity) {}            // dropped bonuses
    // Queues a destroyed entity for this frame's removal step; listed
    // entities never leave their lists any other way, so no list shrinks
    // while it is walked.
    virtual void addToRemovalList(Entity* entity) {}
    virtual const EntityList& getEnemyList() const { return noEntities(); }
    virtual const EntityList& getBubbleList() const { return noEntities(); }
    virtual const EntityList& getMonsterBulletList() const { return noEntities(); }
    virtual const EntityList& getBonusList() const { return noEntities(); }
    // The enemies of that type, other than centre, strictly nearer than
    // radius to it, in list order.
    virtual std::vector<Entity*> findEntityArea(Entity* centre, float radius, ObjType type) const { return {}; }
    // Every pet drops that entity as its target (it is about to go).
    virtual void loseTarget(Entity* entity) {}

    // --- the role ---
    // The player's cat, null before it is built and after it died.
    virtual FightRole* getRole() const { return nullptr; }
    // Where the cat stands, in world coordinates (the bottom centre when
    // there is no cat).
    virtual engine::Vec2 getRoleWorldPosition() const { return engine::Vec2(360.f, 0.f); }
    // The battle's item manager (skills), null when it has none.
    virtual SkillChargeReceiver* getItemManager() const { return nullptr; }

    // --- effects ---
    // Shakes the battle for half a second; shakes that overlap do not add up.
    virtual void runScreenShake() {}

    // --- reports ---
    // A task-relevant event for the level's tasks: the task kind and its
    // arguments (a monster or weapon id, a count).
    virtual void reportTask(int taskID, const int* args, int count) {}
    // Monsters killed, for the achievements.
    virtual void reportMonsterKilled(int count) {}
    // One more monster shot down (the star rating counts them).
    virtual void countMonsterShot() {}
    // A failing condition of the level, registered once by its task; the
    // battle is lost when its progress (gameWillOverCB) reaches the limit.
    virtual void addGameOverInfo(GameOverDelegate::GameOverInfo info) {}

    // --- state ---
    virtual GameState getGameState() const { return GameState::Ready; }
    virtual void changeState(GameState state) {}
    // The skill offered for fish in the SkillOffer state (none by default).
    virtual SkillInfo::SkillType getBuySkillType() const { return SkillInfo::SkillNone; }
    virtual void setBuySkillType(SkillInfo::SkillType type) {}
    virtual void pauseGameLogic(GameState state) {}
    virtual void resumeGameLogic() {}
    virtual int getStarID() const { return 0; }
    virtual int getTollgateIndex() const { return 0; }
    // The tutorial step a guided monster waits for; null when there is none.
    // onEnd runs once the player has finished the step.
    virtual engine::Node* createFightGuide(std::function<void()> onEnd) { return nullptr; }
    // A tutorial step shown after a delay.
    virtual void runDelayGuide(float delay, const std::string& name) {}

    // --- time and chance ---
    // The battle's seeded random engine (the engine's shared one).
    virtual std::mt19937& getRandomEngine();
    // Enemy timers and movement run on the frame time times this factor
    // (0.3 while the freeze skill runs).
    virtual float getEnemySpeedFactor() const { return GameGlobal::getInstance()->getEnemySpeedFactor(); }
    float enemyDelta(float dt) const { return dt * getEnemySpeedFactor(); }
    // The gameWillOverCB of a world without failing conditions.
    void gameWillOverCB(GameOverDelegate::GameOverType type, int delta) override {}

private:
    static const EntityList& noEntities();
};
