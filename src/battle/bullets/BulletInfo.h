// The construction record of a bullet and the key of the bullet pool.
#pragma once

#include <string>

#include "engine/base/Types.h"

// How a slowing bullet was fired; monsters read it to pick their slow-down.
enum class BulletSlownType : int {
    None = 0,
    RoleIce = 1,
    PetIce = 2,
    RoleElectromagnetic = 3,
    PetElectromagnetic = 4,
};

struct BulletInfo {
    enum BulletType : int {
        TypeNone = 0,
        TypeNormal = 1,
        TypeLaser = 2,
        TypeBomb = 3,
        TypeIce = 5,
        TypeTorpedo = 6,
        TypeElectromagnetic = 7,
    };

    int camp = 0;     // shooter kind: 1 role, 2 monster, 3 boss, 10 pet
    int attack = 0;   // becomes the bullet's att num
    BulletType bulletType = TypeNone;
    int weaponID = 0; // the role's weapon sid, -1 for the pet, 0 otherwise
    engine::Vec2 speed;
    engine::Vec2 accelerate;
    std::string file;

    // Bullets of one type and camp share stock whatever their other values.
    int poolKey() const { return static_cast<int>(bulletType) * 1000 + camp; }
    bool operator<(const BulletInfo& o) const { return poolKey() < o.poolKey(); }
};
