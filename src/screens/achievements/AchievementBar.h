// One row of the achievement list: the current achievement of one ladder
// with its icon, reward, stage progress and stars, and the claim button
// while it can be claimed.
#pragma once

#include "engine/ui/Layout.h"
#include "screens/achievements/Achievement.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
class ImageView;
class LoadingBar;
class TextBMFont;
}  // namespace engine::ui

class AchievementBar : public engine::ui::Layout {
public:
    static constexpr const char* kLayout = "cbcsb/achievementBar.csb";
    // the room of the description between the icon and the ladder's stars
    static constexpr float kDescriptionWidth = 330.f;

    // Null when that ladder is finished (or its layout is missing).
    static AchievementBar* create(Achievement::TYPE type);
    bool init(Achievement::TYPE type);
    void updateUi();
    // The claim button's action (after its click).
    void claim();

    int getBarType() const { return m_type; }
    engine::ui::Button* getClaimButton() const { return m_claim; }

private:
    int m_type = 3;
    bool m_firstUpdate = true;
    engine::ui::TextBMFont* m_description = nullptr;
    float m_descriptionScale = 1.f;  // the layout's
    engine::ui::TextBMFont* m_gold = nullptr;
    engine::ui::TextBMFont* m_fish = nullptr;
    engine::ui::ImageView* m_icon = nullptr;
    engine::ui::Button* m_claim = nullptr;
    engine::ui::LoadingBar* m_progress = nullptr;
    engine::ui::TextBMFont* m_progressText = nullptr;
    engine::Node* m_stars[6] = {};
};
