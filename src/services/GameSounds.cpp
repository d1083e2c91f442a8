/*
 * Builds the list on the first call and returns the same vector by reference from then on; a new
 * sound constant must be added here too, or all() will not report it.
 */
#include "services/GameSounds.h"

const std::vector<const char*>& GameSounds::all() {
    static const std::vector<const char*> sounds = {
        kTitleMusic,     kBattleMusic,         kButtonClick,    kNormalGunShot, kGatlingGunShot,
        kNumeralGunShot, kElectromagneticShot, kLaser,          kMineCountdown, kMineBoom,
        kMissileFly,     kMissileBomb,         kExchangeGun,    kGunReady,      kGold,
        kBloodLow,       kMonsterDead,         kHostageDead,    kBossWarning,   kFullscreenBomb,
        kFreeze,         kShield,              kLevelWon,       kLevelLost,
    };
    return sounds;
}
