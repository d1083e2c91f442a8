// The autoplay policy of the desktop runner: every frame, a finger on the
// lowest monster inside the field of the running battle (the trigger held while one is
// there), lifted when none is. Hostages are never aimed at, nor is a monster
// with a hostage near the line of fire. While a boss fights, a second finger taps a
// skill button now and then: the shield when the cat is hurt, else the bomb,
// else the freeze, only a skill with a charge left that is not cooling down
// (so it never opens the offer to buy one). Drops need no touch: they fly to
// the cat by themselves. It remembers the last battle so the outcome can be
// told once it is over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

class GamingScene;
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

    // Plays from the next frame on, as a per-frame update of the director.
    void install();
    void uninstall();

    // "win", "lose", or "none" while unfinished.
    const std::string& getOutcome() const { return m_outcome; }
    int getKills() const { return m_kills; }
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
    // "outcome: win|lose|none kills: N stars: S"
    std::string summary() const;

private:
    void step();
    void lift(engine::EventDispatcher* touches);
    // Taps one skill button when a boss fights and a skill is ready.
    void useSkills(engine::EventDispatcher* touches);

    static constexpr int kFinger = 7;
    static constexpr int kSkillFinger = 8;
    // Frames between two skill taps, and the cat's share of health under
    // which the shield comes first.
    static constexpr int kSkillPause = 45;
    static constexpr float kShieldBelow = 0.6f;
    // How near the path of a shot a hostage may stand.
    static constexpr float kHostageClearance = 70.f;
    bool m_endWithBattle;
    bool m_installed = false;
    bool m_down = false;
    engine::Vec2 m_last;
    engine::RefPtr<GamingScene> m_battle;
    std::string m_outcome = "none";
    int m_kills = 0;
    int m_stars = 0;
    float m_healthLeft = 0.f;
    int m_loseReason = -1;
    bool m_settled = false;
    uint64_t m_battleFrames = 0;
    int m_skillWait = 0;
    int m_skillsUsed = 0;
    uint64_t m_bossFrames = 0;

public:
    // Skill buttons tapped in this battle.
    int getSkillsUsed() const { return m_skillsUsed; }
    // Frames in which a boss fought.
    uint64_t getBossFrames() const { return m_bossFrames; }
};
