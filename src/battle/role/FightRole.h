// The player's cat in its turret: an entity of type Role at the bottom of the
// battle. It takes damage from monsters and monster bullets, collects
// bonuses, and tells the battle about hits, death and magazine changes
// through two delegate interfaces.
//
// This holds what the battle scene relies on (creation, the delegates, hit
// points, collected items, the trigger); aiming, weapons and the weapon ring
// are added with the role's own behaviour.
#pragma once

#include <set>
#include <vector>

#include "battle/entity/Entity.h"
#include "data/GameRecords.h"

class RoleDeadDelegate {
public:
    virtual ~RoleDeadDelegate() = default;
    virtual void roleDead() = 0;
    virtual void roleHitted(int hp, int maxHp) = 0;
};

class WeaponChangeDelegate {
public:
    virtual ~WeaponChangeDelegate() = default;
    virtual void weaponChanged(int bullets, int capacity) = 0;
};

struct RoleInfo {
    int maxBlood = 0;
    int level = 0;
    RoleFileInfo roleFile;
    float aimMinAngle = -60.f;
    float aimMaxAngle = 60.f;
};

class FightRole : public Entity {
public:
    static FightRole* create(const RoleInfo& info);
    // Type Role, full hit points (no bar), the info kept.
    virtual bool init(const RoleInfo& info);

    // Attack tests on, def rect (-50, -80, 100, 160).
    void start() override;
    // A bonus is collected (item type 2 heals by its count); anything else
    // that is not a bomb bullet hurts by its att num. Unless a "shield"
    // child protects the role, the dead delegates then hear roleHitted and,
    // at hp < 1, roleDead.
    void defense(Entity* attacker) override;
    void attacking(Entity*) override {}

    // Always 80 x 80.
    engine::Size getRoleSize() const { return engine::Size(80, 80); }
    const RoleInfo& getRoleInfo() const { return m_info; }

    virtual bool getShotAble() const { return m_shotAble; }
    virtual void setShotAble(bool able) { m_shotAble = able; }
    virtual engine::Vec2 getShotPos() const { return m_shotPos; }
    virtual void setShotPos(const engine::Vec2& pos) { m_shotPos = pos; }
    // Unit vector of the aim; the weapon actions fire along it.
    virtual engine::Vec2 getWeaponDir() const { return m_weaponDir; }
    virtual void setWeaponDir(const engine::Vec2& dir) { m_weaponDir = dir; }
    // The armed weapon's weapon type (type 6 fires with the gatling sound);
    // 0 when none.
    int getCurrentWeaponType() const { return m_currentWeaponType; }
    void setCurrentWeaponType(int type) { m_currentWeaponType = type; }

    // Bonuses picked up this battle, one entry per item id.
    const std::vector<ItemChance>& getCollectedItems() const { return m_collectedItems; }

    // Delegates are not owned; a delegate removes itself before it goes.
    void addRoleDelegate(RoleDeadDelegate* delegate);
    void removeRoleDelegate(RoleDeadDelegate* delegate);
    void addWeaponDelegate(WeaponChangeDelegate* delegate);
    void removeWeaponDelegate(WeaponChangeDelegate* delegate);
    void notifyWeaponChange(int bullets, int capacity);

    // Arms the carried weapon of that sid (with refill, a reload starts unless
    // it is full or reloading). Without carried weapons nothing happens.
    virtual void initWeaponAction(int sid, bool refill);
    // The armed weapon's sid (bullets carry it as their weapon id); 0 when none.
    virtual int getCurrentWeaponSid() const { return m_currentWeaponSid; }
    virtual void setCurrentWeaponSid(int sid) { m_currentWeaponSid = sid; }

private:
    void notifyHit();

    RoleInfo m_info;
    bool m_shotAble = false;
    engine::Vec2 m_shotPos;
    engine::Vec2 m_weaponDir{0, 1};
    int m_currentWeaponType = 0;
    int m_currentWeaponSid = 0;
    std::vector<ItemChance> m_collectedItems;
    std::vector<RoleDeadDelegate*> m_deadDelegates;
    std::vector<WeaponChangeDelegate*> m_weaponDelegates;
};
