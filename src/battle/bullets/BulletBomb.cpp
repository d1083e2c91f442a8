/*
 * Flies bombs that turn into an area effect on contact. start begins the flight and a sound loop,
 * attacking filters the target and calls explode, and explode puts an AOEEntity into the battle
 * before the bomb is destroyed. The monster variant also slows with the enemy clock and can be
 * shot down in defense, which ends it without an area effect.
 */
#include "battle/bullets/BulletBomb.h"

#include "app/GameGlobal.h"
#include "battle/bonus/AOEEntity.h"
#include "battle/BattleWorld.h"
#include "battle/bullets/BulletSound.h"
#include "battle/effects/EffectManager.h"
#include "engine/render/Sprite.h"

using namespace engine;

bool BulletBomb::init(const BulletInfo& info) {
    if (!BulletBase::init(info)) return false;
    m_picture = addPicture(info.file);
    m_targetPos = Vec2();
    m_soundKey = -1;
    setiHP(2);
    return true;
}

void BulletBomb::start() {
    startFlight(m_picture.get());
    m_soundKey = bulletsound::playLoop(kFlySound);
}

void BulletBomb::bulletUpdate(float dt) { flyStep(dt * clockFactor()); }

void BulletBomb::stopFlySound() {
    // A negative key means no loop is running. Resetting it lets explode, defense and toDestory
    // all call this without stopping the sound twice.
    if (m_soundKey < 0) return;
    bulletsound::stopLoop(kFlySound, m_soundKey);
    m_soundKey = -1;
}

void BulletBomb::toDestory() {
    stopFlySound();
    BulletBase::toDestory();
}

void BulletBomb::attacking(Entity* target) {
    if (!target || isDestroyed()) return;
    // The type tag alone is not enough for bullets and area effects; the object must also be of
    // the matching class. Targets with other tags set the bomb off directly.
    if (target->getMyType() == ObjType::Bullet && !dynamic_cast<BulletBase*>(target)) return;
    if (target->getMyType() == ObjType::AOE && !dynamic_cast<AOEEntity*>(target)) return;
    explode();
}

void BulletBomb::explode() {
    // Attack tests go off first, so the bomb cannot hit again while its effect is being set up.
    setisActiveCol(false);
    setVisible(false);
    if (BattleWorld* battle = BattleWorld::current()) {
        bulletsound::play(kBoomSound);
        AOEInfo info;
        info.attNum = getAttNum();
        info.id = getWeaponID();
        info.name = kBoomAnimation;
        if (AOEEntity* aoe = AOEEntity::create(info)) {
            aoe->setPosition(getPosition());
            if (Node* layer = battle->getLogicLayer()) layer->addChild(aoe, 10);
            if (isPlayerSide())
                battle->addPlayerBullet(aoe);
            else
                battle->addMonsterBullet(aoe);
            // Started only after it has its position, its parent and its place in the list of the
            // bomb's side.
            aoe->start();
        }
    }
    stopFlySound();
    toDestory();
}

BulletBase* PlayerBulletBomb::create(const BulletInfo& info) { return createAutoreleased<PlayerBulletBomb>(info); }

BulletBase* MonsterBulletBomb::create(const BulletInfo& info) { return createAutoreleased<MonsterBulletBomb>(info); }

void MonsterBulletBomb::start() {
    BulletBomb::start();
    // player bullets can shoot it
    setDefRect(getActRect());
}

float MonsterBulletBomb::clockFactor() const { return GameGlobal::getInstance()->getEnemySpeedFactor(); }

void MonsterBulletBomb::defense(Entity* attacker) {
    if (!attacker || isDestroyed()) return;
    auto* bullet = dynamic_cast<BulletBase*>(attacker);
    // Two normal bullets take the points 2, 1, 0; one hit of another kind goes from 2 to 0.
    const int damage = (bullet && bullet->getBulletType() == BulletInfo::TypeNormal) ? 1 : 2;
    setiHP(getiHP() - damage);
    if (getiHP() > 0) return;
    // Played before toDestory, while the bomb still has the position and parent the effect needs.
    EffectManager::getInstance()->playEffect(EffectType::MissileEffect, getPosition(), getParent());
    stopFlySound();
    toDestory();
}
