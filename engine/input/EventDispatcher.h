// Delivers touches and keys to listeners. Listeners may be added or removed,
// and nodes created or destroyed, from inside any callback.
#pragma once

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Touch;
enum class KeyCode;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Bound to the node: in drawing order, while the node runs.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority must not be 0: < 0 before node-bound listeners, > 0 after.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);
    size_t getListenerCount() const { return m_listeners.size(); }

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

    // Input from the backend, in design coordinates.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    // Cancels every touch in progress (scene changes, going to background).
    void cancelAllTouches();

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatchTouch(Phase phase, int id, const Vec2& location);
    std::vector<RefPtr<EventListener>> sortedListeners() const;
    bool isDeliverable(const EventListener* l) const;

    std::vector<RefPtr<EventListener>> m_listeners;  // in registration order
    std::map<int, RefPtr<Touch>> m_touches;          // touches in progress
    unsigned m_nextOrder = 1;
    bool m_enabled = true;
};

}  // namespace engine
