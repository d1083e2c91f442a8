#include "data/WeaponData.h"

#include <algorithm>

namespace {
template <class T>
T at(const std::vector<T>& values, int lv) {
    const size_t i = lv <= 1 ? 0 : static_cast<size_t>(lv - 1);
    return i < values.size() ? values[i] : T(0);
}
}  // namespace

void WeaponData::setLevelTables(std::vector<int> bulletNums, std::vector<float> atkSpeeds,
                                std::vector<int> atkPowers, std::vector<float> addtionals, std::vector<int> upGolds,
                                std::vector<int> upFish) {
    m_bulletNums = std::move(bulletNums);
    m_atkSpeeds = std::move(atkSpeeds);
    m_atkPowers = std::move(atkPowers);
    m_addtionals = std::move(addtionals);
    m_upGolds = std::move(upGolds);
    m_upFish = std::move(upFish);
    m_bulletNum = at(m_bulletNums, 1);
    m_atkSpeed = at(m_atkSpeeds, 1);
    m_atkPower = at(m_atkPowers, 1);
    m_addtional = at(m_addtionals, 1);
}

void WeaponData::takeLevelValues(int lv) {
    m_bulletNum = at(m_bulletNums, lv);
    m_atkSpeed = at(m_atkSpeeds, lv);
    m_atkPower = at(m_atkPowers, lv);
    if (!m_addtionals.empty()) m_addtional = at(m_addtionals, lv);
}

void WeaponData::upLv(int n) {
    if (n <= 0) return;
    // widen first: a huge n must not wrap past MaxLv
    const long long next = static_cast<long long>(m_curLv) + n;
    m_curLv = static_cast<int>(std::min<long long>(next, m_maxLv));
    if (m_curLv >= 1) takeLevelValues(m_curLv);
}

int WeaponData::getBulletNumByLv(int lv) const { return at(m_bulletNums, lv); }
float WeaponData::getAtkSpeedByLv(int lv) const { return at(m_atkSpeeds, lv); }
int WeaponData::getAtkPowerByLv(int lv) const { return at(m_atkPowers, lv); }
float WeaponData::getAddtionalByLv(int lv) const { return at(m_addtionals, lv); }
int WeaponData::getUpNeedGood() const { return at(m_upGolds, m_curLv); }
int WeaponData::getUpNeedFish() const { return at(m_upFish, m_curLv); }

float WeaponData::getSecondAtkPowerByLv(int lv) const {
    const int level = std::max(lv, 1);
    const float b = static_cast<float>(getBulletNumByLv(level));
    const float a = static_cast<float>(getAtkPowerByLv(level));
    const float s = getAtkSpeedByLv(level);
    const float d = b * s + m_reloadTime;
    // a weapon row without timings would divide by zero
    if (d <= 0.f) return 0.f;
    float v = a * b / d;
    // a laser's beam burns in ticks: a tenth of its attack (whole points) a
    // second on the monster it touches, while the magazine lasts (one round
    // per attack-speed interval), not a hit per round
    if (m_bulletType == 2) v = static_cast<float>(getAtkPowerByLv(level) / 10) * b * s / d;
    if (m_bulletType == 3) v *= 3.f;
    if (m_refire != 0) v *= static_cast<float>(m_refire);
    return v;
}
