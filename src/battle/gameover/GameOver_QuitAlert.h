// The quit alert over the pause layer: leaving the level costs one mint;
// "back" returns to the battle.
#pragma once

#include "battle/gameover/GameOverBaseLayer.h"

class GameOver_QuitAlert : public GameOverBaseLayer {
public:
    static GameOver_QuitAlert* create(const TollgateSettlement& settlement);
    bool init(const TollgateSettlement& settlement) override;
    void uiButtonClickListener(engine::Node* sender) override;

    // True once leaving has been paid (a second press pays nothing).
    bool hasLeft() const { return m_left; }

private:
    engine::Node* m_layout = nullptr;
    bool m_left = false;
};
