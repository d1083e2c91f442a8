/*
 * Flies ice bullets in a straight use of the shared flight and ends them on contact with an effect
 * chosen by the target's type. The slow type and ice power are reset in init, so a reused bullet
 * does not keep old values.
 */
#include "battle/bullets/BulletIce.h"

#include "battle/bullets/BulletSound.h"
#include "battle/effects/EffectManager.h"
#include "engine/render/Sprite.h"
#include "services/GameSounds.h"

using namespace engine;

bool BulletIce::init(const BulletInfo& info) {
    if (!BulletBase::init(info)) return false;
    m_picture = addPicture(info.file);
    m_slownType = BulletSlownType::None;
    m_icePower = 0;
    return true;
}

void BulletIce::start() {
    bulletsound::play(GameSounds::kNormalGunShot);
    startFlight(m_picture.get());
}

void BulletIce::bulletUpdate(float dt) { flyStep(dt); }

BulletBase* PlayerBulletIce::create(const BulletInfo& info) { return createAutoreleased<PlayerBulletIce>(info); }

void PlayerBulletIce::attacking(Entity* target) {
    if (!target) return;
    switch (target->getMyType()) {
    case ObjType::Monster:
    case ObjType::Boss:
    case ObjType::Shield:
    case ObjType::Bubble:
        // A slow type above 1 still ends the bullet but shows no boom here.
        if (static_cast<int>(getSlownType()) <= 1)
            EffectManager::getInstance()->playEffect(EffectType::BulletBoom, getPosition(), getParent());
        break;
    case ObjType::Bullet:
        EffectManager::getInstance()->playEffect(EffectType::BulletCollision, getPosition(), getParent());
        break;
    default:
        // Returns before toDestory, so the bullet flies on through targets of other types.
        return;
    }
    toDestory();
}
