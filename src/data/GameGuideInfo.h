// The tutorial's tables: its numbered steps ("xml/guide.xml") and the lines
// its dialogs say (the localised "xml/chat.xml").
#pragma once

#include <string>

#include "engine/base/Types.h"

// One step of the tutorial. The default record (a sid not in the table) has
// every number 0 and empty texts, so its type is 0: nothing to do.
struct GameGuideInfo {
    // What a step asks of the player.
    enum Type {
        Finish = -1,  // skipped: the step number moves on, the layer goes
        End = 0,      // nothing: the layer goes, the step stays
        TapTarget = 1,
        Dialog = 2,
        TapSpot = 3,
        Swipe = 4,
    };
    int sid = 0;
    int parentsid = 0;   // the first step of its sequence
    int type = 0;
    std::string target;  // a widget path, or the screen the step belongs to
    int dialogs = 0;     // first and last line of a dialog step
    int dialoge = 0;
    engine::Vec2 pos;    // a position hint; the layer does not use it
    std::string desc;    // an extra condition some screens check
};

// One line of a tutorial dialog.
struct DialogChatInfo {
    int sid = 0;
    std::string pic;      // "game/guide/<pic>.png", the speaker
    std::string name;     // the speaker's name
    std::string nexttip;  // a short hint under the line
    std::string desc;     // the line
};

// The tutorial's battles, the first three levels of star 1, and the steps
// each one runs: a battle started again sets the step back to its first.
struct GuideBattle {
    int level, first, last;
};
constexpr GuideBattle kGuideBattles[] = {{1, 20, 30}, {2, 51, 62}, {3, 86, 93}};
// the battle whose tutorial shows the skills (a new player has not met them before)
constexpr int kGuideSkillsLevel = kGuideBattles[2].level;

// Where the finished tutorial leaves the saved step: no row, so nothing is
// guided any more, and past 93, from which the hub opens the daily sign-in by
// itself.
constexpr int kGuideEndStep = 94;

// "Past the guide" for tests, scripts and tools that are not about it: a step
// no screen and no battle has anything for (31-50 stay empty; it lies outside
// the steps the first battles set back to their start, 20-30, 51-62, 86-93),
// and below 93, so the hub's daily sign-in does not open by itself either.
constexpr int kGuideDoneStep = 50;
