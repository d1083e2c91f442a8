// Messages between screens: a screen that mixes this in receives what is
// sent to its class name, or to everyone. Delivery is synchronous, in the
// order the receivers were built; a destroyed receiver is never called.
// Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

class NodeMsg {
public:
    enum MsgType {
        ResourceChanged = 0,     // currency displays refresh
        GiftBagChanged = 1,      // value: gift bag id
        AchievementRemoved = 2,  // object: the list item widget
        AchievementToEnd = 3,    // object: the list item widget
        VideoStateChanged = 4,   // the rewarded-video red dot
    };

    NodeMsg();
    NodeMsg(const NodeMsg&);
    NodeMsg& operator=(const NodeMsg&) = default;
    virtual ~NodeMsg();

    // The receiver's constant name, by convention its class name.
    virtual std::string getClassName() = 0;
    // The default only logs "<name> receive msg".
    virtual void exeMsg(MsgType type, int value, engine::Node* object);

    // To every receiver whose getClassName() equals target, or to every
    // receiver when target is empty. A receiver destroyed by an earlier
    // delivery of the same message is skipped.
    static void sendMsg(const std::string& target, MsgType type, int value, engine::Node* object);

    // Live receivers in construction order (non-owning).
    static std::vector<NodeMsg*> m_vecNodeMsg;
};
