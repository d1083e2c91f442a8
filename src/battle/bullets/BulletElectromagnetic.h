// Electromagnetic bullets of the role (camp 1) and the pet (camp 10). A hit
// on a monster, the boss, a bubble or a bullet ends the bullet and, while it
// has divide times left, chains: every other monster within 320 points of
// the hit one gets a new, 1.2x faster bullet aimed at it, with one divide
// time less. A chain bullet flies with attack tests off until it is within
// 30 points of its target point.
#pragma once

#include "battle/bullets/BulletBase.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"

class BulletElectromagnetic : public BulletBase {
public:
    bool init(const BulletInfo& info) override;
    void start() override;
    void bulletUpdate(float dt) override;
    // A chain bullet's flight: as bulletUpdate, attack tests on near the target.
    virtual void divideUpdate(float dt);
    void attacking(Entity* target) override;
    void defense(Entity*) override {}

    virtual int getDivideTimes() const { return m_divideTimes; }
    virtual void setDivideTimes(int times) { m_divideTimes = times; }
    // Setting a target point makes the bullet a chain bullet.
    virtual engine::Vec2 getTargetPos() const { return m_targetPos; }
    virtual void setTargetPos(const engine::Vec2& pos) {
        m_targetPos = pos;
        m_hasTarget = true;
    }
    bool hasTargetPos() const { return m_hasTarget; }
    virtual BulletSlownType getSlownType() const { return m_slownType; }
    virtual void setSlownType(BulletSlownType type) { m_slownType = type; }
    virtual BulletInfo getBulletInfos() const { return m_bulletInfos; }
    virtual void setBulletInfos(const BulletInfo& info) { m_bulletInfos = info; }

    static constexpr float kChainRadius = 320.f;
    static constexpr float kChainSpeedUp = 1.2f;
    static constexpr float kArmDistance = 30.f;

protected:
    // The act rect of the family member.
    virtual engine::Rect hitBox() const = 0;
    void chain(Entity* target);

    engine::RefPtr<engine::Sprite> m_picture;
    int m_divideTimes = 0;
    engine::Vec2 m_targetPos;
    bool m_hasTarget = false;
    BulletSlownType m_slownType = BulletSlownType::None;
    BulletInfo m_bulletInfos;
};

class RoleBulletElectromagnetic : public BulletElectromagnetic {
public:
    static BulletBase* create(const BulletInfo& info);

protected:
    engine::Rect hitBox() const override { return engine::Rect(-30, -30, 60, 60); }
};

class PetBulletElectromagnetic : public BulletElectromagnetic {
public:
    static BulletBase* create(const BulletInfo& info);

protected:
    engine::Rect hitBox() const override { return pictureBox(m_picture.get()); }
};
