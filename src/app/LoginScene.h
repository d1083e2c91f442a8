// The title scene: the logo, then the menu built under it (start, social
// login, settings), the title music, and the daily login record.
#pragma once

#include <cstdint>

#include "engine/scene/Scene.h"

class LoginScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LoginScene* create();

    bool init() override;
    // The logo: fades in, builds the menu, fades out and goes away.
    void layer1();
    // The menu under the logo.
    void layer2();
    void onEnter() override;
    void onExit() override;
    // Every second: the audio service's sound-effect housekeeping.
    void updateBySeconds(float elapsed);

    // Days of UTC+8.
    static int64_t dayOf(int64_t secondsSinceEpoch) { return (secondsSinceEpoch + 28800) / 86400; }
    // Whether a login at `now` records a new day after the one at `stored`:
    // another day, and later (a clock set back never rewrites the record).
    static bool isNewLoginDay(int64_t stored, int64_t now) { return dayOf(now) != dayOf(stored) && now > stored; }

    static constexpr int kLogoTag = 999;

private:
    void recordLoginDay();
    // The settings layer over the title.
    void openSettings();
};
