// The daily sign-in: one sign-in per calendar day (UTC+8), each advancing
// the reward cycle by one day whatever days were skipped; after the
// table's last day the cycle starts again. The screen shows the half of
// the cycle the current day is in.
#pragma once

#include <map>

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
class ScrollView;
}  // namespace engine::ui

class SignItem;

class SignLayer : public engine::Layer {
public:
    static constexpr const char* kLayout = "cbcsb/SignLayer.csb";

    static SignLayer* create();
    bool init() override;
    void initItem();
    void buttonHandle(engine::Node* sender, engine::ui::Widget::TouchEventType type);
    void getSignReward();

    // A sign-in is due: the clock is not behind the last sign-in and is on
    // another calendar day.
    static bool isNextSignDay();
    // The UTC+8 calendar day of a time in seconds since the epoch.
    static int64_t calendarDay(int64_t seconds);
    // The cycle day the next sign-in gives (1 .. the table's days).
    static int currentCycleDay();

    bool getCanSign() const { return m_canSign; }
    int getCurrentDay() const { return m_currentDay; }
    const std::map<int, SignItem*>& getItems() const { return m_items; }

private:
    bool m_canSign = false;
    int m_currentDay = 1;
    engine::ui::Button* m_close = nullptr;
    engine::ui::Button* m_sign = nullptr;
    engine::ui::ScrollView* m_scroll = nullptr;
    std::map<int, SignItem*> m_items;  // children of the scroll view
};
