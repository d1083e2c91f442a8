// The game's one door to the host platform: advertisements, the rewarded
// video, social login, sharing and inviting, the friends' ranking
// ("efficiency") service, the online flag and the platform's language.
//
// The game calls the virtual operations below (the base does nothing); each
// platform has its subclass: StoreData_Android talks to the Java host layer,
// StoreData_Desktop plays a small host of its own. The host answers through
// NativeInvoke, on its own threads; every effect on the game is posted to the
// game thread (GameThread). Which platform runs is chosen once, at the
// application's start (StorePlatform).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/EfficiencyDelegate.h"

class StoreData {
public:
    // At most this many ranking entries are passed on.
    static constexpr size_t kMaxRankingEntries = 21;

    // The installed instance (any thread). Before one is installed (the
    // application installs its platform's at start), a stand-in that does
    // nothing answers, logged once.
    static StoreData* getInstance();
    // Installs an instance (the platform's at start, tests); takes ownership.
    static void setInstance(StoreData* instance);
    static bool hasInstance();

    virtual ~StoreData();

    // Share through the share kit on `platform` (a platform number of the kit).
    virtual void openShareSdk(int platform) {}
    // The share kit's completion: logs the platform.
    virtual void shareCB(int platform, int code, const std::string& msg);
    virtual void showAd() {}
    virtual void login(const char* platformName) {}
    // Replaces the stored reward callback, then asks the host for a video.
    virtual void showRewardMovieAd(std::function<void()> onReward);
    virtual void showRate() {}
    virtual std::string getShareContent() { return ""; }
    // At application start, on the game thread: remembers the game thread
    // (subclasses call this first).
    virtual void init();
    virtual void initPlatform() {}
    virtual void uploadEfficiency(int score) {}
    virtual void querySelfEfficiency() {}
    virtual void queryGlobalEfficiency() {}
    virtual void shareLevelComplete() {}
    virtual void appInvite() {}

    // Ignored when the name is already registered. The listener must stay
    // alive until removed.
    void addEfficiencyDelegate(const std::string& name, EfficiencyDelegate* delegate);
    void removeEfficiencyDelegate(const std::string& name);
    bool hasEfficiencyDelegate(const std::string& name);

    // The host finished a video (any thread): the stored callback, if any,
    // is posted to the game thread and forgotten.
    void onRewardMovieAdCB();
    // A ranking answer, on the game thread: self true for the player's own
    // entry (first of the list), false for the friends' list.
    void queryEffOver(bool self, const std::vector<EfficiencyDelegate::EfficiencyValue>& values);
    // After a social login, on the game thread: 1000 gold and 50 fish, once
    // per save.
    void loginSuccessful();

    // True while a reward callback waits for its video.
    bool hasRewardCallback();

protected:
    StoreData() = default;

private:
    std::mutex m_rewardLock;
    std::function<void()> m_rewardCallback;
    std::recursive_mutex m_listenerLock;
    std::map<std::string, EfficiencyDelegate*> m_efficiencyDelegates;
};
