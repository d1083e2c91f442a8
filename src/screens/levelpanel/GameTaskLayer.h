// The pre-battle panel over the level choice: it loads the level, shows what
// it asks and pays, and its start button pays the fish of a fish-cost gift
// level and goes into battle through the loading scene. At most one exists.
#pragma once

#include "data/GameRecords.h"
#include "engine/scene/Scene.h"

class GameTaskContentView;

class GameTaskLayer : public engine::Layer {
public:
    static GameTaskLayer* create(const TollgatePosition& position);
    bool init(const TollgatePosition& position);
    void onEnter() override;
    void onExit() override;

    void openAnim();
    void closeAnim(const std::function<void()>& done);
    void taskButtonClick(engine::Ref* sender);
    void tasklayerUpdate(float dt);

    GameTaskContentView* getContentView() const { return m_view; }
    int getStarID() const { return m_starID; }
    int getTollgateIndex() const { return m_tollgateIndex; }
    // Whether the start button went on to the battle.
    bool hasStarted() const { return m_started; }

private:
    int m_starID = 0;
    int m_tollgateIndex = 0;
    bool m_started = false;
    bool m_closing = false;
    engine::Node* m_panel = nullptr;
    GameTaskContentView* m_view = nullptr;
};
