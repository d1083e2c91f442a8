// The battle's animation packs (docs/animation-packs.md), by what they are
// for, named as AnimatePacker3::getAnimate takes them: the pack's file
// without ".xml". The code names packs only through these, and all() lists
// each with the animations the code asks it for, so the content checker can
// read every pack and look each animation up.
#pragma once

#include <array>
#include <string>

class GamePacks {
public:
    // the effects
    static constexpr const char* kBulletBoom = "game/animpacker/bullet_boom";
    static constexpr const char* kBulletCollision = "game/animpacker/bullet_collision";
    static constexpr const char* kMissileBoom = "game/animpacker/missile_boom";
    static constexpr const char* kMissileEffect = "game/animpacker/missile_effect";
    static constexpr const char* kMeteoriteBoom = "game/animpacker/eff_meteorite_boom";
    static constexpr const char* kMonsterDead = "game/animpacker/monster_dead_texture";
    static constexpr const char* kBossDead = "game/animpacker/effect_bossdead";
    static constexpr const char* kGhost = "game/animpacker/eff_ghost";
    // "big_ice_piece" or "small_ice_piece", by the frozen monster's size
    static constexpr const char* kIcePieces = "game/animpacker/effect_ice_piece";
    // "effect_electronic_big" or "effect_electronic_small", by the target's size
    static constexpr const char* kElectronic = "game/animpacker/effect_electronic";
    static constexpr const char* kElectronicCw3 = "game/animpacker/effect_electronic_cw3";

    // the monsters
    static constexpr const char* kBubble = "game/animpacker/effect_bubble";
    static constexpr const char* kBubbleAttach = "effect_bubble_attach";  // an animation of kBubble
    static constexpr const char* kEggHatch = "game/monster/monster_egg";
    static constexpr const char* kHostageGlow = "game/animpacker/effect_lighting";

    // the bullets
    static constexpr const char* kLaserBeam = "game/animpacker/laser_light";
    static constexpr const char* kLaserGlow = "game/animpacker/laser_effect";
    static constexpr const char* kLaserHit = "game/animpacker/laser_hitted";
    static constexpr const char* kElectromagnetic = "game/animpacker/bullet_electronic";
    static constexpr const char* kTorpedoBomb = "game/animpacker/eff_torpedo_bomb";

    // The glint of a dropped item of kind `item` while it flies to the
    // resource bar ("game/animpacker/eff_bonus_4" for gold).
    static std::string bonusGlint(int item) { return "game/animpacker/eff_bonus_" + std::to_string(item); }

    struct Named {
        const char* pack;
        const char* animation;  // "" for the animation named like the pack's file
    };
    static constexpr std::array<Named, 22> all() {
        return {{{kBulletBoom, ""},
                 {kBulletCollision, ""},
                 {kMissileBoom, ""},
                 {kMissileEffect, ""},
                 {kMeteoriteBoom, ""},
                 {kMonsterDead, ""},
                 {kBossDead, ""},
                 {kGhost, ""},
                 {kIcePieces, "big_ice_piece"},
                 {kIcePieces, "small_ice_piece"},
                 {kElectronic, "effect_electronic_big"},
                 {kElectronic, "effect_electronic_small"},
                 {kElectronicCw3, ""},
                 {kBubble, ""},
                 {kBubble, kBubbleAttach},
                 {kEggHatch, ""},
                 {kHostageGlow, ""},
                 {kLaserBeam, ""},
                 {kLaserGlow, ""},
                 {kLaserHit, ""},
                 {kElectromagnetic, ""},
                 {kTorpedoBomb, ""}}};
    }
};
