// The rewarded-video fish offer: up to five videos a day (days of UTC+8), at
// least 1800 s apart, 50 fish each. A new day makes the next video available
// at once. The last play time and the videos left are kept in the engine's
// plain user-default store ("m_lastPlayTime", "m_remainCount").
#pragma once

class FishFromVideo {
public:
    static constexpr int kVideosPerDay = 5;
    static constexpr int kCoolDown = 1800;
    static constexpr int kFishPerVideo = 50;

    static FishFromVideo* getInstance();

    // Whether a video may be shown now (refreshes the day and the cool-down,
    // and tells the hub when the offer becomes available).
    bool isPlayVideo();
    // Asks the platform for a video when one may be shown; false otherwise.
    bool beginPlayVideo();
    // The video has been watched: the fish, the count and the cool-down.
    void onPlayVideoFinish();
    void resetLastPlayTime();
    void decRemainCount();
    int getLastPlayTime();
    int getRemainCount();
    // Seconds until the cool-down ends (0 when none runs).
    int getCoolDownLeft();

    // Tests: forget the cached availability (the stored values stay).
    void resetForTesting() { m_available = false; }

private:
    FishFromVideo() = default;
    bool m_available = false;
};
