// Game-text ids of the overlays' captions.
#pragma once

namespace GameOverTexts {
enum Id : int {
    WinTitle = 5201,     // "Level cleared!"
    LoseTitle = 5202,    // "Level failed"
    PauseTitle = 5203,   // "Paused"
    QuitTitle = 5204,    // "Leave the level?"
    QuitMessage = 5205,  // leaving costs one mint
    Next = 5206,
    Again = 5207,
    Levels = 5208,
    Share = 5209,
    Retry = 5210,
    FreeContinue = 5211,
    Leave = 5212,
    Resume = 5213,
    Quit = 5214,
    Back = 5215,
    Rewards = 5216,
    LevelNumber = 5217,  // "Level %d"
    NeedFish = 5218,     // "%d" fish are needed
    NoMint = 5219,
    GiftWarning = 5220,
    GiftRewards = 5221,
};
}  // namespace GameOverTexts
