/*
 * Drifts a full-window colour layer between four dark colours. m_current and m_target drive a
 * two-state cycle: while they are equal update() counts m_wait down, and while they differ it
 * blends from one to the other. Equal indices at the end of a blend bring the waiting state back.
 */
#include "screens/main/GameMainColor.h"

#include <algorithm>
#include <random>

#include "engine/scene/Director.h"

using namespace engine;

namespace {
float random01() { return std::uniform_real_distribution<float>(0.f, 1.f)(Director::getInstance()->getRandomEngine()); }
int randomIndex(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Director::getInstance()->getRandomEngine()); }
}  // namespace

GameMainColor* GameMainColor::create() { return createAutoreleased<GameMainColor>(); }

bool GameMainColor::init() {
    m_colours = {Color4B(32, 21, 90, 255), Color4B(16, 30, 75, 255), Color4B(22, 17, 45, 255),
                 Color4B(8, 29, 49, 255)};
    m_current = m_target = randomIndex(4);
    const Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(m_colours[m_current], win.width, win.height)) return false;
    m_duration = 3.f;
    m_elapsed = 0.f;
    // The first change comes after 5 to 10 s, sooner than the later ones.
    m_wait = 5.f + 5.f * random01();
    scheduleUpdate();
    return true;
}

void GameMainColor::update(float dt) {
    if (m_target == m_current) {
        m_wait -= dt;
        if (m_wait > 0.f) return;
        // Drawn when a blend starts, but counted down only once it has ended.
        m_wait = 10.f + 5.f * random01();
        m_elapsed = 0.f;
        while (m_target == m_current) m_target = randomIndex(4);
        const Color4B& from = m_colours[m_current];
        const Color4B& to = m_colours[m_target];
        // The differences are signed ints, as a channel may fall. From (32, 21, 90) to (8, 29, 49)
        // they are -24, 8 and -41, so halfway the colour is (20, 25, 69).
        m_deltaR = to.r - from.r;
        m_deltaG = to.g - from.g;
        m_deltaB = to.b - from.b;
        return;
    }
    // Capping at the duration keeps t at 1 or less, so a long frame cannot overshoot the target
    // colour.
    m_elapsed = std::min(m_elapsed + dt, m_duration);
    const float t = m_elapsed / m_duration;
    const Color4B& from = m_colours[m_current];
    setColor(Color3B(static_cast<uint8_t>(from.r + m_deltaR * t), static_cast<uint8_t>(from.g + m_deltaG * t),
                     static_cast<uint8_t>(from.b + m_deltaB * t)));
    if (m_elapsed >= m_duration) m_current = m_target;
}
