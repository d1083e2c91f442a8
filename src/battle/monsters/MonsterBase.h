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
    // Unit vector along which the monster fires; the battle points it at the
    // role every frame.
    virtual engine::Vec2 getShotDir() const { return m_shotDir; }
    virtual void setShotDir(const engine::Vec2& dir) { m_shotDir = dir; }
    // The drops this monster may give (the battle fills it from the wave entry).
    void addBonus(const ItemChance& bonus) { m_bonusList.push_back(bonus); }
    void addBonus(const std::vector<ItemChance>& bonuses) {
        m_bonusList.insert(m_bonusList.end(), bonuses.begin(), bonuses.end());
    }
    const std::vector<ItemChance>& getBonusList() const { return m_bonusList; }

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
    engine::Vec2 m_shotDir;
    std::vector<ItemChance> m_bonusList;
};
