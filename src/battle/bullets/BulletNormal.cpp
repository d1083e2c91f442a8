#include "battle/bullets/BulletNormal.h"

#include "app/GameGlobal.h"
#include "battle/effects/EffectManager.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {
constexpr float kSpinTurnSeconds = 0.4f;
}

bool BulletNormal::init(const BulletInfo& info) {
    if (!BulletBase::init(info)) return false;
    m_picture = addPicture(info.file);
    return true;
}

void BulletNormal::start() { startFlight(m_picture.get()); }

void BulletNormal::bulletUpdate(float dt) { flyStep(dt); }

BulletBase* RoleBulletNormal::create(const BulletInfo& info) { return createAutoreleased<RoleBulletNormal>(info); }

void RoleBulletNormal::attacking(Entity* target) {
    if (!target) return;
    switch (target->getMyType()) {
    case ObjType::Monster:
    case ObjType::Boss:
    case ObjType::Shield:
    case ObjType::Bubble:
        EffectManager::getInstance()->playEffect(EffectType::BulletBoom, getPosition(), getParent());
        break;
    case ObjType::Bullet:
        EffectManager::getInstance()->playEffect(EffectType::BulletCollision, getPosition(), getParent());
        break;
    default:
        return;
    }
    toDestory();
}

BulletBase* MonsterBulletNormal::create(const BulletInfo& info) {
    return createAutoreleased<MonsterBulletNormal>(info);
}

bool MonsterBulletNormal::init(const BulletInfo& info) {
    if (!BulletNormal::init(info)) return false;
    m_guideState = false;
    m_flightTime = 0;
    return true;
}

void MonsterBulletNormal::start() {
    BulletNormal::start();
    // player bullets test against the def rect: a monster's bullet can be shot down
    setDefRect(getActRect());
    m_picture->runAction(RepeatForever::create(RotateBy::create(kSpinTurnSeconds, 360)));
}

void MonsterBulletNormal::bulletUpdate(float dt) {
    m_flightTime += dt;
    flyStep(dt * GameGlobal::getInstance()->getEnemySpeedFactor());
}

void MonsterBulletNormal::attacking(Entity* target) {
    if (target) toDestory();
}

void MonsterBulletNormal::defense(Entity* attacker) {
    if (!attacker) return;
    const ObjType type = attacker->getMyType();
    if (type == ObjType::Bullet || type == ObjType::AOE) toDestory();
}
