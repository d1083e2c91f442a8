// One day tile of the sign-in screen: the day, its reward and count, the
// glow and badge of a doubled day, and the signed mark and shade.
#pragma once

#include <string>

#include "data/SignReward.h"
#include "engine/scene/Scene.h"

class SignItem : public engine::Layer {
public:
    static constexpr const char* kLayout = "cbcsb/SignItem.csb";
    // the day's caption: the layout's pale gold, dark brown on today's orange tile
    static constexpr engine::Color3B kDayCaption{255, 233, 168};
    static constexpr engine::Color3B kTodayCaption{110, 45, 0};

    static SignItem* create(int day);
    bool init(int day);
    void changeItem(bool isSigned, bool canSign, int currentDay);
    // The reward icon of a GameItem kind; "" for a kind without one.
    static std::string getIcon(int kind);

    int getDay() const { return m_day; }
    engine::Node* getRoot() const { return m_root; }

private:
    std::string dayCaption() const;

    int m_day = 0;
    SignReward m_reward;
    engine::Node* m_root = nullptr;
};
