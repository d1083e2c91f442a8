/*
 * Keeps the weapon slots in a ring and turns it so that another weapon comes to the front. Nodes
 * keep their index in m_nodes; only m_head moves, and slotOf works out from it which of the fixed
 * m_slotPositions each node belongs to. A turn animates the nodes, then settles them and reports
 * the new head. attachToBattle arms the role with the worn weapons, builds the ring from the
 * layout and joins the two by callbacks: a finished reload goes to the role, and so does a
 * finished turn.
 */
#include "battle/role/CircleWeaponSelector.h"

#include <cstdlib>
#include <string>

#include "battle/role/FightRole.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutLoader.h"

using namespace engine;

namespace {
constexpr int kTurnTag = 0x5e1;
constexpr int kMarksPerSlot = 4;
constexpr int kSlots = 3;
}  // namespace

CircleWeaponSelector::CircleWeaponSelector() : m_life(std::make_shared<int>(0)) {}
CircleWeaponSelector::~CircleWeaponSelector() = default;

CircleWeaponSelector* CircleWeaponSelector::create() { return createAutoreleased<CircleWeaponSelector>(); }

bool CircleWeaponSelector::init() {
    if (!Node::init()) return false;
    setName("CircleWeaponSelector");
    return true;
}

CandidateNode* CircleWeaponSelector::addWeaponNode(int sid, const Vec2& pos, const std::map<int, Sprite*>& marks,
                                                   CandidateNode::ReloadCallback callback) {
    CandidateNode* node = CandidateNode::create(sid);
    if (!node) return nullptr;
    // The node needs its place and parent before adoptMarks, which converts the marks' screen
    // positions into the node's space.
    node->setPosition(pos);
    addChild(node);
    node->adoptMarks(marks);
    node->setReloadCallback(std::move(callback));
    // Both lists grow together, so a slot number is a valid index into either.
    m_nodes.emplace_back(node);
    m_slotPositions.push_back(pos);
    // Each new node changes the ring's size and with it the distances of the others, so all are
    // laid out again.
    applyAppearance(false);
    return node;
}

// Slot 0 is the head's place. Adding n first keeps the unsigned subtraction from wrapping: with 3
// nodes and head 2, node 0 stands in slot 1. The ring must not be empty, as n is the divisor.
size_t CircleWeaponSelector::slotOf(size_t index) const {
    const size_t n = m_nodes.size();
    return (index + n - m_head) % n;
}

// Counts steps the shorter way round: of 3 nodes, slots 1 and 2 are both one step from the head.
int CircleWeaponSelector::distanceOf(size_t index) const {
    const int n = static_cast<int>(m_nodes.size());
    const int d = static_cast<int>(slotOf(index));
    return std::min(d, n - d);
}

void CircleWeaponSelector::applyAppearance(bool animated) {
    const int n = static_cast<int>(m_nodes.size());
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        CandidateNode* node = m_nodes[i].get();
        const int distance = distanceOf(i);
        float scale = 1.f, colour = 1.f;
        for (int k = 0; k < distance; ++k) {
            scale *= kStepScale;
            colour *= kStepColour;
        }
        node->setDistance(distance);
        const Vec2 target = m_slotPositions[slotOf(i)];
        if (animated) {
            // Only place and size are animated; tint and drawing order change when the turn's end
            // calls this again without animation.
            node->runAction(Spawn::create(MoveTo::create(kTurnTime, target), ScaleTo::create(kTurnTime, scale)));
        } else {
            node->setPosition(target);
            node->setScale(scale);
            const auto c = static_cast<uint8_t>(255.f * colour + 0.5f);
            // Lets the tint reach the node's children, the frame and the icon, since the node
            // draws no picture itself.
            node->setCascadeColorEnabled(true);
            node->setColor(Color3B(c, c, c));
            // Nearer nodes get a higher order, so the head is drawn over its neighbours: 3 against
            // 2 in a ring of three.
            reorderChild(node, n - distance);
        }
    }
}

CandidateNode* CircleWeaponSelector::getHead() const { return m_nodes.empty() ? nullptr : m_nodes[m_head].get(); }

int CircleWeaponSelector::getHeadSid() const {
    CandidateNode* head = getHead();
    return head ? head->getNodeSid() : -1;
}

CandidateNode* CircleWeaponSelector::getNodeBySid(int sid) const {
    // Empty slots carry -1, so a negative sid must not match one of them.
    if (sid < 0) return nullptr;
    for (const auto& node : m_nodes)
        if (node->getNodeSid() == sid) return node.get();
    return nullptr;
}

bool CircleWeaponSelector::turn(int step) {
    if (m_turning || m_nodes.size() < 2) return false;
    const size_t n = m_nodes.size();
    // Adding n keeps a backward step from going negative: head 0, step -1 and 3 nodes give (0 + 3
    // + 2) % 3 = 2.
    const size_t next = (m_head + n + static_cast<size_t>(step + static_cast<int>(n))) % n;
    // An empty neighbour refuses the turn; it is not skipped in favour of the weapon behind it.
    if (m_nodes[next]->getNodeSid() < 0) return false;
    m_turning = true;
    // Moved before the layout, which reads m_head to find each node's destination. getHead
    // therefore names the new weapon while the ring is still turning.
    m_head = next;
    applyAppearance(true);
    Action* done = Sequence::create(DelayTime::create(kTurnTime), CallFunc::create([this] {
                                        // Cleared before the callback, so the callback may itself
                                        // start another turn.
                                        m_turning = false;
                                        applyAppearance(false);
                                        if (m_turnedCallback) {
                                            // A copy, so the running function survives if the
                                            // callback sets a new one.
                                            auto callback = m_turnedCallback;
                                            callback(getHeadSid());
                                        }
                                    }));
    done->setTag(kTurnTag);
    runAction(done);
    return true;
}

