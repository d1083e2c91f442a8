/*
 * Decides when a rewarded video may be offered and books the reward. The day's count and last play
 * time live in the user defaults, while m_available caches a positive answer until a video is
 * finished. The hub polls isPlayVideo(), whose change to true sends it a message; beginPlayVideo()
 * starts the ad and its callback pays out.
 */
#include "screens/main/FishFromVideo.h"

#include "app/GameClock.h"
#include "app/NodeMsg.h"
#include "data/GameConfig.h"
#include "engine/platform/UserDefault.h"
#include "services/StoreData.h"

namespace {
const char* const kLastPlayTime = "m_lastPlayTime";
const char* const kRemainCount = "m_remainCount";

// Adding 28800 s moves the day boundary to midnight in UTC+8. For example 57599 gives day 0 and
// 57600, which is 16:00 UTC, gives day 1.
int64_t dayOf(int64_t seconds) { return (seconds + 28800) / 86400; }
}  // namespace

FishFromVideo* FishFromVideo::getInstance() {
    static FishFromVideo instance;
    return &instance;
}

int FishFromVideo::getLastPlayTime() { return engine::UserDefault::getInstance()->getIntegerForKey(kLastPlayTime, 0); }

int FishFromVideo::getRemainCount() {
    return engine::UserDefault::getInstance()->getIntegerForKey(kRemainCount, kVideosPerDay);
}

void FishFromVideo::resetLastPlayTime() {
    engine::UserDefault::getInstance()->setIntegerForKey(kLastPlayTime, static_cast<int>(GameClock::nowSeconds()));
}

void FishFromVideo::decRemainCount() {
    engine::UserDefault::getInstance()->setIntegerForKey(kRemainCount, getRemainCount() - 1);
}

int FishFromVideo::getCoolDownLeft() {
    const int64_t left = static_cast<int64_t>(getLastPlayTime()) + kCoolDown - GameClock::nowSeconds();
    // Played at 1000 and asked at 1600, 1200 s are left. A clock set back before the last play
    // would give more than 1800, which is reported as 0.
    return left > 0 && left <= kCoolDown ? static_cast<int>(left) : 0;
}

bool FishFromVideo::isPlayVideo() {
    if (m_available) return true;
    const int64_t now = GameClock::nowSeconds();
    const int64_t last = getLastPlayTime();
    // only a later day refills the count: a clock set back a day does not
    if (dayOf(now) > dayOf(last)) {
        // A first run lands here too, since the play time defaults to 0. The cool-down is not
        // looked at on a new day.
        engine::UserDefault::getInstance()->setIntegerForKey(kRemainCount, kVideosPerDay);
        m_available = true;
        NodeMsg::sendMsg("GameMainScene", NodeMsg::VideoStateChanged, 0, nullptr);
    } else if (getRemainCount() > 0 && now - last > kCoolDown) {
        m_available = true;
        NodeMsg::sendMsg("GameMainScene", NodeMsg::VideoStateChanged, 0, nullptr);
    } else {
        m_available = false;
    }
    return m_available;
}

bool FishFromVideo::beginPlayVideo() {
    if (!isPlayVideo()) return false;
    StoreData::getInstance()->showRewardMovieAd([this] { onPlayVideoFinish(); });
    return true;
}

void FishFromVideo::onPlayVideoFinish() {
    // A finish callback that comes when no video is due pays nothing.
    if (!isPlayVideo()) return;
    resetLastPlayTime();
    decRemainCount();
    m_available = false;
    // Sent after the count is stored and the cache cleared, because the hub reads the count again
    // on this message.
    NodeMsg::sendMsg("GameMainScene", NodeMsg::VideoStateChanged, 0, nullptr);
    GameConfig::getInstance()->addGameItem(3, kFishPerVideo);
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
}
