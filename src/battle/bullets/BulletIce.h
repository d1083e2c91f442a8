// Ice bullets of the role and the pet (camps 1, 10): fly like normal bullets
// and carry how strongly and in which way they slow the monster they hit
// (the monster's defense reads it).
#pragma once

#include "battle/bullets/BulletBase.h"
#include "engine/base/Ref.h"

namespace engine {
class Sprite;
}

class BulletIce : public BulletBase {
public:
    bool init(const BulletInfo& info) override;
    void start() override;
    void bulletUpdate(float dt) override;

    virtual BulletSlownType getSlownType() const { return m_slownType; }
    virtual void setSlownType(BulletSlownType type) { m_slownType = type; }
    virtual float getIcePower() const { return m_icePower; }
    virtual void setIcePower(float power) { m_icePower = power; }

protected:
    engine::RefPtr<engine::Sprite> m_picture;
    BulletSlownType m_slownType = BulletSlownType::None;
    float m_icePower = 0;
};

class PlayerBulletIce : public BulletIce {
public:
    static BulletBase* create(const BulletInfo& info);
    // Monster, boss, shield, bubble: spark 0 (none for the pet's ice); a
    // bullet: spark 1; both end the bullet. Other kinds pass through.
    void attacking(Entity* target) override;
    void defense(Entity*) override {}
};
