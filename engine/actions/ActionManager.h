// Runs the actions of every node, once per frame, in the order the nodes got
// their first action. A target is retained while it has actions (until the
// end of the next update after its last action went).
//
// Actions may add or remove actions of any target, their own included, while
// they run; removed actions are skipped at once and the lists are compacted
// after the pass. An action gets stop() both when it finishes and when it is
// removed early. Actions added during a pass start with the next frame.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // The first action with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfTargets() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    void removeActionAt(Element& element, size_t index);
    void compactElement(Element& element);
    void eraseEmptyElements();

    std::vector<std::unique_ptr<Element>> m_elements;  // in arrival order
    std::unordered_map<const Node*, Element*> m_byTarget;
    int m_updateDepth = 0;
    bool m_needsSweep = false;
};

}  // namespace engine
