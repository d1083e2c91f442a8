#include "battle/bonus/BonusEntity.h"

BonusEntity* BonusEntity::create(const BonusInfo& info) { return engine::createAutoreleased<BonusEntity>(info); }

bool BonusEntity::init(const BonusInfo& info) {
    if (!Entity::init()) return false;
    setMyType(ObjType::Bonus);
    m_stayTimer = 1.f;
    setBonusType(info.type);
    setBonusNum(info.num);
    setTargetPos(info.targetPos);
    return true;
}
