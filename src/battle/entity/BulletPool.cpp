/*
 * Makes bullets in two steps: type and camp select a class name, then the creator registered under
 * that name builds the object. A creator must therefore be registered before the first bullet of
 * its class is requested.
 */
#include "battle/entity/BulletPool.h"

std::string BulletPool::className(const BulletInfo& info) {
    const int camp = info.camp;
    // A camp outside these four leaves every flag false and ends at the empty name, as does a
    // pet's laser (camp 10).
    const bool role = camp == 1, pet = camp == 10, enemy = camp == 2 || camp == 3;
    switch (info.bulletType) {
    case BulletInfo::TypeNormal:
        if (role || pet) return "RoleBulletNormal";
        if (enemy) return "MonsterBulletNormal";
        break;
    case BulletInfo::TypeLaser:
        if (role) return "PlayerBulletLaser";
        if (enemy) return "MonsterBulletLaser";
        break;
    case BulletInfo::TypeBomb:
        if (role || pet) return "PlayerBulletBomb";
        if (enemy) return "MonsterBulletBomb";
        break;
    case BulletInfo::TypeIce:
        if (role || pet) return "PlayerBulletIce";
        break;
    case BulletInfo::TypeTorpedo:
        if (role || pet) return "RoleBulletTorpedo";
        break;
    case BulletInfo::TypeElectromagnetic:
        if (role) return "RoleBulletElectromagnetic";
        if (pet) return "PetBulletElectromagnetic";
        break;
    default:
        break;
    }
    return "";
}

void BulletPool::registerClass(const std::string& name, Creator creator) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Registering a name again replaces its creator.
    m_creators[name] = std::move(creator);
}

BulletBase* BulletPool::createObject(const BulletInfo& info) {
    const std::string name = className(info);
    if (name.empty()) return nullptr;
    auto it = m_creators.find(name);
    // An empty std::function counts as unregistered, since calling it would throw.
    if (it == m_creators.end() || !it->second) {
        engine::log("BulletPool: no bullet class \"%s\" registered", name.c_str());
        return nullptr;
    }
    return it->second(info);
}
