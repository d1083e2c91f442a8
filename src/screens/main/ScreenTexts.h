// Captions of the hub, the star maps and the level panel, by game-text id.
// The game text table decides; an id the table does not have yet gets the
// screens' own caption in the device's language (logged once per id), so a
// screen never shows an empty caption.
#pragma once

#include <string>

namespace ScreenTexts {

// Ids of the captions these screens use beyond the shared ones.
enum Id : int {
    NotEnoughFish = 1001,
    NotEnoughMint = 1004,
    NoWeaponWorn = 1005,
    ConfirmDefault = 1008,
    LabelAchievement = 5010,  // the small buttons' label pictures, by name
    LabelRanking = 5011,
    LabelVideo = 5012,
    LabelShare = 5013,
    SoonTitle = 5101,  // the stars still to come on the selector
    Ok = 5103,
    ScreenWeapons = 5110,
    ScreenStore = 5111,
    ScreenPets = 5112,
    ScreenSkins = 5113,
    ScreenAchievements = 5114,
    ScreenSignIn = 5115,
    ScreenRankings = 5116,
    ScreenSettings = 5117,
    ScreenGiftBags = 5118,
    ClearReward = 5131,
    NoExtraTasks = 5132,
    TaskRowNumber = 5133,  // "%d. " before a task row's text
    FishGateConfirm = 5140,
    Level = 5141,
    StarName = 5142,
    GiftLevel = 5143,
    Weapons = 5144,
    StarLocked = 5145,     // "%d": the star to be won first
    VideoTitle = 5150,     // the desktop's stand-in for a rewarded video
    VideoRewardIn = 5151,
    RankBest = 5152,       // the player's own row of the rankings
};

std::string get(int id);
// The built-in caption alone (tests, the table's authors).
std::string builtIn(int id, bool chinese);

}  // namespace ScreenTexts
