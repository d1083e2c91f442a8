/*
 * Wraps a sprite in a menu item of the same size, anchored at the bottom centre so that it stands
 * on its position; without a sprite, creation fails.
 */
#include "screens/skins/SpriteItem.h"

#include "engine/render/Sprite.h"

using namespace engine;

SpriteItem* SpriteItem::create(Sprite* sprite) { return createAutoreleased<SpriteItem>(sprite); }

bool SpriteItem::init(Sprite* sprite) {
    if (!sprite || !MenuItem::init()) return false;
    m_sprite = sprite;
    addChild(sprite);
    setAnchorPoint(Vec2(0.5f, 0));
    const Size size = sprite->getContentSize();
    setContentSize(size);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(Vec2(size.width / 2, size.height / 2));
    return true;
}
