// The small layer a button opens while its screen is still being built: the
// screen's name, an hourglass, a short line and an OK button. It swallows
// touches under it and removes itself when closed.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

class ComingSoonLayer : public engine::Layer {
public:
    // screenTextId: the game text naming the screen (ScreenTexts ids).
    static ComingSoonLayer* create(int screenTextId);
    bool init(int screenTextId);

    int getScreenTextId() const { return m_screenTextId; }
    // Shrinks away and removes itself.
    void close();

private:
    int m_screenTextId = 0;
    bool m_closing = false;
};
