// The base of every monster and the boss: an entity made from a monster
// definition, taken from the monster pool and given back to it when it dies.
// It holds what every kind shares: the shooting fields and weapon, the state,
// damage with its floating number and health bar, the per-laser damage ticks,
// the slow-down fields and the drops rolled at death.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/bullets/BulletInfo.h"
#include "battle/entity/Entity.h"
#include "data/GameRecords.h"
#include "engine/base/Ref.h"

namespace engine {
class Armature;
}
class AOEEntity;
class WeaponAction;

// One value per monster; each kind uses a subset.
enum class MonsterState : int {
    None = 0,
    Appear = 1,        // set by start; the first update moves the monster on
    Move = 2,          // moving and collidable
    Captured = 3,      // a bubble has just attached: a short shake, not collidable
    CapturedMove = 4,  // moving with a bubble attached; behaves like Move
    Dead = 6,
    Guide = 7,         // stopped while a tutorial step is shown
    Slowed = 8,        // frozen, spat on or electrified; does not move
    Faded = 9,         // faded out by the fade style; moves, not collidable
};

class MonsterBase : public Entity {
public:
    // Health-bar picture of every monster.
    static constexpr const char* kBloodBarImage = "game/general/monster_bloodbar1.png";
    // Action tag of the health bar's progress.
    static constexpr int kBloodActionTag = 101;

    // Copies the definition: shot interval, attack, speed, acceleration,
    // level, can-shoot flag, bullet type, id, monster type, skill, name and
    // maximum health; the object type becomes Monster. A pooled monster
    // handed out again starts a fresh life (no drops, timers or state).
    virtual bool init(const MonsterInfo& info);
    // Fires once through the weapon along the shot direction; nothing
    // without a weapon.
    // The armature name a definition's file means ("armature/monster_blob.json"
    // gives "monster_blob").
    static std::string armatureNameOf(const std::string& file);
    virtual void shot();
    // One step of its own movement on the enemy clock (an action style that
    // takes over the movement moves the monster through it).
    virtual void moveStep(float enemyDt) { updatePos(enemyDt); }
    // Its skeleton, null for a monster drawn without one.
    virtual engine::Armature* getArmature() const { return m_armature.get(); }
    // Each kind runs its own state machine; this only stores the state.
    virtual void changeState(MonsterState state) { m_monsterState = state; }
    // Makes the weapon the kind fires; by default none.
    virtual void initAttType();

    virtual bool getCanShot() const { return m_canShot; }
    virtual void setCanShot(bool can) { m_canShot = can; }
    virtual BulletInfo::BulletType getBulletType() const { return m_bulletType; }
    virtual void setBulletType(BulletInfo::BulletType type) { m_bulletType = type; }
    virtual MonsterState getMonsterState() const { return m_monsterState; }
    virtual void setMonsterState(MonsterState state) { m_monsterState = state; }
    virtual int getMonsterID() const { return m_monsterID; }
    virtual void setMonsterID(int id) { m_monsterID = id; }
    virtual MonsterInfo::MonsterType getMonsterType() const { return m_monsterType; }
    virtual void setMonsterType(MonsterInfo::MonsterType type) { m_monsterType = type; }
    virtual MonsterInfo::MonsterSkill getMonsterSkill() const { return m_monsterSkill; }
    virtual void setMonsterSkill(MonsterInfo::MonsterSkill skill) { m_monsterSkill = skill; }
    virtual BulletSlownType getSlowndownType() const { return m_slowndownType; }
    virtual void setSlowndownType(BulletSlownType type) { m_slowndownType = type; }

    // Unit vector along which the monster fires; the battle points it at the
    // role every frame.
    virtual engine::Vec2 getShotDir() const { return m_shotDir; }
    virtual void setShotDir(const engine::Vec2& dir) { m_shotDir = dir; }
    // The drops this monster may give (the battle fills it from the wave entry).
    void addBonus(const ItemChance& bonus) { m_bonusList.push_back(bonus); }
    void addBonus(const std::vector<ItemChance>& bonuses) {
        m_bonusList.insert(m_bonusList.end(), bonuses.begin(), bonuses.end());
    }
    const std::vector<ItemChance>& getBonusList() const { return m_bonusList; }
    // Replaces the drops (an egg's own reward).
    void setBonusList(std::vector<ItemChance> bonuses) { m_bonusList = std::move(bonuses); }

