// The battle's state; the battle scene owns the transitions.
#pragma once

enum class GameState {
    Ready = 0,       // no battle running, or not started yet
    Playing = 1,
    Paused = 2,      // pause button, quit alert shown
    SkillOffer = 3,  // paused while the skill-exchange offer is shown
    WinDelay = 4,    // all monsters gone; 2.3 s before the win
    Win = 5,
    LoseDelay = 6,   // role died or a failing condition was met; 2.3 s before the loss
    Lose = 7,
};
