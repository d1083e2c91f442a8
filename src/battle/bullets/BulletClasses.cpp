/*
 * Ties class names to create functions in the bullet pool, so that a bullet can be made from a
 * name alone.
 */
#include "battle/bullets/BulletClasses.h"

#include "battle/bullets/BulletBomb.h"
#include "battle/bullets/BulletElectromagnetic.h"
#include "battle/bullets/BulletIce.h"
#include "battle/bullets/BulletLaser.h"
#include "battle/bullets/BulletNormal.h"
#include "battle/bullets/BulletTorpedo.h"
#include "battle/entity/BulletPool.h"

void registerBulletClasses() {
    BulletPool* pool = BulletPool::getInstance();
    // The strings are lookup keys and must match the names the pool asks for exactly. Renaming a
    // class does not change its key, and a new bullet class needs its own entry here before the
    // pool can find it by name.
    pool->registerClass("RoleBulletNormal", &RoleBulletNormal::create);
    pool->registerClass("MonsterBulletNormal", &MonsterBulletNormal::create);
    pool->registerClass("PlayerBulletLaser", &PlayerBulletLaser::create);
    pool->registerClass("MonsterBulletLaser", &MonsterBulletLaser::create);
    pool->registerClass("PlayerBulletBomb", &PlayerBulletBomb::create);
    pool->registerClass("MonsterBulletBomb", &MonsterBulletBomb::create);
    pool->registerClass("PlayerBulletIce", &PlayerBulletIce::create);
    pool->registerClass("RoleBulletTorpedo", &RoleBulletTorpedo::create);
    pool->registerClass("RoleBulletElectromagnetic", &RoleBulletElectromagnetic::create);
    pool->registerClass("PetBulletElectromagnetic", &PetBulletElectromagnetic::create);
}
