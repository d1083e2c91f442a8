// The resource bar: gold, fish and mint with the mint timer, and three "+"
// buttons that open the store on their page. It sits on the hub and on the
// level choice; each instance runs the timer from the saved pair and writes
// it back when it leaves.
#pragma once

#include <string>

#include "app/NodeMsg.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "screens/main/MintRegen.h"

namespace engine::ui {
class TextWidgetBase;
class Button;
}  // namespace engine::ui

// "%d" up to 100000, then thousands with two decimals ("123.46K").
std::string moneyToString(int n);
// |b - a| seconds as h:m:s without leading zeros ("12:0", "1:5", "0:30",
// "1:0:5").
std::string formatTime(int a, int b);
std::string ConvertToString(int n);

class ResourceShow : public engine::Layer, public NodeMsg {
public:
    static ResourceShow* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    std::string getClassName() override { return "ResourceShow"; }
    void exeMsg(MsgType type, int value, engine::Node* object) override;

    void updateUi();
    // The catch-up of the mints earned while no bar was running (once, at
    // creation).
    void checkMintNum();
    // Every second: the countdown and the mint it grants.
    void updateBySeconds(float dt);
    void buttonHandle(engine::Node* sender, engine::ui::Widget::TouchEventType type);

    const MintRegen& getTimer() const { return m_timer; }
    std::string getTimerText() const;

private:
    void saveTimer();
    void showTimer();

    MintRegen m_timer;
    engine::ui::TextWidgetBase* m_gold = nullptr;
    engine::ui::TextWidgetBase* m_fish = nullptr;
    engine::ui::TextWidgetBase* m_mint = nullptr;
    engine::ui::TextWidgetBase* m_time = nullptr;
    std::string m_timeText;
};
