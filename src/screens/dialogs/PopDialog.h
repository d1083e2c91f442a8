// Shows dialogs one after another on a parent: the front dialog is shown by
// `begin`; once it has been closed the next one is shown; when the queue is
// empty the queue node removes itself. Add the queue node to a running node
// so its per-frame update runs.
#pragma once

#include <list>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class PopDialog : public engine::Node {
public:
    static PopDialog* create();
    bool init() override;

    // Queues a dialog for `parent` (a different parent replaces the held one).
    void push(engine::Node* dialog, engine::Node* parent);
    // Shows the front dialog on the parent at z-order 10.
    void begin();
    void update(float dt) override;
    // Leaving the scene for good (its screen closed, the scene replaced) lets
    // go of the queued dialogs and the parent: the queue is usually its
    // parent's child, and holding the parent would keep both alive.
    void cleanup() override;
    // A wait before the first check.
    void setDelayTime(float seconds) { m_delay = seconds; }

    size_t getQueueSize() const { return m_queue.size(); }
    engine::Node* getFront() const { return m_queue.empty() ? nullptr : m_queue.front().dialog.get(); }
    engine::Node* getParentNode() const { return m_parent.get(); }

    static constexpr int kDialogZOrder = 10;

private:
    struct Entry {
        engine::RefPtr<engine::Node> dialog;
        bool shown = false;
    };
    // The front dialog is closed once it was shown and has left its parent.
    bool frontClosed() const;

    std::list<Entry> m_queue;
    engine::RefPtr<engine::Node> m_parent;
    float m_delay = 0.f;
};
