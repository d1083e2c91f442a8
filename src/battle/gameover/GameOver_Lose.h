// The lose layer: the sad cat, the tips for the reason of the loss, and
// leave, retry, or continue after a rewarded video. Entering it costs one
// mint (written once, SettlementLedger).
#pragma once

#include "battle/gameover/GameOverBaseLayer.h"

class GameOver_Lose : public GameOverBaseLayer {
public:
    static GameOver_Lose* create(const TollgateSettlement& settlement);
    bool init(const TollgateSettlement& settlement) override;
    void uiButtonClickListener(engine::Node* sender) override;
    void onEnter() override;
    void initLayer(engine::Node* node);

    int getFailReason() const { return m_failReason; }
    // True once the mint has been taken (a second enter takes none).
    bool isSettled() const { return m_settled; }
    // The role's shield after a continue, in seconds.
    static constexpr float kContinueShield = 3.5f;
    // The tips' scale in the battle's font.
    static constexpr float kTipScale = 0.65f;

    // What the free continue does once the video has been watched (the
    // rewarded video's callback).
    void continueAfterVideo();

private:
    engine::Node* m_layout = nullptr;
    int m_failReason = 0;
    bool m_settled = false;
};
