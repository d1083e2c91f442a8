#include "battle/bullets/BulletBase.h"

#include "battle/entity/BulletPool.h"

BulletBase::BulletBase() { setMyType(ObjType::Bullet); }

bool BulletBase::init(const BulletInfo& info) {
    if (!Entity::init()) return false;
    removeAllChildren();
    setWeaponID(info.weaponID);
    setBulletType(info.bulletType);
    setAttNum(info.attack);
    setSpeed(info.speed);
    setAccelerate(info.accelerate);
    return true;
}

void BulletBase::toDestory() {
    Entity::toDestory();
    BulletPool::getInstance()->releaseObject(this);
}
