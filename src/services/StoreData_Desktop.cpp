/*
 * Plays the phone's host on a desktop: requests are logged and recorded, and those that need an
 * answer get it through NativeInvoke from a short-lived thread. Login answers at once with a
 * stored local id. Ranking queries answer from the friends' file and the best score, which
 * uploadEfficiency keeps in the user defaults. The rewarded video's answer waits for the countdown
 * layer to end, or comes at once when no layer can be shown.
 */
#include "services/StoreData_Desktop.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "services/NativeInvoke.h"
#include "services/VideoCountdownLayer.h"

namespace {

constexpr int kVideoZOrder = 1000;

const char* const kStarterFriends =
    "# The desktop's friends for the ranking: name,id,score (one a line).\n"
    "Mika,10001,48200\n"
    "Tomas,10002,31750\n"
    "\xE5\xB0\x8F\xE8\x8A\xB1,10003,26400\n"  // a Chinese name
    "Ines,10004,12900\n"
    "Ravi,10005,5300\n";

// The host's calls back into the game come from a thread of its own, as on
// the phone; joined at once so the answer is queued before the next frame.
void onHostThread(std::function<void()> fn) {
    // The caller blocks until fn returns, so fn must not wait for the calling thread or for a lock
    // that thread holds; either would deadlock.
    std::thread host(std::move(fn));
    host.join();
}

std::string trim(const std::string& s) {
    // The carriage return is trimmed as well, so a file with Windows line ends parses the same: "
    // Mika\r" gives "Mika".
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

void StoreData_Desktop::record(const std::string& call) {
    // The list has no lock, so requests are expected from one thread.
    m_calls.push_back(call);
    engine::log("platform: %s (desktop host)", call.c_str());
}

void StoreData_Desktop::init() {
    StoreData::init();
    record("init");
}

void StoreData_Desktop::initPlatform() { record("initPlatform"); }

void StoreData_Desktop::showAd() { record("showAd"); }

void StoreData_Desktop::showRate() { record("showRate"); }

void StoreData_Desktop::shareLevelComplete() { record("shareLevelComplete"); }

void StoreData_Desktop::appInvite() { record("appInvite"); }

void StoreData_Desktop::openShareSdk(int platform) {
    record("openShareSdk " + std::to_string(platform));
    engine::log("share content:%s", getShareContent().c_str());
}

std::string StoreData_Desktop::getShareContent() {
    return "My cat's turret holds the line in Vornpaw. Can you beat my score?";
}

void StoreData_Desktop::login(const char* platformName) {
    record(std::string("login ") + (platformName ? platformName : ""));
    const std::string id = getLocalId();
    onHostThread([id] { NativeInvoke::facebookloginCB(id, ""); });
}

void StoreData_Desktop::showRewardMovieAd(std::function<void()> onReward) {
    // Stored first, because without a scene the report below runs within this call and would find
    // no callback to post.
    StoreData::showRewardMovieAd(std::move(onReward));
    record("showRewardMovieAd");
    // Captures nothing, so the layer can run it even after this object has been replaced.
    auto report = [] { onHostThread([] { NativeInvoke::rewardMovieAdCB(); }); };
    engine::Director* director = engine::Director::getInstanceIfExists();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) {
        engine::log("StoreData_Desktop: no scene to show the video on; watched at once");
        report();
        return;
    }
    // a second request while one plays: that one's end pays the new callback
    if (scene->getChildByName(VideoCountdownLayer::kName)) return;
    if (VideoCountdownLayer* layer = VideoCountdownLayer::create(m_videoSeconds, report)) {
        scene->addChild(layer, kVideoZOrder);
    } else {
        report();
    }
}

std::string StoreData_Desktop::getLocalId() {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    std::string id = defaults->getStringForKey(kLocalIdKey, "");
    if (!id.empty()) return id;
    std::random_device device;
    std::ostringstream text;
    text << "local-" << std::hex;
    // Each round keeps 16 random bits and writes them in hex without leading zeros: 0x1a2b, 0x7
    // and 0xffff give "local-1a2b7ffff". The length therefore varies.
    for (int i = 0; i < 3; ++i) text << (device() & 0xFFFFu);
    id = text.str();
    defaults->setStringForKey(kLocalIdKey, id);
    return id;
}

void StoreData_Desktop::uploadEfficiency(int score) {
    record("uploadEfficiency " + std::to_string(score));
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    // Only a higher score is stored: with 500 kept, an upload of 300 changes nothing.
    if (score > defaults->getIntegerForKey(kBestScoreKey, 0)) defaults->setIntegerForKey(kBestScoreKey, score);
}

std::vector<EfficiencyDelegate::EfficiencyValue> StoreData_Desktop::parseFriends(const std::string& text,
                                                                                  const std::string& source) {
    std::vector<EfficiencyDelegate::EfficiencyValue> friends;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counts blank and comment lines too, so the number in the log matches the one a text
        // editor shows.
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find(',');
        // A missing first comma carries through as npos, so the check below needs to look at b
        // alone. Exactly two commas are accepted: "Mika,10001" fails for want of a second and
        // "a,b,1,2" because of a third.
        const size_t b = a == std::string::npos ? a : line.find(',', a + 1);
        bool ok = b != std::string::npos && line.find(',', b + 1) == std::string::npos;
        EfficiencyDelegate::EfficiencyValue v;
        if (ok) {
            v.name = trim(line.substr(0, a));
            v.userId = trim(line.substr(a + 1, b - a - 1));
            const std::string score = trim(line.substr(b + 1));
            char* end = nullptr;
            const long value = std::strtol(score.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "12x" leaves end on the x and
            // is refused. An empty score needs its own test because it would read as 0 with end on
            // the terminator. The range check makes the value fit the int it is cast to.
            ok = !v.name.empty() && !v.userId.empty() && !score.empty() && end && *end == '\0' && value >= 0 &&
                 value <= 2147483647L;
            v.efficiency = ok ? static_cast<int>(value) : 0;
        }
        if (!ok) {
            engine::log("StoreData_Desktop: %s:%d is not name,id,score; skipped", source.c_str(), number);
            continue;
        }
        friends.push_back(v);
    }
    return friends;
}

EfficiencyDelegate::EfficiencyValue StoreData_Desktop::selfEntry() const {
    EfficiencyDelegate::EfficiencyValue self;
    self.name = kSelfName;
    self.userId = getLocalId();
    self.efficiency = engine::UserDefault::getInstance()->getIntegerForKey(kBestScoreKey, 0);
    return self;
}

std::vector<EfficiencyDelegate::EfficiencyValue> StoreData_Desktop::rankingList() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kFriendsFile;
    // Only a missing file is written; one the player has emptied stays empty.
    if (!files->isFileExist(path)) {
        if (files->writeStringToFile(kStarterFriends, path)) {
            engine::log("StoreData_Desktop: no %s; wrote one with a few friends", path.c_str());
        } else {
            engine::log("StoreData_Desktop: cannot write %s; no friends", path.c_str());
        }
    }
    // Checked again because the write may have failed; the list then holds the player alone.
    std::vector<EfficiencyDelegate::EfficiencyValue> list =
        files->isFileExist(path) ? parseFriends(files->getStringFromFile(path), path)
                                 : std::vector<EfficiencyDelegate::EfficiencyValue>();
    list.push_back(selfEntry());
    // The player is added last and the sort is stable, so on a tie the friend stays ahead: a
    // player with 12900 comes after a friend with 12900.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.efficiency > b.efficiency; });
    return list;
}

void StoreData_Desktop::querySelfEfficiency() {
    record("querySelfEfficiency");
    // One entry, as StoreData::queryEffOver reads the player from the front of the list.
    std::vector<EfficiencyDelegate::EfficiencyValue> self{selfEntry()};
    onHostThread([self] { NativeInvoke::efficiencyCB(true, self); });
}

void StoreData_Desktop::queryGlobalEfficiency() {
    record("queryGlobalEfficiency");
    std::vector<EfficiencyDelegate::EfficiencyValue> list = rankingList();
    // The whole list is handed over; it is not cut to kMaxRankingEntries here.
    onHostThread([list] { NativeInvoke::efficiencyCB(false, list); });
}
