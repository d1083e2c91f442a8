/*
 * Checks who receives a NodeMsg, in what order, and what happens when receivers die before or
 * during a delivery. Receivers enlist just by being constructed, and each appends one line to a
 * shared record that the tests compare as a whole.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/NodeMsg.h"

namespace {

// Shared by all receivers, so the order across objects can be seen; the fixture clears it before
// each test.
std::vector<std::string> g_calls;

class Receiver : public NodeMsg {
public:
    Receiver(std::string cls, std::string id) : m_class(std::move(cls)), m_id(std::move(id)) {}
    std::string getClassName() override { return m_class; }
    void exeMsg(MsgType type, int value, engine::Node*) override {
        g_calls.push_back(m_id + ":" + std::to_string(type) + ":" + std::to_string(value));
        // Runs after the entry is recorded, so a receiver that destroys others still shows up
        // itself.
        if (onMessage) onMessage();
    }
    std::function<void()> onMessage;

private:
    std::string m_class, m_id;
};

class NodeMsgTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(NodeMsgTest, BroadcastReachesEveryReceiverOnceInConstructionOrder) {
    Receiver a("GameMainScene", "a"), b("WeaponLayer", "b"), c("PetLayer", "c");
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:0:0", "b:0:0", "c:0:0"}));
}

TEST_F(NodeMsgTest, TargetedMessageReachesOnlyThatClass) {
    Receiver a("GameMainScene", "a"), b("AchievementLayer", "b"), c("GameMainScene", "c");
    NodeMsg::sendMsg("GameMainScene", NodeMsg::GiftBagChanged, 7, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1:7", "c:1:7"}));
    g_calls.clear();
    NodeMsg::sendMsg("NobodyHere", NodeMsg::VideoStateChanged, 0, nullptr);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(NodeMsgTest, DestroyedReceiversAreNeverCalled) {
    auto a = std::make_unique<Receiver>("X", "a");
    auto b = std::make_unique<Receiver>("X", "b");
    Receiver c("X", "c");
    a.reset();
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:0:0", "c:0:0"}));

}

TEST_F(NodeMsgTest, ReceiverDestroyedByAnEarlierDeliveryIsSkipped) {
    auto victim = std::make_unique<Receiver>("X", "victim");
    Receiver killer("X", "killer");
    auto late = std::make_unique<Receiver>("X", "late");
    // Despite the names, it is the third receiver that goes, while the second is being served.
    killer.onMessage = [&] { late.reset(); };
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"victim:0:0", "killer:0:0"}));
    // Three had enlisted; the destroyed one has taken itself off the list.
    EXPECT_EQ(NodeMsg::m_vecNodeMsg.size(), 2u);
}

}  // namespace