    // The armature a definition's file names, loaded from the monster folder
    // when the loading scene missed it; an empty armature (logged) when there
    // is none, so that the monster still works.
    static engine::Armature* createArmatureOf(const std::string& file, int monsterID);
    // The armature's bounds in its parent's space; a square of side
    // `fallback` round the origin when it shows nothing.
    static engine::Rect getMySize(const engine::Armature* armature, float fallback = 80.f);

    // Rolls every drop entry and spreads the units that come in rings around
    // the monster: at most 2 units per bonus entity, 8 per ring, each ring
    // wider and leaving 0.1 s later; they fly to target. A hero piece the
    // level has already given is skipped (a new one is recorded when the cat
    // collects it). Nothing without a running battle.
    void generateBonus(const engine::Vec2& target);

    // The "monster_bloodbar1" bar, then as an entity does.
    void initBlood(int hp, bool show, engine::Vec2 barPos) override;
    // Shows "-damage" above the monster (damage > 0, battle running), moves the
    // hit points to [0, max] and eases the health bar there.
    void attackedBy(int damage) override;
    int attackedBy(Entity* from, int damage) override;
    // Tells the life observers of the death, forgets them, ends the life as
    // an entity does, forgets the laser ticks and goes to the pool's release
    // list. A second call in the same life does nothing.
    void toDestory() override;
    void onExit() override;

    WeaponAction* getWeaponAction() const { return m_weaponAction.get(); }
    void setWeaponAction(std::unique_ptr<WeaponAction> weapon);
    float getShotTimer() const { return m_shotTimer; }
    void setShotTimer(float seconds) { m_shotTimer = seconds; }
    float getSlowndownTime() const { return m_slowndownTime; }
    void setSlowndownTime(float seconds) { m_slowndownTime = seconds; }
    bool getSlowndownEnding() const { return m_slowndownEnding; }
    void setSlowndownEnding(bool ending) { m_slowndownEnding = ending; }
    bool isLifeEnded() const { return m_lifeEnded; }

    // One contact of a laser bullet: true when this contact deals a tick. The
    // first contact arms 0.1 s, later contacts count dt down and, at zero,
    // tick and re-arm 1.0 s. Each laser has its own timer; a laser that has
    // ended its life since (a pooled bullet fired again) starts afresh.
    bool laserContact(Entity* laser, float dt);
    size_t getLaserTimerCount() const { return m_laserTimers.size(); }
    static constexpr float kLaserFirstTick = 0.1f;
    static constexpr float kLaserTickInterval = 1.0f;

    // The frame time monsters live by: dt times the enemy speed factor.
    static float enemyDelta(float dt);

protected:
    MonsterBase();
    ~MonsterBase() override;

    // Shows the armature the definition's file names (createArmatureOf) as
    // the child at z.
    void attachArmature(const std::string& file, int z);
    // Takes the armature away, its callbacks cleared first; nothing when
    // there is none.
    void detachArmature();
    // An area effect hits a monster once: the area when this is its first
    // hit (taken), null when it has hit already or is no area.
    AOEEntity* takeAreaHit(Entity* attacker);

    engine::RefPtr<engine::Armature> m_armature;

private:
    struct LaserTimer {
        std::weak_ptr<const void> life;  // expires when that laser's life ends
        float timer = 0;
    };

    bool m_canShot = false;
    BulletInfo::BulletType m_bulletType = BulletInfo::TypeNone;
    MonsterState m_monsterState = MonsterState::None;
    int m_monsterID = 0;
    MonsterInfo::MonsterType m_monsterType = MonsterInfo::TypeNone;
    MonsterInfo::MonsterSkill m_monsterSkill = MonsterInfo::SkillNone;
    BulletSlownType m_slowndownType = BulletSlownType::None;
    engine::Vec2 m_shotDir;
    std::vector<ItemChance> m_bonusList;
    std::unique_ptr<WeaponAction> m_weaponAction;
    float m_shotTimer = 0;
    std::map<const Entity*, LaserTimer> m_laserTimers;
    float m_slowndownTime = 0;
    bool m_slowndownEnding = false;
    bool m_lifeEnded = false;
};
