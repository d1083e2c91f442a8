// Every sound the game plays, by what it is for (the files under "music/").
// The code names sounds only through these, so the content checker can look
// each one up.
#pragma once

#include <vector>

class GameSounds {
public:
    // music
    static constexpr const char* kTitleMusic = "music/main_interface.mp3";  // the title and the hub
    static constexpr const char* kBattleMusic = "music/gamefight_music.mp3";

    // the screens
    static constexpr const char* kButtonClick = "music/button_click.mp3";

    // the battle
    static constexpr const char* kNormalGunShot = "music/normal_gun_shot.mp3";
    static constexpr const char* kGatlingGunShot = "music/effect_gateling_gun_shot.mp3";
    static constexpr const char* kNumeralGunShot = "music/numberal_gun_shot.mp3";
    static constexpr const char* kElectromagneticShot = "music/effect_ele_gun_shot.mp3";
    static constexpr const char* kLaser = "music/effect_laser.mp3";
    static constexpr const char* kMineCountdown = "music/effect_mine_countdown.mp3";
    static constexpr const char* kMineBoom = "music/effect_mine_boom.mp3";
    static constexpr const char* kMissileFly = "music/missile_fly.mp3";
    static constexpr const char* kMissileBomb = "music/missile_bomb.mp3";
    static constexpr const char* kExchangeGun = "music/effect_exchange_gun.mp3";
    static constexpr const char* kGunReady = "music/effect_gun_ready.mp3";
    static constexpr const char* kGold = "music/effect_gold.mp3";
    static constexpr const char* kBloodLow = "music/effect_blood_not_enogh.mp3";
    static constexpr const char* kMonsterDead = "music/effect_monster_dead.mp3";
    static constexpr const char* kHostageDead = "music/effect_hostage_dead.mp3";
    static constexpr const char* kBossWarning = "music/effect_boss_warning.mp3";
    static constexpr const char* kFullscreenBomb = "music/effect_fullscreen_bomb.mp3";
    static constexpr const char* kFreeze = "music/effect_snow.mp3";
    static constexpr const char* kShield = "music/effect_shield.mp3";
    static constexpr const char* kLevelWon = "music/effect_tollgate_win.mp3";
    static constexpr const char* kLevelLost = "music/effect_tollgate_lose.mp3";

    // All of the above, music first.
    static const std::vector<const char*>& all();
};
