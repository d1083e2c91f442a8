// A pet of the pet table: what it costs, when it unlocks and how it fights.
#pragma once

#include <string>

#include "data/MyObject.h"

class Pet : public MyObject {
public:
    // How the pet fights: only a shooting pet attacks in battle.
    enum ATK_TYPE : int { AtkNone = 0, AtkShot = 1 };

    virtual int getNeedLv() const { return m_needLv; }
    virtual void setNeedLv(int v) { m_needLv = v; }
    virtual std::string getStyleIcon() const { return m_styleIcon; }
    virtual void setStyleIcon(const std::string& v) { m_styleIcon = v; }
    virtual int getStar() const { return m_star; }
    virtual void setStar(int v) { m_star = v; }
    virtual ATK_TYPE getAtkType() const { return m_atkType; }
    virtual void setAtkType(ATK_TYPE v) { m_atkType = v; }
    virtual float getAtkDistance() const { return m_atkDistance; }
    virtual void setAtkDistance(float v) { m_atkDistance = v; }
    virtual float getSpeed() const { return m_speed; }
    virtual void setSpeed(float v) { m_speed = v; }
    virtual int getAtk() const { return m_atk; }
    virtual void setAtk(int v) { m_atk = v; }
    virtual int getAbility() const { return m_ability; }
    virtual void setAbility(int v) { m_ability = v; }

    // Unlocked in the pet registry.
    bool isUnlock() const;
    // The player can pay for it (a pet of the other currency always can).
    bool isGoldEnough() const;
    bool isFishEnough() const;
    // The player's level reaches the level it needs.
    bool isLevelEnough() const;

private:
    int m_needLv = 0;
    std::string m_styleIcon;
    int m_star = 0;
    ATK_TYPE m_atkType = AtkNone;
    float m_atkDistance = 0.f;
    float m_speed = 0.f;
    int m_atk = 0;
    int m_ability = 0;
};
