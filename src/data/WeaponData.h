// A weapon of the catalogue with its per-level values. The player's progress
// shares these objects and changes the current level in place. The row with
// sid 0 holds the maxima the weapon screens scale their bars to.
#pragma once

#include <vector>

#include "data/MyObject.h"

// The bullet kind a weapon fires (the battle's bullet types).
using BULLET_TYPE = int;

class WeaponData : public MyObject {
public:
    virtual int getNeedLv() const { return m_needLv; }
    virtual void setNeedLv(int v) { m_needLv = v; }
    virtual float getReloadTime() const { return m_reloadTime; }
    virtual void setReloadTime(float v) { m_reloadTime = v; }
    virtual float getAtkSpeed() const { return m_atkSpeed; }
    virtual void setAtkSpeed(float v) { m_atkSpeed = v; }
    virtual float getAddtional() const { return m_addtional; }
    virtual void setAddtional(float v) { m_addtional = v; }
    virtual int getAtkPower() const { return m_atkPower; }
    virtual void setAtkPower(int v) { m_atkPower = v; }
    virtual int getBulletNum() const { return m_bulletNum; }
    virtual void setBulletNum(int v) { m_bulletNum = v; }
    virtual int getType() const { return m_type; }
    virtual void setType(int v) { m_type = v; }
    virtual std::string getIconStyle() const { return m_iconStyle; }
    virtual void setIconStyle(const std::string& v) { m_iconStyle = v; }
    virtual std::string getAnimation1() const { return m_animation1; }
    virtual void setAnimation1(const std::string& v) { m_animation1 = v; }
    virtual std::string getAnimation2() const { return m_animation2; }
    virtual void setAnimation2(const std::string& v) { m_animation2 = v; }
    virtual BULLET_TYPE getBulletType() const { return m_bulletType; }
    virtual void setBulletType(BULLET_TYPE v) { m_bulletType = v; }
    virtual int getRefire() const { return m_refire; }
    virtual void setRefire(int v) { m_refire = v; }
    virtual int getAbility() const { return m_ability; }
    virtual void setAbility(int v) { m_ability = v; }

    // Raises the level by n (nothing for n <= 0), at most to MaxLv, and takes
    // the new level's values.
    void upLv(int n);

    // The value at level lv (element lv - 1, element 0 for lv <= 1), 0 when
    // the table is shorter.
    int getBulletNumByLv(int lv) const;
    float getAtkSpeedByLv(int lv) const;
    int getAtkPowerByLv(int lv) const;
    float getAddtionalByLv(int lv) const;
    // The price of the next upgrade.
    int getUpNeedGood() const;
    int getUpNeedFish() const;
    bool isHaveAddtion() const { return !m_addtionals.empty(); }
    // Damage per second at level lv.
    float getSecondAtkPowerByLv(int lv) const;

    // Filled by the catalogue loader; also resets the current values to
    // level 1's.
    void setLevelTables(std::vector<int> bulletNums, std::vector<float> atkSpeeds, std::vector<int> atkPowers,
                        std::vector<float> addtionals, std::vector<int> upGolds, std::vector<int> upFish);

    const std::vector<int>& getBulletNums() const { return m_bulletNums; }
    const std::vector<float>& getAtkSpeeds() const { return m_atkSpeeds; }
    const std::vector<int>& getAtkPowers() const { return m_atkPowers; }
    const std::vector<float>& getAddtionals() const { return m_addtionals; }
    const std::vector<int>& getUpGolds() const { return m_upGolds; }
    const std::vector<int>& getUpFish() const { return m_upFish; }

protected:
    void takeLevelValues(int lv);

    int m_needLv = 0;
    float m_reloadTime = 0.f;
    float m_atkSpeed = 0.f;
    float m_addtional = 0.f;
    int m_atkPower = 0;
    int m_bulletNum = 0;
    int m_type = 0;
    std::string m_iconStyle;
    std::string m_animation1;
    std::string m_animation2;
    BULLET_TYPE m_bulletType = 0;
    int m_refire = 0;
    int m_ability = 0;

    std::vector<int> m_bulletNums;
    std::vector<float> m_atkSpeeds;
    std::vector<int> m_atkPowers;
    std::vector<float> m_addtionals;
    std::vector<int> m_upGolds;
    std::vector<int> m_upFish;
};
