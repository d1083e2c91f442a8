// Battle effects that are not part of an entity's own picture: explosions,
// hit sparks, warnings, ice and electric overlays on monsters, the skill icon
// that flies to its button and the burst of bubbles from an egg.
//
// Every effect is built from sprites, frame animations of animation packs,
// particle systems and actions, runs on the plain frame time and removes
// itself when it ends, except the low-health and low-ammunition warnings,
// which loop until stopEffect. The manager keeps no state between calls.
// A missing pack, picture or particle file is logged by its loader and the
// effect still ends (and calls its end callback) as if its animation had
// lasted no time.
#pragma once

#include <functional>
#include <string>

#include "app/Singleton.h"
#include "data/GameRecords.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}

enum class EffectType : int {
    BulletBoom = 0,       // a normal or ice bullet on a monster, boss, shield or bubble
    BulletCollision = 1,  // a normal or ice bullet on a monster's bullet
    MissileBoom = 2,
    MissileEffect = 3,    // a monster's bomb shot down
    MonsterDead = 4,      // death puff with particles
    BossComing = 5,       // the boss-coming banner
    Warning = 6,          // the sign before a meteorite
    HeroHpWarning = 7,    // the red low-health screen; loops until stopped
    BulletsWarning = 8,   // the blinking low-ammunition frame; loops until stopped
    BossDeath = 9,        // five explosions around the dying boss
    MeteoriteBoom = 10,
    Ghost = 11,           // a ghost drifting up from a hostage
};

// Effects that sit on a monster (the "armed" effects) and may report their end.
enum class IceEffect : int {
    IceFull = 0,        // an ice block over a frozen monster or boss
    IcePiece = 1,       // the ice block breaking
    PetSpit = 2,        // a pet's spit splash
    Electronic = 3,     // electric crackle
    ElectronicCw3 = 4,  // electric crackle with sparks (the third pet's attack)
};

class EffectManager : public Singleton<EffectManager> {
public:
    // Child names the looping warnings and the armed effects use.
    static constexpr const char* kHeroHpScreenName = "effect_herohp_warning_screen";
    static constexpr const char* kBulletsFrameName = "effect_bulletsframe_warning";
    static constexpr const char* kBossDeadName = "effect_boss_dead";
    static constexpr const char* kCw3Name = "cw_electronic";

    // A picture with words in it: the language folder's copy (en_US/DIR/FILE)
    // when the game runs in a language that has one, else DIR/FILE.
    static std::string localisedPicture(const std::string& dir, const std::string& file);

    // Plays the effect at position (in the parent's space) on parent, z 100
    // unless the effect says otherwise. HeroHpWarning ignores both and uses
    // the battle's effect layer; BossDeath and Ghost use it when parent is
    // null; the others do nothing without a parent.
    void playEffect(EffectType type, const engine::Vec2& position, engine::Node* parent);

    // Ends a looping warning: HeroHpWarning (node ignored) or BulletsWarning
    // (the frame on node). Other types: nothing.
    void stopEffect(EffectType type, engine::Node* node);

    // An armed effect on target at position (target's space), z zOrder.
    // onEnd is called when the breaking ice or the electric crackle ends, and
    // at once for the electric effects without a target; never for the
    // others. Boss targets get the "big" pictures, every other the "small".
    void playArmedEffect(IceEffect effect, const engine::Vec2& position, engine::Node* target, int zOrder,
                         std::function<void()> onEnd = nullptr);

    // The skill's icon flies from `from` to `to` (effect layer space) in 1 s;
    // on arrival the battle's item manager (its child "ItemManager", when
    // that is a SkillChargeReceiver) gains one charge of that skill.
    void playAddSkillEffect(SkillInfo::SkillType type, const engine::Vec2& from, const engine::Vec2& to);

    // count bubbles (monster definition 53) burst from position into a ring
    // and become hittable once they have flown out (0.5 s).
    void playGenerateBubble(int count, const engine::Vec2& position);

    // Adds a sprite sheet to the sprite-frame cache / removes its frames.
    void loadTexture(const std::string& plist);
    void clearTexture(const std::string& plist);

    // "big" for a boss, "small" for every other node or none.
    static const char* sizeWord(const engine::Node* node);

    // Told of every playEffect call (the battle tests watch the effects).
    using PlayListener = std::function<void(EffectType, const engine::Vec2&, engine::Node*)>;
    void setPlayListener(PlayListener listener) { m_listener = std::move(listener); }
    // Told of every playArmedEffect call.
    using ArmedListener = std::function<void(IceEffect, const engine::Vec2&, engine::Node*)>;
    void setArmedListener(ArmedListener listener) { m_armedListener = std::move(listener); }

protected:
    friend class Singleton<EffectManager>;
    EffectManager() = default;

private:
    void playHeroHpWarning();
    void playBossComing(const engine::Vec2& position, engine::Node* parent);
    void playBossDeath(const engine::Vec2& position, engine::Node* parent);
    void playGhost(const engine::Vec2& position, engine::Node* parent);
    void playMonsterDead(const engine::Vec2& position, engine::Node* parent);

    // test hooks only; they hold no battle state
    PlayListener m_listener;
    ArmedListener m_armedListener;
};