bool CircleWeaponSelector::changeToNext() { return turn(1); }
bool CircleWeaponSelector::changeToFore() { return turn(-1); }

// Reaches only the head's two neighbours. The head's own sid gives false, as does a weapon further
// round, and a turn in progress makes the call fail too.
bool CircleWeaponSelector::jumpToWeapon(int sid) {
    if (m_nodes.size() < 2 || sid < 0) return false;
    const size_t n = m_nodes.size();
    if (m_nodes[(m_head + 1) % n]->getNodeSid() == sid) return changeToNext();
    if (m_nodes[(m_head + n - 1) % n]->getNodeSid() == sid) return changeToFore();
    return false;
}

void CircleWeaponSelector::updateBullet(int sid, int bullets) {
    if (CandidateNode* node = getNodeBySid(sid)) node->updateBullet(bullets);
}

void CircleWeaponSelector::reloadBullet(int sid, int bullets) {
    if (CandidateNode* node = getNodeBySid(sid)) node->reloadBullet(bullets);
}

// True while that weapon's slot is refilling; a sid without a slot gives false.
bool CircleWeaponSelector::isExchangeWeapon(int sid) const {
    CandidateNode* node = getNodeBySid(sid);
    return node && node->isReloading();
}

void CircleWeaponSelector::setReloadFun(int sid, CandidateNode::ReloadCallback callback) {
    for (const auto& node : m_nodes)
        if (sid == kAllSlots || node->getNodeSid() == sid) node->setReloadCallback(callback);
}

// ---------------------------------------------------------------------------
// the battle's ring

CircleWeaponSelector* CircleWeaponSelector::findIn(Node* battle) {
    if (!battle) return nullptr;
    // Relies on the name given in init; the cast yields null if a node of another type bears it.
    return dynamic_cast<CircleWeaponSelector*>(battle->findChildRecursive("CircleWeaponSelector"));
}

CircleWeaponSelector* CircleWeaponSelector::attachToBattle(Node* uiRoot, FightRole* role) {
    if (!role) return nullptr;
    GameConfig* config = GameConfig::getInstance();
    std::vector<int> worn;
    // Unknown weapons are left out before slots are given, so later ones move up: with 5, 99 and 7
    // worn and 99 unknown, slot 1 gets 5, slot 2 gets 7 and slot 3 stays empty.
    for (int sid : config->getWearWeaponVec()) {
        if (config->getWeaponDataBySid(sid))
            worn.push_back(sid);
        else
            log("CircleWeaponSelector: worn weapon %d is not in the weapon table", sid);
    }
    // Done before the layout is looked up, so the role gets its weapons even in a battle without a
    // ring.
    for (int sid : worn) role->addWeapon(config->getWeaponDataBySid(sid));

    CircleWeaponSelector* selector = nullptr;
    Node* group = uiRoot ? ui::LayoutLoader::seekNodeByName(uiRoot, "Panel_weaponGroup") : nullptr;
    if (!group) {
        log("CircleWeaponSelector: no Panel_weaponGroup; the battle has no weapon ring");
    } else {
        // Attaching again replaces the earlier ring instead of stacking a second one on it.
        if (Node* old = group->getChildByName("CircleWeaponSelector")) old->removeFromParent();
        selector = CircleWeaponSelector::create();
        // Added to the group before the slots are filled, because adopting marks needs the full
        // chain of parents.
        group->addChild(selector, 10);
        for (int slot = 1; slot <= kSlots; ++slot) {
            Node* image = ui::LayoutLoader::seekNodeByName(group, "Image_weapon" + std::to_string(slot));
            if (!image) {
                log("CircleWeaponSelector: no Image_weapon%d", slot);
                continue;
            }
            std::map<int, Sprite*> marks;
            for (int k = 1; k <= kMarksPerSlot; ++k) {
                const std::string name =
                    "bullet_number_circle_index_" + std::to_string(slot) + "_" + std::to_string(k);
                if (auto* mark = ui::LayoutLoader::seekNodeByName<Sprite>(image, name)) marks[k] = mark;
            }
            const int sid = slot <= static_cast<int>(worn.size()) ? worn[size_t(slot - 1)] : -1;
            // The image may sit in a nested panel, so its place goes through world space into the
            // group's, where the ring is.
            const Vec2 pos = group->convertToNodeSpace(image->getParent()->convertToWorldSpace(image->getPosition()));
            // No callback yet; setReloadFun below gives all slots the same one.
            selector->addWeaponNode(sid, pos, marks, nullptr);
        }
        // the ring may outlive the role (a continued battle makes a new one)
        std::weak_ptr<const void> life = role->getLifeHandle();
        selector->setReloadFun(kAllSlots, [role, life](int sid, int bullets) {
            if (!life.expired()) role->reloadCB(sid, bullets);
        });
        // Runs when the turn has finished, so the role changes weapon only once the new one is in
        // front.
        selector->setTurnedCallback([role, life](int sid) {
            if (!life.expired() && sid >= 0) role->initWeaponAction(sid, false);
        });
        role->setWeaponSelector(selector);
    }
    // Happens with or without a ring; the first worn weapon is also the one offered to slot 1.
    if (!worn.empty()) role->initWeaponAction(worn.front(), true);
    // Shows the role's current magazines. Worn weapons beyond the slots have no node, and
    // updateBullet passes over them.
    if (selector)
        for (int sid : worn) selector->updateBullet(sid, role->getMagazine(sid));
    return selector;
}
