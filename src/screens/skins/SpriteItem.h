// One entry of the cat home's skin carousel: a menu item that shows one
// sprite (the fragment frame with the skin's icon on it).
#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {
class Sprite;
}

class SpriteItem : public engine::MenuItem {
public:
    static SpriteItem* create(engine::Sprite* sprite);
    bool init(engine::Sprite* sprite);
    engine::Sprite* getSprite() const { return m_sprite; }

private:
    engine::Sprite* m_sprite = nullptr;  // child
};
