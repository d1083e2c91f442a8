// The player's cat in its turret: an entity of type Role at the bottom of the
// battle. While the trigger is held it turns towards the aimed point within
// its arc and fires its current weapon at the weapon's rate; it carries up to
// three weapons, each with its own magazine refilled by a timed reload that
// the weapon ring counts. It takes damage from monsters and monster bullets,
// collects bonuses, and tells the battle about hits, death and magazine
// changes through two delegate interfaces.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/entity/Entity.h"
#include "battle/role/WeaponAction.h"
#include "data/GameRecords.h"
#include "data/WeaponData.h"
#include "engine/base/Ref.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

class RoleArmature;
class WeaponAction;

// Who listens to the role; a listener leaves alone what it does not need.
class RoleDeadDelegate {
public:
    virtual ~RoleDeadDelegate() = default;
    virtual void roleDead() {}
    virtual void roleHitted(int hp, int maxHp) {}
};

class WeaponChangeDelegate {
public:
    virtual ~WeaponChangeDelegate() = default;
    virtual void weaponChanged(int bullets, int capacity) {}
};

struct RoleInfo {
    int maxBlood = 0;
    int level = 0;
    RoleFileInfo roleFile;
    float aimMinAngle = -60.f;
    float aimMaxAngle = 60.f;
};

enum class RoleEffect : int { Shield = 1, HitFlash = 2 };

// What the role asks of its weapon ring: the ring shows the magazines,
// counts a reload and calls the role's reloadCB when it is done. A role
// without a ring (tests, a battle layout without the panel) reloads at once.
class WeaponRing {
public:
    virtual ~WeaponRing() = default;
    virtual void updateBullet(int sid, int bullets) {}
    virtual void reloadBullet(int sid, int bullets) {}
    // Whether the ring is reloading that weapon (the role holds its fire).
    virtual bool isExchangeWeapon(int sid) const { return false; }
    // Expires when the ring is destroyed.
    virtual std::weak_ptr<const void> getLifeHandle() const { return {}; }
};

class FightRole : public Entity, public WeaponShooter {
public:
    static FightRole* create(const RoleInfo& info);
    // Type Role, full hit points (no bar), the cat's armature in its middle
    // pose (a role whose armature is not loaded draws a placeholder picture).
    virtual bool init(const RoleInfo& info);

    // Attack tests on, def rect (-50, -80, 100, 160), the firing cycle runs
    // every frame.
    void start() override;
    // Bonuses are collected, shield or not (item type 2 heals by its count,
    // the others are credited to the player at once and listed), an area
    // effect hurts once, a bomb shell not at all, anything else by its att
    // num with a red flash and a shake. Unless a "shield" child keeps the
    // hit out, the dead delegates then hear roleHitted and, at hp < 1,
    // roleDead.
    void defense(Entity* attacker) override;
    void attacking(Entity*) override {}
    int attackedBy(Entity* from, int damage) override;
    // The base rule; below a fifth of the hit points the warning sound loops.
    void attackedBy(int damage) override;
    void toDestory() override;

    // Always 80 x 80.
    engine::Size getRoleSize() const { return engine::Size(80, 80); }
    const RoleInfo& getRoleInfo() const { return m_info; }

    // Unit vector of the aim; the weapon actions fire along it.
    engine::Vec2 getWeaponDir() const override { return m_weaponDir; }
    virtual void setWeaponDir(const engine::Vec2& dir) { m_weaponDir = dir; }
    // The muzzle in world space.
    engine::Vec2 getShotPos() const override { return m_shotPos; }
    virtual void setShotPos(const engine::Vec2& pos) { m_shotPos = pos; }
    // Degrees, 0 straight up, clockwise positive.
    virtual float getshotAngle() const { return m_shotAngle; }
    virtual void setshotAngle(float degrees) { m_shotAngle = degrees; }
    // The trigger is held and the aim is inside the arc.
    virtual bool getShotAble() const { return m_shotAble; }
    virtual void setShotAble(bool able) { m_shotAble = able; }
    // Seconds to the next firing cycle.
    virtual float getShotTime() const { return m_shotTime; }
    virtual void setShotTime(float seconds) { m_shotTime = seconds; }
    // Seconds before the next shot takes a bullet from the magazine.
    virtual float getShotTime2() const { return m_shotTime2; }
    virtual void setShotTime2(float seconds) { m_shotTime2 = seconds; }
    virtual bool getHasShot() const { return m_hasShot; }
    virtual void setHasShot(bool hasShot) { m_hasShot = hasShot; }

