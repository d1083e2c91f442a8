// How level tasks tell the battle about failing conditions: a task registers
// a condition (a limit) once and reports progress towards it; the battle is
// lost when the progress reaches the limit.
#pragma once

class GameOverDelegate {
public:
    enum GameOverType : int {
        OverNone = 0,
        OverTime = 1,     // task 10: seconds of the time limit
        OverHostage = 2,  // task 12: hostages lost
    };
    struct GameOverInfo {
        GameOverType type = OverNone;
        int limit = 0;
        int current = 0;
    };

    virtual ~GameOverDelegate() = default;
    // Progress of delta towards the condition of that type.
    virtual void gameWillOverCB(GameOverType type, int delta) = 0;
};
