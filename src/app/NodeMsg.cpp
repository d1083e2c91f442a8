#include "app/NodeMsg.h"

#include <algorithm>

#include "engine/base/Log.h"

std::vector<NodeMsg*> NodeMsg::m_vecNodeMsg;

NodeMsg::NodeMsg() { m_vecNodeMsg.push_back(this); }

NodeMsg::NodeMsg(const NodeMsg&) { m_vecNodeMsg.push_back(this); }

NodeMsg::~NodeMsg() {
    auto it = std::find(m_vecNodeMsg.begin(), m_vecNodeMsg.end(), this);
    if (it != m_vecNodeMsg.end()) m_vecNodeMsg.erase(it);
}

void NodeMsg::exeMsg(MsgType, int, engine::Node*) { engine::log("%s receive msg", getClassName().c_str()); }

void NodeMsg::sendMsg(const std::string& target, MsgType type, int value, engine::Node* object) {
    // a receiver may destroy itself or others, or build new screens, while it
    // handles the message: walk a snapshot and check each one is still alive;
    // receivers built during delivery wait for the next message
    const std::vector<NodeMsg*> snapshot = m_vecNodeMsg;
    for (NodeMsg* receiver : snapshot) {
        if (std::find(m_vecNodeMsg.begin(), m_vecNodeMsg.end(), receiver) == m_vecNodeMsg.end()) continue;
        if (target.empty() || receiver->getClassName() == target) receiver->exeMsg(type, value, object);
    }
}
