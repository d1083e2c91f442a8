#include "screens/dialogs/PopDialog.h"

#include "engine/base/Log.h"

using namespace engine;

PopDialog* PopDialog::create() { return createAutoreleased<PopDialog>(); }

bool PopDialog::init() {
    if (!Node::init()) return false;
    m_parent = nullptr;
    m_delay = 0.f;
    scheduleUpdate();
    return true;
}

void PopDialog::push(Node* dialog, Node* parent) {
    if (!dialog) {
        log("PopDialog: push without a dialog");
        return;
    }
    if (parent && parent != m_parent.get()) m_parent = parent;
    m_queue.push_back(Entry{RefPtr<Node>(dialog), false});
}

void PopDialog::begin() {
    if (m_queue.empty()) return;
    Entry& front = m_queue.front();
    if (!m_parent) {
        log("PopDialog: no parent to show the dialog on");
        return;
    }
    if (front.dialog->getParent() == nullptr) m_parent->addChild(front.dialog.get(), kDialogZOrder);
    front.shown = true;
}

bool PopDialog::frontClosed() const {
    const Entry& front = m_queue.front();
    // a dialog never shown is not closed, however few hold it; one that was
    // shown and has left its parent is closed even if something else still
    // holds it (a stray reference must not stall the queue)
    return front.shown && front.dialog->getParent() == nullptr;
}

void PopDialog::update(float dt) {
    m_delay -= dt;
    if (m_delay >= 0.f) return;
    RefPtr<PopDialog> hold(this);  // removing itself below must not end it mid-call
    if (m_queue.empty()) {
        unscheduleUpdate();
        m_parent = nullptr;
        if (getParent()) removeFromParent();
        return;
    }
    if (!frontClosed()) return;
    m_queue.pop_front();
    begin();
}

void PopDialog::cleanup() {
    Node::cleanup();
    m_queue.clear();
    m_parent = nullptr;
}
