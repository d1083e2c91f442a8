#include "services/StoreData.h"

#include <memory>

#include "engine/base/Log.h"

namespace {
std::unique_ptr<StoreData>& instanceSlot() {
    static std::unique_ptr<StoreData> instance;
    return instance;
}
}  // namespace

StoreData* StoreData::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new StoreData_Desktop());
    return slot.get();
}

void StoreData::setInstance(StoreData* instance) { instanceSlot().reset(instance); }

StoreData::~StoreData() = default;

void StoreData::shareCB(int platform, int, const std::string&) { engine::log("platform num is : %d.", platform); }

void StoreData::showRewardMovieAd(std::function<void()> onReward) { m_rewardCallback = std::move(onReward); }

void StoreData::addEfficiencyDelegate(const std::string& name, EfficiencyDelegate* delegate) {
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    m_efficiencyDelegates.emplace(name, delegate);
}

void StoreData::removeEfficiencyDelegate(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    m_efficiencyDelegates.erase(name);
}

void StoreData_Desktop::record(const std::string& call) {
    m_calls.push_back(call);
    engine::log("platform: %s (no host on this platform)", call.c_str());
}

void StoreData_Desktop::showAd() { record("showAd"); }
void StoreData_Desktop::login(const char* platformName) {
    record(std::string("login ") + (platformName ? platformName : ""));
}
void StoreData_Desktop::showRewardMovieAd(std::function<void()> onReward) {
    StoreData::showRewardMovieAd(std::move(onReward));
    record("showRewardMovieAd");
}
void StoreData_Desktop::showRate() { record("showRate"); }
void StoreData_Desktop::init() { record("init"); }
void StoreData_Desktop::initPlatform() { record("initPlatform"); }
void StoreData_Desktop::uploadEfficiency(int score) { record("uploadEfficiency " + std::to_string(score)); }
void StoreData_Desktop::querySelfEfficiency() { record("querySelfEfficiency"); }
void StoreData_Desktop::queryGlobalEfficiency() { record("queryGlobalEfficiency"); }
void StoreData_Desktop::shareLevelComplete() { record("shareLevelComplete"); }
void StoreData_Desktop::appInvite() { record("appInvite"); }
