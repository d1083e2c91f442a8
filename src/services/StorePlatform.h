// Which host platform the game talks to (StoreData): the Android host when a
// Java VM has loaded the game, else the desktop's stand-in host.
#pragma once

class StoreData;

class StorePlatform {
public:
    // A new instance for this platform.
    static StoreData* create();
    // At the application's start: installs this platform's instance unless
    // one is installed already (a test's, or another platform's), and gives
    // the installed one.
    static StoreData* install();
};
