/*
 * Keeps what the platforms share: the installed instance, the waiting reward, the ranking
 * listeners and the first-login gift. A reward is stored by showRewardMovieAd and taken out by
 * onRewardMovieAdCB, which posts it to the game thread. A ranking answer goes into GameGlobal
 * first and then to the listeners, so they can already read the new values there. The instance,
 * the reward and the listeners each have their own lock.
 */
#include "services/StoreData.h"

#include <memory>

#include "app/GameGlobal.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "services/GameThread.h"

namespace {

constexpr int kFirstLoginGold = 1000;
constexpr int kFirstLoginFish = 50;

// the host calls in on its own threads, so the instance is made under a lock
std::mutex& instanceMutex() {
    // A local static is built on first use, so the lock exists even for a call made during static
    // initialisation.
    static std::mutex m;
    return m;
}
std::unique_ptr<StoreData>& instanceSlot() {
    static std::unique_ptr<StoreData> instance;
    return instance;
}

}  // namespace

StoreData* StoreData::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (StoreData* installed = instanceSlot().get()) return installed;
    // a call before the start (a test, a tool without the application): it
    // is not installed, so the platform's instance still can be
    static StoreData standIn;
    static bool told = false;
    if (!told) engine::log("StoreData: no platform installed yet; its calls do nothing");
    told = true;
    return &standIn;
}

bool StoreData::hasInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    return instanceSlot() != nullptr;
}

void StoreData::setInstance(StoreData* instance) {
    // Declared outside the locked block so that the old instance is destroyed after the lock is
    // released; a destructor that called getInstance() would otherwise deadlock. Pointers to the
    // old instance are invalid afterwards.
    std::unique_ptr<StoreData> old;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        old = std::move(instanceSlot());
        instanceSlot().reset(instance);
    }
}

StoreData::~StoreData() = default;

void StoreData::shareCB(int platform, int, const std::string&) { engine::log("platform num is : %d.", platform); }

void StoreData::init() { GameThread::attach(); }

void StoreData::showRewardMovieAd(std::function<void()> onReward) {
    std::lock_guard<std::mutex> lock(m_rewardLock);
    m_rewardCallback = std::move(onReward);
}

bool StoreData::hasRewardCallback() {
    std::lock_guard<std::mutex> lock(m_rewardLock);
    return static_cast<bool>(m_rewardCallback);
}

void StoreData::onRewardMovieAdCB() {
    engine::log("onRewardMovieAdCB...........");
    std::function<void()> reward;
    {
        std::lock_guard<std::mutex> lock(m_rewardLock);
        // The swap empties the member under the lock, so of two completions arriving together just
        // one gets the callback.
        reward.swap(m_rewardCallback);
    }
    // a second completion for the same video finds nothing to pay
    if (!reward) return;
    engine::log("onRewardMovieAdCB...rewardCallfun........");
    GameThread::post(std::move(reward));
}

void StoreData::addEfficiencyDelegate(const std::string& name, EfficiencyDelegate* delegate) {
    if (!delegate) {
        engine::log("StoreData: no listener given for \"%s\"; ignored", name.c_str());
        return;
    }
    // The lock is recursive because a listener may add or remove listeners while queryEffOver
    // holds it on the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    m_efficiencyDelegates.emplace(name, delegate);
}

void StoreData::removeEfficiencyDelegate(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    m_efficiencyDelegates.erase(name);
}

bool StoreData::hasEfficiencyDelegate(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    return m_efficiencyDelegates.count(name) > 0;
}

void StoreData::queryEffOver(bool self, const std::vector<EfficiencyDelegate::EfficiencyValue>& values) {
    // An empty answer about the player has no front() to read; an empty friends' list is still
    // passed on.
    if (self && values.empty()) return;
    GameGlobal* global = GameGlobal::getInstance();
    if (self) {
        global->setSelfId(values.front().userId);
        global->setCurrentEfficiency(values.front().efficiency);
    } else {
        global->setGlobalEfficiencies(values);
    }
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    // a listener may remove itself or another while it is told: walk a copy
    // in name order and tell only those still registered
    const auto listeners = m_efficiencyDelegates;
    for (const auto& [name, delegate] : listeners) {
        auto it = m_efficiencyDelegates.find(name);
        // The pointer is compared too: a name re-registered with another listener during the walk
        // is skipped for this answer.
        if (it == m_efficiencyDelegates.end() || it->second != delegate) continue;
        if (self) {
            delegate->querySelfBack(values.front());
        } else {
            delegate->queryBack(values);
        }
    }
}

void StoreData::loginSuccessful() {
    GameData* store = GameData::getInstance();
    // Without save data the gift could not be marked as given, so none is given.
    if (!store) return;
    if (store->getBoolForKey(SaveKeys::FirstLoginReward)) return;
    store->setBoolForKey(SaveKeys::FirstLoginReward, true);
    GameConfig* config = GameConfig::getInstance();
    config->addGameItem(GameItems::Gold, kFirstLoginGold);
    config->addGameItem(GameItems::Fish, kFirstLoginFish);
}
