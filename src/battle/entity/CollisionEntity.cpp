/*
 * Builds a homing entity from its info, then on each timer step re-aims before moving, so a
 * changed target position takes effect in that same step.
 */
#include "battle/entity/CollisionEntity.h"

using namespace engine;

CollisionEntity* CollisionEntity::create(const CollisionInfo& info) {
    return createAutoreleased<CollisionEntity>(info);
}

bool CollisionEntity::init(const CollisionInfo& info) {
    if (!Entity::init()) return false;
    setMyType(ObjType::Collision);
    setAttNum(info.attack);
    setTargetPos(info.targetPos);
    return true;
}

void CollisionEntity::start() {
    setisActiveCol(true);
    setActRect(Rect(-50, -50, 100, 100));
    schedule([this](float dt) { collisionUpdate(dt); }, 0.f, "collisionUpdate");
}

void CollisionEntity::updateFactor() {
    // at the target point the direction is zero and the entity rests there
    setSpeed((m_targetPos - getPosition()).getNormalized() * kSpeed);
}

void CollisionEntity::collisionUpdate(float dt) {
    updateFactor();
    // With no acceleration, dt 0.05 moves it 40 points, so from nearer it overshoots and turns
    // back.
    updatePos(dt);
}
