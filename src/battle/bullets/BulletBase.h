// The base of every bullet: an entity of type Bullet with a bullet type and a
// weapon id, taken from the bullet pool and given back to it when it dies.
#pragma once

#include "battle/bullets/BulletInfo.h"
#include "battle/entity/Entity.h"

class BulletBase : public Entity {
public:
    // Removes all children and copies weapon id, bullet type, attack (as att
    // num), speed and acceleration.
    virtual bool init(const BulletInfo& info);
    virtual void bulletUpdate(float dt) = 0;
    virtual BulletInfo::BulletType getBulletType() const { return m_bulletType; }
    virtual void setBulletType(BulletInfo::BulletType type) { m_bulletType = type; }
    virtual int getWeaponID() const { return m_weaponID; }
    virtual void setWeaponID(int id) { m_weaponID = id; }

    // A bullet that watches its shooter dies with it.
    void onDead() override { toDestory(); }
    // Entity's end of life, then the pool's release list.
    void toDestory() override;

protected:
    BulletBase();

private:
    BulletInfo::BulletType m_bulletType = BulletInfo::TypeNone;
    int m_weaponID = 0;
};
