// Makes the overlay layer for a settlement: the win layer (the gift win
// layer on a gift level), the lose layer, the pause layer or the quit alert.
// Any other settlement type gives null.
#pragma once

#include "app/Singleton.h"
#include "battle/gameover/GameOverBaseLayer.h"
#include "battle/gameover/TollgateSettlement.h"
#include "engine/scene/Scene.h"

class GameOverFactory : public Singleton<GameOverFactory> {
public:
    // Autoreleased, or null for a type outside 1, 2, 4, 5 (or a layer whose
    // layout did not load).
    GameOverBaseLayer* createOverLayer(const TollgateSettlement& settlement);

private:
    friend class Singleton<GameOverFactory>;
    GameOverFactory() = default;
};
