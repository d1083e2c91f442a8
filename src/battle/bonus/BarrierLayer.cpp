/*
 * Covers the window with a translucent layer and registers a listener that claims each touch
 * reaching it.
 */
#include "battle/bonus/BarrierLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"

using namespace engine;

BarrierLayer* BarrierLayer::create() { return createAutoreleased<BarrierLayer>(); }

bool BarrierLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    m_dim = LayerColor::create(Color4B(kDimGrey, kDimGrey, kDimGrey, kDimOpacity), win.width, win.height);
    if (!m_dim) return false;
    addChild(m_dim);

    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    // Swallowing works only for a touch that was claimed, hence the constant true.
    m_listener->onTouchBegan = [](Touch*) { return true; };
    // Scene graph priority lets nodes drawn above this layer get the touch first.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    return true;
}
