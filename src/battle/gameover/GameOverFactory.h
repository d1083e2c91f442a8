// Makes the overlay layer for a settlement: win, lose, pause or quit alert.
//
// Until the overlay screens exist each layer is a plain layer that carries
// its settlement, so that the battle's ending (and tests) can see what was
// handed over. Any other settlement type gives null.
#pragma once

#include "app/Singleton.h"
#include "battle/gameover/TollgateSettlement.h"
#include "engine/scene/Scene.h"

class GameOverBaseLayer : public engine::Layer {
public:
    static GameOverBaseLayer* create(const TollgateSettlement& settlement);
    virtual bool init(const TollgateSettlement& settlement);
    const TollgateSettlement& getSettlement() const { return m_settlement; }
    int getTollgateIndex() const { return m_settlement.tollgateIndex; }
    int getLevelPositionIndex() const { return m_settlement.starID; }
    TollgateSettlement::SettlementType getOverType() const { return m_settlement.type; }

private:
    TollgateSettlement m_settlement;
};

class GameOverFactory : public Singleton<GameOverFactory> {
public:
    // Autoreleased, or null for a type outside 1, 2, 4, 5.
    engine::Layer* createOverLayer(const TollgateSettlement& settlement);

private:
    friend class Singleton<GameOverFactory>;
    GameOverFactory() = default;
};
