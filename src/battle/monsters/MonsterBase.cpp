#include "battle/monsters/MonsterBase.h"

#include "battle/entity/MonsterPool.h"

bool MonsterBase::init(const MonsterInfo& info) {
    if (!Entity::init()) return false;
    setShotInterval(info.shotInterval);
    setAttNum(info.attnum);
    setSpeed(info.speed);
    setAccelerate(info.accelerate);
    setLevel(info.level);
    setCanShot(info.canShot);
    setBulletType(static_cast<BulletInfo::BulletType>(info.attType));
    setMonsterID(info.id);
    setMonsterType(info.type);
    setMonsterSkill(info.mskill);
    setName(info.name);
    setMaxBlood(static_cast<float>(info.hp));
    setMyType(ObjType::Monster);
    // a pooled monster handed out again starts without the drops of its last life
    m_bonusList.clear();
    m_shotDir = engine::Vec2();
    return true;
}

void MonsterBase::toDestory() {
    notifyLifeObserversDead();
    Entity::toDestory();
    MonsterPool::getInstance()->releaseObject(this);
}
