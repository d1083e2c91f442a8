// The autoplay policy of the desktop runner: every frame, a finger on the
// lowest monster of the running battle (the trigger held while one is
// there), lifted when none is. It remembers the last battle so the outcome
// can be told once it is over.
#pragma once

#include <cstdint>
#include <string>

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
    // "outcome: win|lose|none kills: N stars: S"
    std::string summary() const;

private:
    void step();
    void lift(engine::EventDispatcher* touches);

    static constexpr int kFinger = 7;
    bool m_endWithBattle;
    bool m_installed = false;
    bool m_down = false;
    engine::Vec2 m_last;
    engine::RefPtr<GamingScene> m_battle;
    std::string m_outcome = "none";
    int m_kills = 0;
    int m_stars = 0;
    uint64_t m_battleFrames = 0;
};
