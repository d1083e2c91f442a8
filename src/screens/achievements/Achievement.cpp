/*
 * Fills an achievement's stage sizes from text and passes questions about its progress and reward
 * on to the AchievementManage singleton.
 */
#include "screens/achievements/Achievement.h"

#include "app/StringUtils.h"
#include "screens/achievements/AchievementManage.h"

void Achievement::setVecIntStar(const char* text) {
    // Clearing first means null text also leaves no stages.
    m_stars.clear();
    if (!text || !*text) return;
    strVecInt(text, m_stars);
}

int Achievement::getCurNum() { return AchievementManage::getInstance()->getCurNum(m_type); }

bool Achievement::isGetReward() { return AchievementManage::getInstance()->isGetReward(this); }

bool Achievement::getReward() { return AchievementManage::getInstance()->getReward(this); }
