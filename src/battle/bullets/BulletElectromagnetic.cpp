/*
 * Flies electromagnetic bullets that can spread from one hit target to the monsters around it. A
 * plain bullet is armed at once; one given a target point before start flies unarmed through
 * divideUpdate until it gets close. A hit destroys the bullet and then runs chain, which takes new
 * bullets from the pool and passes on a reduced divide count.
 */
#include "battle/bullets/BulletElectromagnetic.h"

#include <cmath>

#include "battle/BattleWorld.h"
#include "battle/bullets/BulletSound.h"
#include "battle/entity/BulletPool.h"
#include "engine/render/Sprite.h"
#include "services/GameSounds.h"

using namespace engine;

namespace {
float length(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

bool BulletElectromagnetic::init(const BulletInfo& info) {
    if (!BulletBase::init(info)) return false;
    m_divideTimes = 0;
    m_targetPos = Vec2();
    m_hasTarget = false;
    m_slownType = BulletSlownType::None;
    // chain requests its new bullets with this copy, so they share this bullet's settings.
    m_bulletInfos = info;
    // The file is tried as an animation pack first, then as a plain image, and an empty sprite is
    // the last resort.
    m_picture = animatedPicture(info.file);
    if (!m_picture) m_picture = Sprite::create(info.file);  // a placeholder, logged
    if (!m_picture) m_picture = Sprite::create();
    addChild(m_picture, 1);
    return true;
}

void BulletElectromagnetic::start() {
    bulletsound::play(GameSounds::kElectromagneticShot);
    setVisible(true);
    m_picture->setVisible(true);
    // Uses the configured speed because the current speed was zeroed by init and no step has run
    // yet.
    setRotation(speedToAngle(getSpeed()));
    setActRect(hitBox());
    // Decided once, here: a target point set after start would not change which update runs.
    if (m_hasTarget) {
        setisActiveCol(false);
        schedule([this](float dt) { divideUpdate(dt); }, 0.f, "bulletUpdate");
    } else {
        setisActiveCol(true);
        schedule([this](float dt) { bulletUpdate(dt); }, 0.f, "bulletUpdate");
    }
}

void BulletElectromagnetic::bulletUpdate(float dt) { flyStep(dt); }

void BulletElectromagnetic::divideUpdate(float dt) {
    flyStep(dt);
    // flyStep may have ended the bullet at the boundary; arming it then would turn attack tests
    // back on for a dead one.
    if (isDestroyed()) return;
    if (!getisActiveCol() && length(m_targetPos - getPosition()) < kArmDistance) setisActiveCol(true);
}

void BulletElectromagnetic::attacking(Entity* target) {
    if (!target || isDestroyed()) return;
    switch (target->getMyType()) {
    case ObjType::Monster:
    case ObjType::Boss:
    case ObjType::Bubble:
    case ObjType::Bullet:
        break;
    default:
        return;
    }
    setisActiveCol(false);
    toDestory();
    chain(target);
}

void BulletElectromagnetic::chain(Entity* target) {
    BattleWorld* battle = BattleWorld::current();
    // With 2 divide times the new bullets carry 1 and theirs carry 0, where the chain stops.
    if (m_divideTimes < 1 || !battle) return;
    // Changes the stored info, so the gain builds up: a speed of length 100 is passed on as 120,
    // and a bullet set up with that passes on 144.
    m_bulletInfos.speed = m_bulletInfos.speed * kChainSpeedUp;
    Node* layer = battle->getLogicLayer();
    // the bullet may be the last holder of itself once it left the scene
    RefPtr<Entity> keep(this);
    for (Entity* monster : battle->findEntityArea(target, kChainRadius, ObjType::Monster)) {
        BulletBase* made = BulletPool::getInstance()->acquireObject(m_bulletInfos);
        auto* bullet = dynamic_cast<BulletElectromagnetic*>(made);
        if (!bullet) continue;
        // The new bullets live on the logic layer, so the monster's place is converted to that
        // layer's space before aiming.
        const Vec2 to = layer ? layer->convertToNodeSpace(monster->getWorldPosition()) : monster->getPosition();
        Vec2 dir = to - getPosition();
        const float len = length(dir);
        // A monster exactly at the bullet's position gives length 0; straight up is used instead
        // of dividing by zero.
        dir = len > 0 ? dir * (1.f / len) : Vec2(0, 1);
        // Keeps the speed's length but replaces its direction: length 120 along (0.6, 0.8) becomes
        // (72, 96).
        bullet->setSpeed(dir * length(m_bulletInfos.speed));
        bullet->setAccelerate(dir * length(m_bulletInfos.accelerate));
        bullet->setDivideTimes(m_divideTimes - 1);
        bullet->setSlownType(m_slownType);
        bullet->setTargetPos(to);
        bullet->setPosition(getPosition());
        battle->addPlayerBullet(bullet);
        if (layer) layer->addChild(bullet, 100);
        bullet->start();
    }
}

BulletBase* RoleBulletElectromagnetic::create(const BulletInfo& info) {
    return createAutoreleased<RoleBulletElectromagnetic>(info);
}

BulletBase* PetBulletElectromagnetic::create(const BulletInfo& info) {
    return createAutoreleased<PetBulletElectromagnetic>(info);
}
