// The reward of one daily sign-in day.
#pragma once

struct SignReward {
    bool isdouble = false;
    int day = 0;
    int type = 0;  // the GameItem given
    int num = 0;
};
