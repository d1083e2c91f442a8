// The settings screen: music and sound switches, rating, close. It darkens
// and takes every touch while open. The switches live in memory only.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

class SetingLayer : public engine::Layer {
public:
    static SetingLayer* create();
    bool init() override;

    static constexpr const char* kLayout = "cbcsb/setingLayer.csb";
    static constexpr const char* kSoundOn = "res/setingLayer/sound.png";
    static constexpr const char* kSoundOff = "res/setingLayer/soundoff.png";
    static constexpr const char* kMusicOn = "res/setingLayer/music.png";
    static constexpr const char* kMusicOff = "res/setingLayer/musicoff.png";

    engine::ui::Button* getSoundButton() const { return m_soundBt; }
    engine::ui::Button* getMusicButton() const { return m_musicBt; }
    engine::Node* getRoot() const { return m_root; }

    // What a tap on each switch does.
    void toggleSound();
    void toggleMusic();

private:
    engine::Node* m_root = nullptr;
    engine::ui::Button* m_soundBt = nullptr;
    engine::ui::Button* m_musicBt = nullptr;
};
