// The hub's backdrop colour: one of four night colours, blending to another
// over 3 s every 10 to 15 s.
#pragma once

#include <vector>

#include "engine/render/LayerColor.h"

class GameMainColor : public engine::LayerColor {
public:
    static GameMainColor* create();
    bool init() override;
    void update(float dt) override;

    int getCurrentIndex() const { return m_current; }
    int getTargetIndex() const { return m_target; }
    bool isBlending() const { return m_current != m_target; }
    const std::vector<engine::Color4B>& getColours() const { return m_colours; }

private:
    std::vector<engine::Color4B> m_colours;
    int m_current = 0;
    int m_target = 0;
    int m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    float m_duration = 3.f;
    float m_elapsed = 0.f;
    float m_wait = 0.f;
};
