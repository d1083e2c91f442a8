// The level-up dialog: the experience bar fills at one level's need per
// second, the level digits count up at each completed level with a message,
// and the dialog closes itself a second after the bar has caught up. A touch
// that ends anywhere closes it at once. The bar's place within the level is
// kept under "R323FDFle55DLvDF66log", so the next dialog starts from it.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Node;
class Sprite;
namespace ui {
class LoadingBar;
class TextAtlas;
class TextBMFont;
}  // namespace ui
}  // namespace engine

class RoleUpLvDialog : public engine::Layer {
public:
    // Null when the gain does not complete the shown level.
    static RoleUpLvDialog* create(int gainedExperience);
    bool init(int gainedExperience);
    using engine::Layer::init;

    void setLvText();
    void setLBPercent(float dt);
    void update(float dt) override;

    static constexpr const char* kLayout = "cbcsb/roleUpDialog.csb";
    static constexpr const char* kShownExpKey = "R323FDFle55DLvDF66log";
    static constexpr int kMessageTextId = 1006;
    static constexpr int kSparkleTag = 500;

    int getShownLevel() const { return m_shownLevel; }
    float getShownExp() const { return m_shownExp; }
    float getNeed() const { return m_need; }
    float getStillToAnimate() const { return m_toAnimate; }
    bool isAnimating() const { return m_animating; }
    engine::Label* getMessage() const { return m_message; }

private:
    void finish();

    int m_shownLevel = 0;
    float m_shownExp = 0;
    float m_need = 0;
    float m_toAnimate = 0;
    bool m_animating = false;
    engine::Node* m_root = nullptr;
    engine::Label* m_message = nullptr;
    engine::ui::TextBMFont* m_expText = nullptr;
    engine::ui::TextAtlas* m_levelDigits = nullptr;
    engine::ui::LoadingBar* m_bar = nullptr;
    engine::Sprite* m_sparkles[3] = {nullptr, nullptr, nullptr};
};
