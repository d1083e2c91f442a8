/*
 * Anchors a node at its centre and runs its stored callback on activation, passing itself; a
 * disabled item or an empty callback makes activate() do nothing.
 */
#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = createAutoreleased<MenuItem>();
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    // the callback may remove the item
    RefPtr<MenuItem> hold(this);
    m_callback(this);
}

}  // namespace engine
