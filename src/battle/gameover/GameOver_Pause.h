// The pause layer: the sounds pause, the level's tasks (or a gift level's
// warning) show, and the player goes on or asks to leave (the quit alert).
#pragma once

#include "battle/gameover/GameOverBaseLayer.h"

class GameOverPauseContentView;

class GameOver_Pause : public GameOverBaseLayer {
public:
    static GameOver_Pause* create(const TollgateSettlement& settlement);
    bool init(const TollgateSettlement& settlement) override;
    void uiButtonClickListener(engine::Node* sender) override;
    GameOverPauseContentView* getContentView() const { return m_contentView; }

private:
    void resumeBattle();

    engine::Node* m_layout = nullptr;
    GameOverPauseContentView* m_contentView = nullptr;  // child of "Image_bg"
};
