// What the host's calls do in the game, however they arrive: the exported
// entry points `Java_com_qelt_vornpaw_NativeInvoke_*` (NativeInvoke.cpp,
// built where a Java VM exists) convert their arguments and call these; the
// desktop host calls them itself.
//
// Any thread may call them. Effects on the game (rewards, ranking lists,
// the login id, the online flag, the language) run on the game thread.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "services/EfficiencyDelegate.h"

class NativeInvoke {
public:
    // How long a host thread waits for the game thread to answer a question.
    static constexpr std::chrono::milliseconds kAnswerLimit{1000};

    // The rewarded video was watched to its end.
    static void rewardMovieAdCB();
    // A ranking answer: the first kMaxRankingEntries entries go on, ranked
    // from 1 in the order given.
    static void efficiencyCB(bool self, std::vector<EfficiencyDelegate::EfficiencyValue> values);
    // A social login finished; a non-empty id becomes the player's id. The
    // token is not kept.
    static void facebookloginCB(const std::string& userId, const std::string& token);
    // The saved online flag, read on the game thread; false (logged) when the
    // game thread does not answer in time.
    static bool isGameOnline();
    // Once true it stays true.
    static void setGameOnLine(bool online);
    static void initLocale(const std::string& language);
    // Award notices: logged only.
    static void sendMovieAward(int code, const std::string& text);
    static void sendShareAward(int code, const std::string& text);
    static void sendMovieShare(int code, const std::string& text);
    static int invokeBack() { return 0; }
};
