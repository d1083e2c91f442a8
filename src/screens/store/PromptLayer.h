// The "not enough" prompt: a picture of what is missing (kind 1 fish, 2 mint,
// 3 a weapon, 4 a lock: something not open yet, 0 gold), the message and OK. It takes every touch while open.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

class PromptLayer : public engine::Layer {
public:
    enum Kind { Gold = 0, Fish = 1, Mint = 2, Weapon = 3, Notice = 4 };

    static PromptLayer* create(int kind, const std::string& text);
    bool init(int kind, const std::string& text);

    int getKind() const { return m_kind; }
    const std::string& getText() const { return m_text; }
    void close();
    // The second button: the store's page of the missing currency, or the weapon screen.
    void openCure();

    // The picture shown for a kind (an unknown kind shows the gold coin).
    static std::string iconOf(int kind);
    // The longest side of that picture on screen: it sits in the panel's
    // head band, which is 100 points high.
    static constexpr float kIconSide = 90.f;

private:
    int m_kind = 0;
    std::string m_text;
    bool m_closing = false;
};
