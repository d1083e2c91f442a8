// Weapon actions turn one shot of a shooter into bullets: fill a BulletInfo
// from the shooter and the weapon, take the bullet from the pool, place it,
// put it into the battle's bullet list of its side and start it. One class
// per bullet family serves every shooter; the shooter's ObjType (its camp)
// decides speed, picture and position, and a shooter an action has no bullet
// for gets none.
//
// v depends on the shooter: the role passes the aimed world point, monsters
// their heading towards the role, the pet a unit direction. A monster's or
// the boss's bullet dies with its shooter.
#pragma once

#include <string>

#include "battle/bullets/BulletInfo.h"
#include "engine/base/Types.h"

class Entity;
class BulletBase;

// What a weapon asks of a shooter that aims (the role): where the shot
// leaves, where it points and which weapon fires. Monsters and pets are no
// such shooters: they shoot from their place along the direction given.
class WeaponShooter {
public:
    virtual ~WeaponShooter() = default;
    // The muzzle, in world coordinates.
    virtual engine::Vec2 getShotPos() const { return engine::Vec2(); }
    // A unit vector.
    virtual engine::Vec2 getWeaponDir() const { return engine::Vec2(0, 1); }
    virtual int getCurrentWeaponSid() const { return 0; }
    virtual int getCurrentWeaponType() const { return 0; }
};

class WeaponAction {
public:
    WeaponAction(BulletInfo::BulletType type, std::string file);
    virtual ~WeaponAction() = default;
    WeaponAction(const WeaponAction&) = delete;
    WeaponAction& operator=(const WeaponAction&) = delete;

    // One shot; nothing for a null shooter or a shooter without a bullet here.
    virtual void shotAction(Entity* shooter, engine::Vec2 v) = 0;
    virtual BulletInfo::BulletType getBulletType() const { return m_bulletType; }
    virtual void setBulletType(BulletInfo::BulletType type) { m_bulletType = type; }
    virtual std::string getBulletFile() const { return m_bulletFile; }
    virtual void setBulletFile(const std::string& file) { m_bulletFile = file; }

    // Speeds of the role's bullets along its aim, points per second.
    static constexpr float kRoleNormalSpeed = 2200.f;
    static constexpr float kRoleBombSpeed = 500.f;
    static constexpr float kRoleIceSpeed = 2000.f;
    static constexpr float kRoleTorpedoSpeed = 2000.f;
    static constexpr float kRoleElectromagneticSpeed = 800.f;

protected:
    // Type and file of the action, attack := the shooter's att num, camp :=
    // its type; for the role the attack is varied by -10..10 (never below 0)
    // and the weapon id is its current weapon's sid.
    BulletInfo makeInfo(Entity* shooter) const;
    // From the pool, or null (logged) when the pool cannot make it.
    static BulletBase* takeBullet(const BulletInfo& info);
    // Where the shooter's bullets leave, in the logic layer's space: the
    // role's and the pet's shot position, the position of others.
    static engine::Vec2 shotPosition(Entity* shooter);
    // Into the bullet list of its side at pos (logic-layer space), watching
    // a monster or boss shooter, on the logic layer at z = shooter's level +
    // att num, started.
    static void place(BulletBase* bullet, Entity* shooter, const engine::Vec2& pos);
    static int campOf(Entity* shooter);
    static engine::Vec2 normalized(const engine::Vec2& v);
    static float length(const engine::Vec2& v);

private:
    BulletInfo::BulletType m_bulletType;
    std::string m_bulletFile;
};

class WeaponNormalAction : public WeaponAction {
public:
    WeaponNormalAction();
    void shotAction(Entity* shooter, engine::Vec2 v) override;
};

// The spread: n bullets fanned 8 degrees apart at the edges.
class WeaponNumberalAction : public WeaponAction {
public:
    explicit WeaponNumberalAction(int bullets = 3);
    void shotAction(Entity* shooter, engine::Vec2 v) override;
    int getBulletNumer() const { return m_bulletNumer; }
    void setBulletNumer(int n) { m_bulletNumer = n; }
    static engine::Vec2 rotateAngle(const engine::Vec2& c, const engine::Vec2& p, float degrees);
    // The turn of bullet i of n, degrees counter-clockwise.
    static float spreadAngle(int i, int n);

private:
    int m_bulletNumer;
};

class WeaponLaserAction : public WeaponAction {
public:
    WeaponLaserAction();
    void shotAction(Entity* shooter, engine::Vec2 v) override;
};

class WeaponBombAction : public WeaponAction {
public:
    WeaponBombAction();
    void shotAction(Entity* shooter, engine::Vec2 v) override;
};

class WeaponIceAction : public WeaponAction {
public:
    explicit WeaponIceAction(float icePower = 0.5f);
    void shotAction(Entity* shooter, engine::Vec2 v) override;
    float getIcePower() const { return m_icePower; }
    void setIcePower(float power) { m_icePower = power; }

private:
    float m_icePower;
};

class WeaponTorpedoAction : public WeaponAction {
public:
    WeaponTorpedoAction();
    void shotAction(Entity* shooter, engine::Vec2 v) override;
};

class WeaponElectromagneticAction : public WeaponAction {
public:
    WeaponElectromagneticAction();
    void shotAction(Entity* shooter, engine::Vec2 v) override;
};
