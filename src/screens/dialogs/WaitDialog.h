// The countdown shown while the free video's fish are cooling down: the time
// left until the next video (half an hour after the last one), followed by
// running hundredths, over a dimming backdrop. Both buttons close it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {
class Node;
namespace ui {
class TextBMFont;
}
}  // namespace engine

class WaitDialog : public engine::Layer {
public:
    static WaitDialog* create();
    bool init() override;
    void update(float dt) override;

    static constexpr const char* kLayout = "cbcsb/WaitDialog.csb";
    static constexpr int kCoolDownSeconds = 1800;
    // Where the video offer keeps the time its last video finished (seconds
    // since the epoch, the platform's plain user-default store); read
    // through FishFromVideo.
    static constexpr const char* kLastPlayKey = "m_lastPlayTime";

    // "mm:ss:hh" for the seconds left and the hundredths counter.
    static std::string formatCountdown(int64_t secondsLeft, int hundredths);
    std::string getCountdownText() const;
    engine::Node* getRoot() const { return m_root; }

private:
    int m_hundredths = 0;
    int64_t m_lastPlay = 0;
    engine::Node* m_root = nullptr;
    engine::ui::TextBMFont* m_countdown = nullptr;
};
