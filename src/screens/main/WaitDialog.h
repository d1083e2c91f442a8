// The countdown shown while the video offer cools down: the time left until
// the next video, counting down every second; OK or the cross closes it.
#pragma once

#include "engine/scene/Scene.h"

namespace engine::ui {
class TextWidgetBase;
}

class WaitDialog : public engine::Layer {
public:
    static WaitDialog* create();
    bool init() override;
    void update(float dt) override;

    std::string getCountdownText() const;

private:
    void close();
    void showLeft();

    int m_lastVideoTime = 0;
    float m_sinceShown = 0.f;
    bool m_closing = false;
    engine::ui::TextWidgetBase* m_countdown = nullptr;
};
