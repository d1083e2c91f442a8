// What the weapon screen's and the cat home's carousels share: the items
// (kept until the carousel goes), the index (fractional while a drag is on),
// the item selected once it settles, and the touches. A touch that starts
// inside the carousel's box stops the snapping and unselects the item; the
// moves and the release are each carousel's own. A cancelled touch ends as
// a release does.
#pragma once

#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

template <class Item>
class RollingMenu : public engine::Layer {
public:
    ~RollingMenu() override {
        for (Item* item : m_items) item->release();
    }

    void onEnter() override {
        Layer::onEnter();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
        listener->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
        listener->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
        listener->onTouchCancelled = [this](engine::Touch* t) { onTouchEnded(t); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    }
    void onExit() override {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
        Layer::onExit();
    }

    void reset() { m_index = m_lastIndex = 0.f; }
    float getPreviousIndex() const { return m_lastIndex; }
    Item* getSelectedItem() const { return m_selected; }
    const std::vector<Item*>& getItems() const { return m_items; }

    bool onTouchBegan(engine::Touch* touch) {
        for (Item* item : m_items) item->stopAllActions();
        stopActionByTag(m_snapTag);
        if (m_selected) m_selected->unselected();
        const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
        const engine::Size size = getContentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
    }
    virtual void onTouchMoved(engine::Touch* touch) = 0;
    virtual void onTouchEnded(engine::Touch* touch) = 0;

protected:
    // snapTag: the tag of the carousel's own snap action
    explicit RollingMenu(int snapTag) : m_snapTag(snapTag) {}

    // The item joins at the carousel's centre and is kept.
    void keepItem(Item* item) {
        const engine::Size size = getContentSize();
        item->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        addChild(item);
        item->retain();
        m_items.push_back(item);
    }

    float m_index = 0.f;
    float m_lastIndex = 0.f;
    std::vector<Item*> m_items;  // retained
    Item* m_selected = nullptr;

private:
    const int m_snapTag;
};
