// The autoplay policy of the desktop runner: every frame, a finger on the
// lowest monster inside the field of the running battle (the trigger held while one is
// there), lifted when none is. Hostages are never aimed at, nor is a monster
// with a hostage near the line of fire. In every fight (or, on request, only
// while a boss fights; the bomb and the freeze otherwise against a crowd), a
// second finger taps a skill button now and then: the shield when the cat is hurt, else the
// bomb, else the freeze, only a skill with a charge left that is not cooling down
// (so it never opens the offer to buy one). With more than one weapon worn
// it turns the weapon ring to the best weapon for the moment: one with
// bullets rather than one reloading, against a boss the strongest, against
// a crowd the spread and bomb guns a little sooner, near hostages a gun
// whose shots neither spread nor chain (a tap on the ring's side slot, as a
// player does); an empty weapon that does not refill by itself (a level
// without reloading) is reloaded by a tap on the front slot. No bomb goes off
// while a hostage is in the field. Drops need no touch: they fly to the cat
// by themselves. It remembers the last battle so the outcome can be
// told once it is over.
//
// By default its hand is exact: the finger is on the aim at once. With a
// skill below 1 it plays as a person does: it sees a new target late, drags
// the finger there at a finite speed, misses the aim by a few pixels that
// change now and then, looks away from time to time (the finger comes up),
// and taps its skills later. The hand's chances come from its own seeded
// generator, never from the battle's, so a battle draws the same monsters
// whoever plays it.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

class Entity;
class GamingScene;
struct RoleInfo;
namespace engine {
class EventDispatcher;
}

class AutoPlayer {
public:
    // endWithBattle: ask the director to end the run when the battle is over.
    explicit AutoPlayer(bool endWithBattle);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Skills outside boss fights too (the default), as a player uses what it
    // owns: the shield when hurt, the bomb or the freeze against a crowd.
    void setSkillsEverywhere(bool on) { m_skillsEverywhere = on; }
    // How a person's hand plays, from 0 (a beginner) to 1 (the exact hand).
    struct Hand {
        int reactionFrames = 0;  // before the finger follows a new target
        float dragSpeed = 0.f;   // pixels a frame the finger moves (0: jumps)
        float aimError = 0.f;    // the spread of the miss, in pixels
        int missFrames = 30;     // frames between two new misses
        float awayShare = 0.f;   // the share of the battle it looks away
        int awayFrames = 40;     // the mean length of a look away
        int skillPause = 45;     // frames between two skill taps
        static Hand forSkill(float skill);
    };
    // skill in 0..1; seed feeds the hand's own chances
    void setSkill(float skill, uint32_t seed);
    const Hand& getHand() const { return m_hand; }
    // Plays from the next frame on, as a per-frame update of the director.
    void install();
    void uninstall();

    // "win", "lose", or "none" while unfinished.
    const std::string& getOutcome() const { return m_outcome; }
    int getKills() const { return m_kills; }
    // the monsters the battle counts for its stars (the kills are of these)
    int getCounted() const { return m_counted; }
    int getStars() const { return m_stars; }
    // Frames played in the battle until it ended.
    uint64_t getBattleFrames() const { return m_battleFrames; }
    // The cat's share of health when the battle ended (0 to 1).
    float getHealthLeft() const { return m_healthLeft; }
    // Why a lost battle was lost: 0 the cat died, 10 time out, 12 hostages;
    // -1 otherwise.
    int getLoseReason() const { return m_loseReason; }
    // Whether the game-over layer opened (and paid the outcome).
    bool isSettled() const { return m_settled; }
    // Whether a hostage stands within reach of the path of a shot from
    // `from` at `target` (the bullets fly on past the target).
    static bool hostageInLine(engine::Vec2 from, engine::Vec2 target, const std::vector<engine::Vec2>& hostages);
    // whether the gun of a cat at `from` turns far enough to shoot at `target`
    static bool inArc(const RoleInfo& info, engine::Vec2 from, engine::Vec2 target);
    // "outcome: win|lose|none kills: N stars: S"
    std::string summary() const;

private:
    void step();
    void lift(engine::EventDispatcher* touches);
    // Taps one skill button when a boss fights and a skill is ready.
    void useSkills(engine::EventDispatcher* touches, int crowd, bool hostages);
    // Turns the weapon ring when a neighbour of the weapon in front is
    // clearly better now; `crowd` monsters are in the field.
    void switchWeapons(engine::EventDispatcher* touches, int crowd, bool bossFights, bool hostages);
    void tap(engine::EventDispatcher* touches, engine::Vec2 at);
    // Where the finger goes this frame for the chosen target (the hand's
    // lag, speed and miss); false while the hand has not seen it yet.
    bool handAim(const Entity* target, engine::Vec2 at, engine::Vec2& finger);
    float uniform();
    float gauss();
    // Taps a slot of the weapon ring's panel by its widget name.
    bool tapSlot(engine::EventDispatcher* touches, const char* name);

