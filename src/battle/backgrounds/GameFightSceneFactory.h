// Makes the background of a level from its map id.
#pragma once

#include "app/Singleton.h"

class GameFightBackground;

struct GFBGInfo {
    int id = 0;  // the level's mapID
};

class GameFightSceneFactory : public Singleton<GameFightSceneFactory> {
public:
    // The background of that id (0 counts as 1): the layout
    // "csb/GameSceneBG_%d.csb", or the one of id 1 when the id has none; the
    // kind by the id, the first kind for an id that has no kind of its own.
    // Null when the layout cannot be loaded.
    GameFightBackground* createGameFightBg(GFBGInfo id);

    static constexpr int kKinds = 6;

private:
    friend class Singleton<GameFightSceneFactory>;
    GameFightSceneFactory() = default;
};
