#include "battle/role/FightRole.h"

#include <algorithm>

#include "battle/bonus/BonusEntity.h"
#include "battle/bullets/BulletBase.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

using namespace engine;

FightRole* FightRole::create(const RoleInfo& info) { return createAutoreleased<FightRole>(info); }

bool FightRole::init(const RoleInfo& info) {
    if (!Entity::init()) return false;
    setMyType(ObjType::Role);
    m_info = info;
    initBlood(info.maxBlood, false, Vec2());
    setLevel(info.level);
    if (Sprite* look = Sprite::create("res/GamingLayer/role.png")) {
        look->setPosition(Vec2(0, 30));
        addChild(look, 2);
    }
    return true;
}

void FightRole::start() {
    setisActiveCol(true);
    setDefRect(Rect(-50, -80, 100, 160));
}

void FightRole::defense(Entity* attacker) {
    if (!attacker || getChildByName("shield")) return;
    switch (attacker->getMyType()) {
    case ObjType::Bonus: {
        auto* bonus = dynamic_cast<BonusEntity*>(attacker);
        if (!bonus) break;
        log("i got a surprise");
        if (bonus->getBonusType() == 2) {
            attackedBy(-bonus->getBonusNum());
            break;
        }
        auto it = std::find_if(m_collectedItems.begin(), m_collectedItems.end(),
                               [&](const ItemChance& c) { return c.itemID == bonus->getBonusType(); });
        if (it == m_collectedItems.end())
            m_collectedItems.push_back(ItemChance{bonus->getBonusType(), bonus->getBonusNum(), 0.f});
        else
            it->num += bonus->getBonusNum();
        break;
    }
    case ObjType::Bullet: {
        // bombs hurt by their blast, not by the shell
        auto* bullet = dynamic_cast<BulletBase*>(attacker);
        if (bullet && bullet->getBulletType() == BulletInfo::TypeBomb) break;
        log("i m under attacked");
        attackedBy(attacker->getAttNum());
        break;
    }
    default:
        log("i m under attacked");
        attackedBy(attacker->getAttNum());
        break;
    }
    notifyHit();
}

void FightRole::notifyHit() {
    // a delegate may remove itself while told
    const auto delegates = m_deadDelegates;
    const int maxHp = static_cast<int>(getMaxBlood());
    for (RoleDeadDelegate* d : delegates) d->roleHitted(std::max(getiHP(), 0), maxHp);
    if (getiHP() < 1)
        for (RoleDeadDelegate* d : delegates) d->roleDead();
}

void FightRole::addRoleDelegate(RoleDeadDelegate* delegate) {
    if (delegate && std::find(m_deadDelegates.begin(), m_deadDelegates.end(), delegate) == m_deadDelegates.end())
        m_deadDelegates.push_back(delegate);
}

void FightRole::removeRoleDelegate(RoleDeadDelegate* delegate) {
    m_deadDelegates.erase(std::remove(m_deadDelegates.begin(), m_deadDelegates.end(), delegate), m_deadDelegates.end());
}

void FightRole::addWeaponDelegate(WeaponChangeDelegate* delegate) {
    if (delegate &&
        std::find(m_weaponDelegates.begin(), m_weaponDelegates.end(), delegate) == m_weaponDelegates.end())
        m_weaponDelegates.push_back(delegate);
}

void FightRole::removeWeaponDelegate(WeaponChangeDelegate* delegate) {
    m_weaponDelegates.erase(std::remove(m_weaponDelegates.begin(), m_weaponDelegates.end(), delegate),
                            m_weaponDelegates.end());
}

void FightRole::notifyWeaponChange(int bullets, int capacity) {
    const auto delegates = m_weaponDelegates;
    for (WeaponChangeDelegate* d : delegates) d->weaponChanged(bullets, capacity);
}

void FightRole::initWeaponAction(int sid, bool refill) {
    // weapons are carried once the weapon behaviour exists; until then the
    // role carries none and arming does nothing
    (void)sid;
    (void)refill;
}
