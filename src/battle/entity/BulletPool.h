// Bullets by type and camp. Each key has its own stock; destroyed bullets wait
// in the release list.
//
// The pool decides which class a key makes; the bullet classes register how
// they are made under their class names (registerClass), so that the pool
// does not depend on every bullet family.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "battle/bullets/BulletBase.h"
#include "battle/bullets/BulletInfo.h"
#include "battle/entity/GameObjPool.h"

class BulletPool : public KeyedObjPool<BulletPool, BulletBase, BulletInfo, std::less<BulletInfo>> {
public:
    using Creator = std::function<BulletBase*(const BulletInfo&)>;

    // The class a key makes ("" when none: bullet type 4, or a camp that the
    // type has no class for).
    static std::string className(const BulletInfo& info);
    // How a class is made: creator returns a new autoreleased bullet or null.
    void registerClass(const std::string& name, Creator creator);

protected:
    friend class GameObjPool<BulletPool, BulletBase, BulletInfo>;
    BulletPool() = default;
    BulletBase* createObject(const BulletInfo& info) override;

private:
    std::map<std::string, Creator> m_creators;
};
