#include "battle/gameover/GameOverFactory.h"

#include "engine/base/Log.h"

GameOverBaseLayer* GameOverBaseLayer::create(const TollgateSettlement& settlement) {
    return engine::createAutoreleased<GameOverBaseLayer>(settlement);
}

bool GameOverBaseLayer::init(const TollgateSettlement& settlement) {
    if (!Layer::init()) return false;
    m_settlement = settlement;
    return true;
}

engine::Layer* GameOverFactory::createOverLayer(const TollgateSettlement& settlement) {
    switch (settlement.type) {
    case TollgateSettlement::SettlementWin:
    case TollgateSettlement::SettlementLose:
    case TollgateSettlement::SettlementPause:
    case TollgateSettlement::SettlementQuitAlert: return GameOverBaseLayer::create(settlement);
    default:
        engine::log("GameOverFactory: no layer for settlement type %d", static_cast<int>(settlement.type));
        return nullptr;
    }
}
