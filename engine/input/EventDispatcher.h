// Delivers touches and keys to listeners. Listeners may be added or removed,
// and nodes created or destroyed, from inside any callback.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Scene;
class Touch;
enum class KeyCode;

// One piece of input as it was handed to the dispatcher (or, for the
// background changes, as a backend reported it), for a recorder to keep.
struct InputRecord {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased, Background, Foreground };
    Kind kind = Kind::TouchBegan;
    int id = 0;     // the touch
    Vec2 location;  // design coordinates of the touch
    int key = 0;    // the KeyCode of a key
};

class EventDispatcher {
public:
    // Sees every dispatch call before it is delivered (also while input is
    // off); an empty function stops watching.
    using InputObserver = std::function<void(const InputRecord&)>;
    void setInputObserver(InputObserver observer) { m_observer = std::move(observer); }
    // The backends call this as the application goes to the background and
    // comes back; only the observer hears it.
    void reportBackground(bool background);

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
    // The listeners in delivery order; worked out again only when the
    // listeners, the running scene or a tree changed since the last time.
    const std::vector<RefPtr<EventListener>>& sortedListeners();
    void rebuildSortedListeners(Scene* scene);
    bool isDeliverable(const EventListener* l) const;
    // also lets go of removed listeners at once (a dispatch in progress
    // iterates its own copy)
    void listenersChanged();

    std::vector<RefPtr<EventListener>> m_listeners;  // in registration order
    // the cached delivery order and what it was worked out from
    std::vector<RefPtr<EventListener>> m_sorted;
    bool m_sortedValid = false;
    uint64_t m_sortedTreeVersion = 0;
    const Scene* m_sortedScene = nullptr;
    std::map<int, RefPtr<Touch>> m_touches;          // touches in progress
    unsigned m_nextOrder = 1;
    bool m_enabled = true;
    InputObserver m_observer;
    void observe(InputRecord::Kind kind, int id, const Vec2& location, int key = 0);
};

}  // namespace engine
