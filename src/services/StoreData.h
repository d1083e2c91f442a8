// The game's one door to the host platform: advertisements, the rewarded
// video, social login, sharing, the ranking service. The base does nothing;
// each platform has its subclass (the desktop one only logs what it is asked).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/EfficiencyDelegate.h"

class StoreData {
public:
    // The platform's instance, created on first use.
    static StoreData* getInstance();
    // Installs another instance (tests, other platforms); takes ownership.
    static void setInstance(StoreData* instance);

    virtual ~StoreData();

    virtual void openShareSdk(int platform) {}
    virtual void shareCB(int platform, int code, const std::string& msg);
    virtual void showAd() {}
    virtual void login(const char* platformName) {}
    virtual void showRewardMovieAd(std::function<void()> onReward);
    virtual void showRate() {}
    virtual std::string getShareContent() { return ""; }
    virtual void init() {}
    virtual void initPlatform() {}
    virtual void uploadEfficiency(int score) {}
    virtual void querySelfEfficiency() {}
    virtual void queryGlobalEfficiency() {}
    virtual void shareLevelComplete() {}
    virtual void appInvite() {}

    // Ignored when the name is already registered.
    void addEfficiencyDelegate(const std::string& name, EfficiencyDelegate* delegate);
    void removeEfficiencyDelegate(const std::string& name);

protected:
    StoreData() = default;
    std::function<void()> m_rewardCallback;
    std::map<std::string, EfficiencyDelegate*> m_efficiencyDelegates;
    std::recursive_mutex m_listenerLock;
};

// Desktop: there is no host; every call is logged so a run shows what the
// game asked for.
class StoreData_Desktop : public StoreData {
public:
    StoreData_Desktop() = default;
    void showAd() override;
    void login(const char* platformName) override;
    void showRewardMovieAd(std::function<void()> onReward) override;
    void showRate() override;
    void init() override;
    void initPlatform() override;
    void uploadEfficiency(int score) override;
    void querySelfEfficiency() override;
    void queryGlobalEfficiency() override;
    void shareLevelComplete() override;
    void appInvite() override;

    // The names of the calls made so far, in order (tests).
    const std::vector<std::string>& getCalls() const { return m_calls; }

private:
    void record(const std::string& call);
    std::vector<std::string> m_calls;
};
