// A dropped bonus, taken from the bonus pool. This holds what the pool and
// the drop code set; the flight to the cat and the pick-up are added with the
// bonus behaviour.
#pragma once

#include "battle/bonus/BonusInfo.h"
#include "battle/entity/Entity.h"

class BonusEntity : public Entity {
public:
    static BonusEntity* create(const BonusInfo& info);
    // Type Bonus, what it gives, where it flies; the stay timer restarts at 1 s.
    bool init(const BonusInfo& info);

    void start() override {}
    void defense(Entity* attacker) override {}
    void attacking(Entity* target) override {}

    virtual GameItem getBonusType() const { return m_bonusType; }
    virtual void setBonusType(GameItem type) { m_bonusType = type; }
    virtual int getBonusNum() const { return m_bonusNum; }
    virtual void setBonusNum(int num) { m_bonusNum = num; }
    virtual engine::Vec2 getTargetPos() const { return m_targetPos; }
    virtual void setTargetPos(const engine::Vec2& pos) { m_targetPos = pos; }
    virtual float getMoveDelayTime() const { return m_moveDelayTime; }
    virtual void setMoveDelayTime(float seconds) { m_moveDelayTime = seconds; }
    virtual engine::Vec2 getOcurDiffPos() const { return m_ocurDiffPos; }
    virtual void setOcurDiffPos(const engine::Vec2& offset) { m_ocurDiffPos = offset; }

    float getStayTimer() const { return m_stayTimer; }

protected:
    float m_stayTimer = 1.f;

private:
    GameItem m_bonusType = 0;
    int m_bonusNum = 0;
    engine::Vec2 m_targetPos;
    float m_moveDelayTime = 0;
    engine::Vec2 m_ocurDiffPos;
};