    // The armed weapon's weapon type (type 6 fires with the gatling sound);
    // 0 when none.
    int getCurrentWeaponType() const override { return m_currentWeaponType; }
    void setCurrentWeaponType(int type) { m_currentWeaponType = type; }
    // The armed weapon's sid (bullets carry it as their weapon id); 0 when none.
    int getCurrentWeaponSid() const override { return m_currentWeaponSid; }
    virtual void setCurrentWeaponSid(int sid) { m_currentWeaponSid = sid; }
    // The role's copy of the current weapon, null when none is armed.
    const WeaponData* getCurrentWeapon() const { return m_currentWeapon; }
    // Bullets left in the current weapon's magazine (0 when none).
    int getCurrentWeaponBullets() const;
    int getMagazine(int sid) const;
    bool isReloading(int sid) const;
    WeaponAction* getWeaponAction() const { return m_weaponAction.get(); }
    engine::Sprite* getWeaponNode() const { return m_weaponNode.get(); }
    // The aiming pose shown now (1-based).
    int getPoseIndex() const { return m_pose; }
    RoleArmature* getArmature() const { return m_armature.get(); }

    // Carries the weapon (the role keeps its own copy, so a table row that
    // goes away first cannot leave it dangling); a sid already carried is
    // ignored. The magazine starts full.
    void addWeapon(const WeaponData* weapon);
    size_t getWeaponCount() const { return m_weapons.size(); }
    // Arms the carried weapon of that sid. With refill a reload starts unless
    // the weapon is full or reloading already; the weapon ring then counts
    // it. A weapon that is full and not reloading is ready at once. An sid
    // not carried keeps the current weapon (logged).
    virtual void initWeaponAction(int sid, bool refill);
    // The end of a reload: the magazine holds bullets; for the current
    // weapon its action is made and the delegates are told.
    void reloadCB(int sid, int bullets);
    void notifyWeaponChange(int bullets, int capacity);

    // Aims at a world point while a weapon is ready; outside the arc the
    // trigger is released.
    void setShotDir(const engine::Vec2& worldPoint);
    // The firing cycle; scheduled every frame by start().
    void roleUpdate(float dt);
    // One shot of the current weapon (or the re-arming of an empty one).
    void shot();

    void addEffect(RoleEffect effect, float value);
    // Shows the still aiming pose n.
    void changeTexture(int pose);
    // The 1-based sector of the arc that holds the angle.
    int getCurrentRoleID(float angle) const;
    // 1 for angles up to 0, else 2.
    int getCurrentTopedoID(float angle) const { return angle <= 0.f ? 1 : 2; }
    bool changeTorpedoAction(int bulletType) const { return bulletType == 6; }

    // The ring that shows this role's weapons; kept as a weak handle.
    void setWeaponSelector(WeaponRing* selector);
    WeaponRing* getWeaponSelector() const;

    // Bonuses picked up this battle, one entry per item id.
    const std::vector<ItemChance>& getCollectedItems() const { return m_collectedItems; }

    // Delegates are not owned; a delegate removes itself before it goes.
    void addRoleDelegate(RoleDeadDelegate* delegate);
    void removeRoleDelegate(RoleDeadDelegate* delegate);
    void addWeaponDelegate(WeaponChangeDelegate* delegate);
    void removeWeaponDelegate(WeaponChangeDelegate* delegate);

    static constexpr float kLaserShotInterval = 0.05f;
    static constexpr int kHitFlashTag = 11;

protected:
    FightRole();
    ~FightRole() override;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    void notifyHit();
    WeaponData* findWeapon(int sid) const;
    void removeWeaponNode();
    void updateShotPos();
    void armatureFrameEventCB(const std::string& event, const engine::Vec2& boneWorld);
    bool isArmingPlaying() const;
    void playMovement(const std::string& name, bool still);
    void updateLowBloodWarning();

    RoleInfo m_info;
    bool m_shotAble = false;
    bool m_hasShot = false;
    engine::Vec2 m_shotPos;
    engine::Vec2 m_weaponDir{0, 1};
    engine::Vec2 m_aimVector{0, 1};  // from the role to the aimed point
    float m_shotAngle = 0.f;
    float m_shotTime = 0.f;
    float m_shotTime2 = 0.f;
    float m_bulletInterval = 0.f;
    int m_currentWeaponType = 0;
    int m_currentWeaponSid = 0;
    int m_pose = 0;
    // a refire burst in progress: shots left and time to the next
    int m_burstLeft = 0;
    float m_burstGap = 0.f;
    float m_burstTimer = 0.f;
    bool m_warningLoops = false;

    std::vector<std::unique_ptr<WeaponData>> m_weapons;
    WeaponData* m_currentWeapon = nullptr;  // one of m_weapons
    std::map<int, int> m_magazine;
    std::map<int, int> m_reloading;
    std::unique_ptr<WeaponAction> m_weaponAction;
    engine::RefPtr<engine::Sprite> m_weaponNode;
    engine::RefPtr<engine::Node> m_muzzle;
    engine::RefPtr<engine::Action> m_recoil;
    engine::RefPtr<RoleArmature> m_armature;
    // the ring can go first (the battle rebuilds it): the pointer is used
    // only while its life handle is alive
    WeaponRing* m_selector = nullptr;
    std::weak_ptr<const void> m_selectorLife;
    std::vector<ItemChance> m_collectedItems;
    std::vector<RoleDeadDelegate*> m_deadDelegates;
    std::vector<WeaponChangeDelegate*> m_weaponDelegates;
};
