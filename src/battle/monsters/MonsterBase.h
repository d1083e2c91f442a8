// The base of every monster and the boss: an entity made from a monster
// definition, taken from the monster pool and given back to it when it dies.
// This holds what the pool and the battle lists rely on; the kinds add their
// behaviour.
#pragma once

#include "battle/bullets/BulletInfo.h"
#include "battle/entity/Entity.h"
#include "data/GameRecords.h"

class MonsterBase : public Entity {
public:
    // Copies the definition: shot interval, attack, speed, acceleration,
    // level, can-shoot flag, bullet type, id, monster type, skill, name and
    // maximum health; the object type becomes Monster.
    virtual bool init(const MonsterInfo& info);

    virtual bool getCanShot() const { return m_canShot; }
    virtual void setCanShot(bool can) { m_canShot = can; }
    virtual BulletInfo::BulletType getBulletType() const { return m_bulletType; }
    virtual void setBulletType(BulletInfo::BulletType type) { m_bulletType = type; }
    virtual int getMonsterID() const { return m_monsterID; }
    virtual void setMonsterID(int id) { m_monsterID = id; }
    virtual MonsterInfo::MonsterType getMonsterType() const { return m_monsterType; }
    virtual void setMonsterType(MonsterInfo::MonsterType type) { m_monsterType = type; }
    virtual MonsterInfo::MonsterSkill getMonsterSkill() const { return m_monsterSkill; }
    virtual void setMonsterSkill(MonsterInfo::MonsterSkill skill) { m_monsterSkill = skill; }

    // Tells the life observers of the death, forgets them, ends the life as
    // an entity does and goes to the pool's release list.
    void toDestory() override;

protected:
    MonsterBase() = default;

private:
    bool m_canShot = false;
    BulletInfo::BulletType m_bulletType = BulletInfo::TypeNone;
    int m_monsterID = 0;
    MonsterInfo::MonsterType m_monsterType = MonsterInfo::TypeNone;
    MonsterInfo::MonsterSkill m_monsterSkill = MonsterInfo::SkillNone;
};
