// What a shield is made with: how long it lasts.
#pragma once

struct ShieldInfo {
    float duration = 0;  // seconds of battle play
};
