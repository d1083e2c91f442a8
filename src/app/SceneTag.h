// The four top-level scenes, as the loading scene's routing names them.
#pragma once

enum class SceneTag {
    Login = 0,            // title scene; only ever a "from" tag
    Main = 1,             // main hub
    DuplicateChoice = 2,  // level choice of one star
    Gaming = 3,           // battle
};
