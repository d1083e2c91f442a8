/*
 * Covers the whole window with a translucent dark blue layer and holds a swallowing touch listener
 * only between onEnter and onExit, so the listener never outlives its time on stage.
 */
#include "screens/main/ModalBackdrop.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"

using namespace engine;

ModalBackdrop* ModalBackdrop::create() { return createAutoreleased<ModalBackdrop>(); }

bool ModalBackdrop::init() {
    const Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(Color4B(8, 10, 30, 160), win.width, win.height)) return false;
    setName("ModalBackdrop");
    return true;
}

void ModalBackdrop::onEnter() {
    LayerColor::onEnter();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; with swallowing on, a claimed touch goes no further down.
    listener->onTouchBegan = [](Touch*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void ModalBackdrop::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    LayerColor::onExit();
}
