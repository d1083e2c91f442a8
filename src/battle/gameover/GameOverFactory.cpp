/*
 * Chooses the overlay class by settlement type; a win alone also depends on the level, whose type
 * is looked up in the config.
 */
#include "battle/gameover/GameOverFactory.h"

#include "battle/gameover/GameOver_Lose.h"
#include "battle/gameover/GameOver_Pause.h"
#include "battle/gameover/GameOver_QuitAlert.h"
#include "battle/gameover/GameOver_Win.h"
#include "battle/gameover/GameOver_WinGfit.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"

GameOverBaseLayer* GameOverFactory::createOverLayer(const TollgateSettlement& settlement) {
    switch (settlement.type) {
    case TollgateSettlement::SettlementWin:
        // Type 1 is a gift level; every other type gets the ordinary win layer.
        if (GameConfig::getInstance()->getTollgateType(settlement.starID, settlement.tollgateIndex) == 1)
            return GameOver_WinGfit::create(settlement);
        return GameOver_Win::create(settlement);
    case TollgateSettlement::SettlementLose: return GameOver_Lose::create(settlement);
    case TollgateSettlement::SettlementPause: return GameOver_Pause::create(settlement);
    case TollgateSettlement::SettlementQuitAlert: return GameOver_QuitAlert::create(settlement);
    // SettlementNone ends here too, so callers must be ready for null.
    default:
        engine::log("GameOverFactory: no layer for settlement type %d", static_cast<int>(settlement.type));
        return nullptr;
    }
}
