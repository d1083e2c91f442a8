// The desktop's stand-in for the phone's host layer:
// - the rewarded video is a short countdown (VideoCountdownLayer) over the
//   running scene; when it ends, a host thread reports the completion;
// - login gives a local id (made once, kept in the engine's user defaults)
//   and reports it from a host thread, as a social login would;
// - the ranking service answers from a file of friends in the writable
//   folder ("friends.csv", one "name,id,score" a line; a starter file is
//   written when there is none), with the player's best uploaded score;
// - advertisements, sharing, inviting and rating only log what they would do.
//
// The host threads are joined at once, so a headless run stays repeatable;
// their answers reach the game through its run-on-main-thread queue.
#pragma once

#include <string>
#include <vector>

#include "services/StoreData.h"

class StoreData_Desktop : public StoreData {
public:
    static constexpr const char* kFriendsFile = "friends.csv";
    static constexpr const char* kLocalIdKey = "desktopLocalId";
    static constexpr const char* kBestScoreKey = "desktopBestEfficiency";
    static constexpr const char* kSelfName = "Me";

    StoreData_Desktop() = default;

    void openShareSdk(int platform) override;
    void showAd() override;
    void login(const char* platformName) override;
    void showRewardMovieAd(std::function<void()> onReward) override;
    void showRate() override;
    std::string getShareContent() override;
    void init() override;
    void initPlatform() override;
    void uploadEfficiency(int score) override;
    void querySelfEfficiency() override;
    void queryGlobalEfficiency() override;
    void shareLevelComplete() override;
    void appInvite() override;

    // Seconds the stand-in video lasts.
    void setVideoSeconds(float seconds) { m_videoSeconds = seconds; }

    // The names of the calls made so far, in order (tests).
    const std::vector<std::string>& getCalls() const { return m_calls; }

    // The friends of a "friends.csv" text: lines "name,id,score"; blank lines
    // and lines starting with '#' are skipped, a malformed line is logged
    // (with `source` and its number) and skipped.
    static std::vector<EfficiencyDelegate::EfficiencyValue> parseFriends(const std::string& text,
                                                                         const std::string& source);
    // The player's local id, made on first use.
    static std::string getLocalId();

private:
    void record(const std::string& call);
    // Friends and the player, best score first.
    std::vector<EfficiencyDelegate::EfficiencyValue> rankingList();
    EfficiencyDelegate::EfficiencyValue selfEntry() const;

    float m_videoSeconds = 3.f;
    std::vector<std::string> m_calls;
};