    static constexpr int kFinger = 7;
    static constexpr int kSkillFinger = 8;
    // The cat's share of health under which the shield comes first.
    static constexpr float kShieldBelow = 0.6f;
    // How near the path of a shot a hostage may stand.
    static constexpr float kHostageClearance = 110.f;
    // The top bar (hit points, progress, the pause button) starts here.
    static constexpr float kTopBar = 1170.f;
    // A missed aim stays this far above the cat.
    static constexpr float kBelowAim = 40.f;
    // Frames between two turns of the weapon ring (a turn takes 0.4 s), and
    // how much better a neighbour must be to be turned to.
    static constexpr int kSwitchPause = 40;
    static constexpr float kSwitchGain = 1.15f;
    // Monsters in the field that make a crowd, and the weight the area
    // weapons (spread, bomb) get against one.
    static constexpr int kCrowd = 4;
    static constexpr float kCrowdWeight = 1.4f;
    // The weight of the weapons whose shots spread or chain (spread, bomb,
    // electromagnetic) while a hostage is in the field.
    static constexpr float kNearHostageWeight = 0.05f;
    bool m_endWithBattle;
    bool m_installed = false;
    bool m_down = false;
    engine::Vec2 m_last;
    engine::RefPtr<GamingScene> m_battle;
    std::string m_outcome = "none";
    int m_kills = 0;
    int m_counted = 0;
    int m_stars = 0;
    float m_healthLeft = 0.f;
    int m_loseReason = -1;
    bool m_settled = false;
    uint64_t m_battleFrames = 0;
    int m_skillWait = 0;
    int m_skillsUsed = 0;
    uint64_t m_bossFrames = 0;
    int m_switchWait = 0;
    int m_switches = 0;
    bool m_bossFights = false;
    bool m_skillsEverywhere = true;
    Hand m_hand;
    std::mt19937 m_chance{1u};
    const Entity* m_target = nullptr;
    int m_reactWait = 0;
    int m_missWait = 0;
    engine::Vec2 m_miss;
    int m_awayWait = 0;

public:
    // Skill buttons tapped in this battle.
    int getSkillsUsed() const { return m_skillsUsed; }
    // Frames in which a boss fought.
    uint64_t getBossFrames() const { return m_bossFrames; }
    // Turns of the weapon ring in this battle.
    int getWeaponSwitches() const { return m_switches; }
    // How the policy rates a weapon at its level for the moment: its damage
    // per second, nothing while it reloads or its magazine is empty, more
    // for an area weapon against a crowd (the boss is no crowd), next to
    // nothing for a weapon whose shots spread or chain while hostages are
    // in the field.
    static float weaponScore(int bulletType, float damagePerSecond, bool ready, bool crowd, bool hostages);
    // Spread shots, bomb blasts and chaining shots (bullet types 3, 4, 7)
    // reach past the aim.
    static bool spreadsOrChains(int bulletType);
};
