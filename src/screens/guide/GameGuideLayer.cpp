/*
 * Plays a table-driven tutorial on top of a screen: typed dialogs, a lit hole with a claw over the
 * widget to tap, and a swipe hint. The saved step number, kept encoded in GameConfig, is the state
 * that drives it all. checkGuideSidEvent() reads that number, looks up the row and hands it to the
 * handler for its type; when the player has done what the row asks, the number goes up by one and
 * checkGuideSidEvent() runs again. endLayer() takes the layer down when the row ends the guide,
 * belongs to another screen or cannot find its widget. Handlers search for widgets from the
 * layer's parent, so the layer must have been added before a step runs.
 */
#include "screens/guide/GameGuideLayer.h"

#include <algorithm>
#include <cmath>

#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"
#include "screens/starmap/StarsView.h"
#include "screens/weapons/RollingWeaponMenu.h"

using namespace engine;

namespace {
const char* const kFont = "game/guide/doalogchat.fnt";
const char* const kFinger1 = "game/guide/finger_effect1.png";
const char* const kFinger2 = "game/guide/finger_effect2.png";
const char* const kClaw = "game/guide/catClaw.png";
const char* const kChatBox = "game/guide/chatDown.png";
constexpr float kSpotRadius = 60.f;
constexpr float kTypingStep = 0.015f;
// These tags let one running action be stopped without touching the others on the same node:
// typing runs on the line label, the swipe hint on the claw, and the wait for a hidden widget on
// the layer itself.
constexpr int kTypingTag = 0x6a1d;
constexpr int kSwipeTag = 0x6a1e;
constexpr int kHiddenWaitTag = 0x6a1f;
constexpr float kHiddenWaitStep = 0.1f;
// Seconds in total; at 0.1 s a try this is about thirty looks at the widget.
constexpr float kHiddenWaitLimit = 3.f;

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// The steps whose claw sits on the target's origin instead of its middle.
bool fingerAtOrigin(int sid) { return sid == 21 || sid == 1921 || sid == 5021; }

// The bytes of `text` up to `bytes`, cut back to the last whole character,
// so a line typing itself never shows half a character.
std::string wholeCharacters(const std::string& text, size_t bytes) {
    if (bytes >= text.size()) return text;
    // text[end] is the first byte left out, so a continuation byte there means the cut falls
    // inside a character. With two three-byte characters and bytes = 4, end steps back from 4 to 3
    // and one whole character is returned.
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}
}  // namespace

GameGuideLayer* GameGuideLayer::create(const std::string& sceneName) {
    return createAutoreleased<GameGuideLayer>(sceneName);
}

void GameGuideLayer::addToScreen(Node* parent, const std::string& sceneName, float delay) {
    if (!parent) return;
    // The check for an existing guide runs when the layer is really added, not when the call is
    // made, so two delayed calls for the same parent still end up with one guide.
    auto add = [parent, sceneName] {
        if (parent->getChildByName(kName)) return;
        if (GameGuideLayer* guide = create(sceneName)) parent->addChild(guide, 100);
    };
    if (delay <= 0.f) {
        add();
        return;
    }
    // The delay is an action of the parent itself; the raw parent pointer captured in the lambda
    // relies on that.
    parent->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(add)));
}

GameGuideLayer::~GameGuideLayer() {
    // This listener has a fixed priority and is not tied to a node, and its callbacks capture
    // this, so it has to be unregistered by hand before the layer goes.
    if (m_targetListener) dispatcher()->removeEventListener(m_targetListener);
}

int GameGuideLayer::currentGuideSid() { return decodeAmount(GameConfig::getInstance()->getSaveGuideIndex()); }

// Writes the encoded number both to the config in memory, which currentGuideSid() reads back, and
// to the stored game data, so the two stay equal.
void GameGuideLayer::saveGuideSid(int sid) {
    GameConfig* config = GameConfig::getInstance();
    config->setSaveGuideIndex(encodeAmount(sid));
    GameConfig::setIntegerForKey(GameData::getInstance(), SaveKeys::GuideIndex, config->getSaveGuideIndex());
}

void GameGuideLayer::setNextGuideSid() { saveGuideSid(currentGuideSid() + 1); }

namespace {
GameGuideInfo guideRow(int sid) { return GameConfig::getInstance()->getGuideInfo(sid); }
// Rows of one run share the number of its first row as parentsid. A row with parentsid 0 is its
// own start.
int runStart(const GameGuideInfo& step) { return step.parentsid != 0 ? step.parentsid : step.sid; }
bool startsRun(const GameGuideInfo& step) { return step.sid != 0 && runStart(step) == step.sid; }
// a row that only sends a layer opened on it to its parentsid
bool isJump(const GameGuideInfo& step) {
    return step.type == GameGuideInfo::TapTarget && step.target.empty() && !startsRun(step);
}
// The screen a run of steps belongs to: the screen its first step, a
// dialog, names ("" when it does not start with one).
std::string runScreen(int sid) {
    const GameGuideInfo first = guideRow(runStart(guideRow(sid)));
    return first.type == GameGuideInfo::Dialog || first.type == GameGuideInfo::TapSpot ? first.target : "";
}
// The step after the last one of sid's run.
int afterRun(int sid) {
    // Looks only at rows after sid. If rows 10 to 14 form a run starting at 10, afterRun(12)
    // raises last to 13, then 14, and returns 15.
    const int start = runStart(guideRow(sid));
    int last = sid;
    for (const auto& [n, row] : GameConfig::getInstance()->getGuideMap())
        if (n > last && runStart(row) == start) last = n;
    return last + 1;
}
// The latest run on the hub that starts before sid (0: none).
int hubRunBefore(int sid) {
    int found = 0;
    for (const auto& [n, row] : GameConfig::getInstance()->getGuideMap()) {
        // Stopping here relies on the guide map being walked in ascending step order; the last
        // match kept in found is then the nearest one before sid.
        if (n >= sid) break;
        if (startsRun(row) && row.type == GameGuideInfo::Dialog && row.target == "GameMainScene") found = n;
    }
    return found;
}
bool isHubChild(const std::string& screen) {
    return screen == "WeaponLayer" || screen == "UpLvLayer" || screen == "PetLayer";
}
}  // namespace

// Tells in advance whether a guide opened on this screen would have something to show, following
// the same rules as init() but changing nothing.
bool GameGuideLayer::hasStepFor(const std::string& sceneName) {
    if (sceneName.empty()) return false;
    GameGuideInfo step = guideRow(currentGuideSid());
    // At most two rows are examined: the saved one, then the one its parentsid names. A tap or
    // swipe row in the middle of a run carries a widget path instead of a screen name, so the
    // first row of the run has to decide.
    for (int hops = 0; hops < 2; ++hops) {
        if (step.type == GameGuideInfo::End) return false;
        if ((step.type == GameGuideInfo::Dialog || step.type == GameGuideInfo::TapSpot) && step.target != sceneName)
            return false;
        if (startsRun(step)) break;
        step = guideRow(step.parentsid);
    }
    // a jump that leads nowhere here
    return !(step.type == GameGuideInfo::TapTarget && step.target.empty());
}

// Works out which step the hub should continue with when the saved step belongs somewhere else. It
// returns a number and saves nothing. A jump or a finished win screen changes sid and goes round
// again, and the limit of eight rounds keeps rows that point at each other from looping forever.
int GameGuideLayer::resumeStepOnHub(int sid) {
    for (int hops = 0; hops < 8; ++hops) {
        const GameGuideInfo step = guideRow(sid);
        if (step.sid == 0) return sid;  // past the tutorial, or a quiet step
        if (isJump(step)) {
            sid = step.parentsid;
            continue;
        }
        const std::string screen = runScreen(sid);
        if (isHubChild(screen)) {
            // These screens open from the hub, so the guide goes back to the hub run that leads
            // into them. Without such a run the step is left as it is.
            const int hub = hubRunBefore(sid);
            return hub > 0 ? hub : sid;
        }
        if (screen == "GameOverWinLayer") {
            // the level was won (its win screen was on): on with what follows
            sid = afterRun(sid);
            continue;
        }
        if (screen == "DuplicateChoiceScene" || screen == "GameTaskLayer") {
            // on the way to a battle, the hub's step that leads there; on the
            // way home from the map, the hub's next step
            for (const auto& [n, row] : GameConfig::getInstance()->getGuideMap()) {
                if (n <= sid || !startsRun(row)) continue;
                if (runScreen(n) == "GameMainScene") return n;
                // A battle run found before the next hub run means the player was still on the way
                // to the fight, so the search stops and the earlier hub run is used.
                if (runScreen(n) == "GameFight") break;
            }
            const int hub = hubRunBefore(sid);
            return hub > 0 ? hub : sid;
        }
        return sid;
    }
    return sid;
}

// Moves the saved step forward when a battle is won before its guide steps have been played.
// Suppose a battle covers steps 30 to 40, the saved step is 33 and the run for this level's win
// screen starts at 38: the guide then continues at 38, and 34 to 37 are skipped.
void GameGuideLayer::passUnreachedBattleSteps(int star, int level) {
    if (star != 1) return;
    const int sid = currentGuideSid();
    for (const GuideBattle& range : kGuideBattles) {
        if (range.level != level || sid < range.first || sid > range.last) continue;
        for (const auto& [n, row] : GameConfig::getInstance()->getGuideMap()) {
            // Starting after sid means the guide can only move forward, and the upper limit keeps
            // it from picking the win screen of a later battle.
            if (n <= sid || n > range.last) continue;
            if (startsRun(row) && row.target == "GameOverWinLayer" && row.desc == std::to_string(level)) {
                engine::log("GameGuideLayer: level %d won at step %d; the guide goes on at its win screen's step %d",
                            level, sid, n);
                saveGuideSid(n);
                return;
            }
        }
        // The first range that fits decides; if it holds no matching win screen, the saved step
        // stays as it was.
        return;
    }
}

// Succeeds even when there is nothing to show on this screen. The layer then hides and removes
// itself through an action, so the caller still gets a valid node to add.
bool GameGuideLayer::init(const std::string& sceneName) {
    if (!Layer::init()) return false;
    setName(kName);
    m_endCallback = nullptr;
    m_sceneName = sceneName;
    if (sceneName.empty()) {
        removeSelfLater();
        return true;
    }
    GameConfig* config = GameConfig::getInstance();
    GameGuideInfo step = config->getGuideInfo(currentGuideSid());
    if (step.type == GameGuideInfo::End) {
        removeSelfLater();
        return true;
    }
    if ((step.type == GameGuideInfo::Dialog || step.type == GameGuideInfo::TapSpot) && step.target != sceneName) {
        removeSelfLater();
        return true;
    }
    if (step.parentsid != 0 && step.parentsid != step.sid) {
        // a sequence broken off half-way starts again from its first step
        saveGuideSid(step.parentsid);
        step = config->getGuideInfo(step.parentsid);
    }
    buildMask();
    buildDialogLayer();
    m_dialogId = step.dialogs;
    m_busy = false;
    // Put off to an action because the handlers look for widgets from getParent(), and the layer
    // has no parent until init() has returned and the caller has added it.
    runAction(CallFunc::create([this] { checkGuideSidEvent(); }));
    return true;
}

// Used from init(), before there is a parent to be removed from. The flag keeps onEnter() from
// registering a touch listener while the layer waits for its removal.
void GameGuideLayer::removeSelfLater() {
    m_removing = true;
    setVisible(false);
    runAction(RemoveSelf::create());
}

void GameGuideLayer::buildMask() {
    // a dark veil with a lit hole where the claw points
    m_spot = DrawNode::create();
    m_spot->drawSolidCircle(Vec2::ZERO, kSpotRadius, 0.f, 48, Color4F(1.f, 1.f, 1.f, 1.f));
    // Smaller than the drawn circle on purpose of the tap test: onTouchBegan() takes this size as
    // the square that accepts a tap, 30 units each way from the centre.
    m_spot->setContentSize(Size(kSpotRadius, kSpotRadius));
    // Parked off the screen until placeSpot() moves it to a target.
    m_spot->setPosition(-500.f, -500.f);
    m_mask = ClippingNode::create(m_spot);
    // Inverted, so the veil is drawn outside the circle and left out inside it.
    m_mask->setInverted(true);
    m_mask->setAlphaThreshold(1.f);
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, 127), 720.f, 2560.f);
    veil->setPosition(0.f, -1280.f);
    m_mask->addChild(veil);
    m_mask->setVisible(false);
    addChild(m_mask, 0);
}

void GameGuideLayer::buildDialogLayer() {
    m_dialogLayer = Node::create();
    m_dialogLayer->setContentSize(Size(720.f, 1280.f));
    m_dialogLayer->addChild(LayerColor::create(Color4B(0, 0, 0, 127), 720.f, 1280.f), 1);
    if (Sprite* box = Sprite::create(kChatBox)) {
        box->setPosition(360.f, 179.f);
        m_dialogLayer->addChild(box, 10);
    }
    auto label = [this](float width, const Vec2& at, int z) {
        Label* l = Label::createWithBMFont(kFont, "", TextHAlignment::Left, static_cast<int>(width));
        // A font that cannot be loaded leaves the label null, which is why the label members are
        // tested wherever they are used.
        if (!l) return l;
        l->setAnchorPoint(Vec2(0.f, 1.f));
        l->setPosition(at);
        m_dialogLayer->addChild(l, z);
        return l;
    };
    m_lineLabel = label(680.f, Vec2(20.f, 220.f), 20);
    if (m_lineLabel) m_lineLabel->setLineHeight(44.f);
    m_nameLabel = label(680.f, Vec2(310.f, 335.f), 20);
    // the hint ends where the claw begins, so the two never overlap
    m_tipLabel = label(320.f, Vec2(460.f, 100.f), 21);
    // With the right-hand anchor at x 460 the 320-wide hint covers x 140 to 460.
    if (m_tipLabel) {
        m_tipLabel->setAlignment(TextHAlignment::Right);
        m_tipLabel->setAnchorPoint(Vec2(1.f, 1.f));
    }

    m_claw = Sprite::create(kClaw);
    if (m_claw) {
        m_claw->setName("catClaw");
        m_claw->setPosition(520.f, 80.f);
        m_claw->setVisible(false);
        m_claw->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, Vec2(0.f, 10.f)), MoveBy::create(0.3f, Vec2(0.f, -10.f)))));
        m_dialogLayer->addChild(m_claw, 30);
        // the claw alone stays lit when a line is complete
        const Size s = m_claw->getContentSize();
        DrawNode* hole = DrawNode::create();
        // The radius is half the longer side plus 10, so a claw of 80 by 100 gets a hole of 60.
        // The hole stays at the claw's resting place and does not follow its bobbing.
        hole->drawSolidCircle(Vec2::ZERO, std::max(s.width, s.height) / 2.f + 10.f, 0.f, 48,
                              Color4F(1.f, 1.f, 1.f, 1.f));
        hole->setPosition(m_claw->getPosition());
        m_showOver = ClippingNode::create(hole);
        m_showOver->setName("showover");
        m_showOver->setInverted(true);
        m_showOver->addChild(LayerColor::create(Color4B(0, 0, 0, 178), 720.f, 1280.f));
        m_showOver->setVisible(false);
        // under the box, so a finished line stays bright while the rest darkens
        m_dialogLayer->addChild(m_showOver, 8);
    }
    m_dialogLayer->setVisible(false);
    addChild(m_dialogLayer, 10);
}

void GameGuideLayer::update(float) {
    // the screen under the layer may still move (a pop-in): the veil and the
    // dialogs stay on the design area, the lit hole on its target
    pinToDesignArea();
    // The weapon carousel is left out because a swipe step hides the spot, and placeSpot() would
    // make it visible again.
    if (m_target && m_mask && m_mask->isVisible() && m_spot && m_spot->isVisible() &&
        !dynamic_cast<RollingWeaponMenu*>(m_target.get()))
        placeSpot(m_target.get());
}

void GameGuideLayer::pinToDesignArea() {
    // Cancels the parent's offset so that the layer's origin falls on world (0, 0). Under an
    // unscaled parent whose space starts at (100, 50), the layer is put at (-100, -50).
    if (Node* parent = getParent()) setPosition(parent->convertToNodeSpace(Vec2::ZERO));
}

void GameGuideLayer::onEnter() {
    Layer::onEnter();
    // the veil and the dialogs are laid out in design coordinates wherever
    // the screen put the layer
    pinToDesignArea();
    scheduleUpdate();
    if (m_dialogLayer && !m_removing) {
        // The listener is created once and kept, so a layer that leaves and enters again registers
        // the same one instead of adding a second.
        if (!m_listener) {
            m_listener = EventListenerTouchOneByOne::create();
            m_listener->setSwallowTouches(true);
            m_listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
            m_listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
            m_listener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
            m_listener->onTouchCancelled = [](Touch*) {};
        }
        if (!m_listener->isRegistered()) dispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    }
}

void GameGuideLayer::onExit() {
    // a tap or swipe step still waiting lets go of its widget
    dropTargetListener();
    // Has to come before m_target is cleared, because the old draw order is written back through
    // that pointer.
    restoreTargetZ();
    m_target = nullptr;
    Layer::onExit();
    if (m_endCallback) {
        // Moved out and cleared before the call, so the callback runs at most once even if it
        // leads back into this layer.
        auto callback = std::move(m_endCallback);
        m_endCallback = nullptr;
        callback(m_sceneName);
    }
}

// Walks a path whose pieces are separated by '|': "-1" goes up to the parent, any other piece
// names a child. From node X, "-1|a|b" leads to X's parent, then its child a, then a's child b. A
// piece that is not found ends the walk with null, as does an empty path.
Node* GameGuideLayer::findNode(Node* from, const std::string& path) {
    if (!from || path.empty()) return nullptr;
    Node* node = from;
    size_t start = 0;
    while (node) {
        const size_t bar = path.find('|', start);
        const std::string piece = path.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        node = piece == "-1" ? node->getParent() : node->getChildByName(piece);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return node;
}

// Null when the ring picture is missing, in which case callers put a plain node in its place so
// that the rest of the step still works. The offset moves only the claw, not the ring.
Node* GameGuideLayer::createFingerSprite(const Vec2& offset) {
    Sprite* ring = Sprite::create(kFinger1);
    if (!ring) return nullptr;
    ring->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.f), ScaleTo::create(0.3f, 0.9f))));
    if (Sprite* glow = Sprite::create(kFinger2)) {
        glow->setPosition(60.f, 60.f);
        glow->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0.3f), FadeOut::create(0.3f))));
        ring->addChild(glow, 1);
    }
    if (Sprite* claw = Sprite::create(kClaw)) {
        claw->setName("catClaw");
        claw->setPosition(offset + Vec2(90.f, 30.f));
        claw->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.f))));
        ring->addChild(claw, 2);
    }
    return ring;
}

// Gives the marker's position in world space, whether it hangs on the target or on this layer.
// Without a marker it returns false and leaves out untouched.
bool GameGuideLayer::getPointedSpot(Vec2& out) const {
    if (!m_finger || !m_finger->getParent()) return false;
    out = m_finger->getParent()->convertToWorldSpace(m_finger->getPosition());
    return true;
}

// ---------------------------------------------------------------- the steps

void GameGuideLayer::checkGuideSidEvent() {
    if (m_removing) return;
    // A handler can call endLayer(), which removes the layer from its parent; this reference keeps
    // the object alive until the function has returned.
    RefPtr<GameGuideLayer> keep(this);
    setVisible(true);
    m_busy = false;
    const GameGuideInfo step = GameConfig::getInstance()->getGuideInfo(currentGuideSid());
    switch (step.type) {
    // End leaves the saved step where it is, so later guides stop at this row too, while Finish
    // moves past its row before closing.
    case GameGuideInfo::End: endLayer(false); return;
    case GameGuideInfo::Finish: endLayer(true); return;
    case GameGuideInfo::TapTarget: handleTapTarget(step); return;
    case GameGuideInfo::Dialog:
    case GameGuideInfo::TapSpot:
        // a step that belongs to another screen waits for that screen's layer
        if (step.target != m_sceneName) {
            endLayer(false);
            return;
        }
        if (step.type == GameGuideInfo::Dialog)
            handleDialog(step);
        else
            handleTapSpot(step);
        return;
    case GameGuideInfo::Swipe: handleSwipe(step); return;
    default: endLayer(false); return;
    }
}

// Takes the guide down. With advance false the saved step is kept, so the same step can be offered
// again by a later layer. The parent is resumed and the target's draw order restored while both
// can still be reached.
void GameGuideLayer::endLayer(bool advance) {
    if (advance) setNextGuideSid();
    if (Node* parent = getParent()) parent->resume();
    dropTargetListener();
    restoreTargetZ();
    m_finger = nullptr;
    removeAllChildren();
    // The pointers below refer to children that have just been removed, so they are cleared for
    // the methods that test them before use.
    m_mask = nullptr;
    m_spot = nullptr;
    m_dialogLayer = nullptr;
    m_lineLabel = m_nameLabel = m_tipLabel = nullptr;
    m_showOver = nullptr;
    m_claw = nullptr;
    m_removing = true;
    removeFromParent();
}

void GameGuideLayer::dropTargetListener() {
    if (!m_targetListener) return;
    dispatcher()->removeEventListener(m_targetListener);
    m_targetListener = nullptr;
}

// Common end of tap and swipe steps. The order matters: the draw order needs m_target, and
// everything of the old step must be gone before checkGuideSidEvent(), which may set up a new
// target and listener at once. It may also remove the layer, so callers hold a reference to it.
void GameGuideLayer::finishTargetStep() {
    restoreTargetZ();
    dropTargetListener();
    if (m_finger) m_finger->removeFromParent();
    m_finger = nullptr;
    m_target = nullptr;
    setNextGuideSid();
    checkGuideSidEvent();
}

void GameGuideLayer::restoreTargetZ() {
    // m_targetRaised makes repeated calls harmless: the saved order is written back once, and a
    // later change made by the screen is not overwritten.
    if (m_targetRaised && m_target) m_target->setLocalZOrder(m_targetZ);
    m_targetRaised = false;
}

void GameGuideLayer::placeSpot(const Vec2& world, float radius) {
    if (!m_spot) return;
    m_spot->setPosition(convertToNodeSpace(world));
    // The circle is drawn once with radius 60 and scaled to fit, so a radius of 120 gives a scale
    // of 2.
    m_spot->setScale(radius / kSpotRadius);
    m_spot->setVisible(true);
}

// True means the target is hidden and a retry is scheduled, so the handler must return without
// setting anything up. False means either that it is shown, with m_hiddenWait back at 0, or that
// the time is used up, with m_hiddenWait at the limit; handlers tell the two apart by that value.
bool GameGuideLayer::waitUntilShown(Node* target) {
    bool shown = true;
    // A node counts as shown only if its whole chain of parents is visible too.
    for (Node* n = target; n && shown; n = n->getParent()) shown = n->isVisible();
    if (shown) {
        m_hiddenWait = 0.f;
        return false;
    }
    // the screen is still changing (a carousel turning shows the button only
    // at its end): the step waits a little for its widget, then gives up
    if (m_hiddenWait >= kHiddenWaitLimit) return false;
    m_hiddenWait += kHiddenWaitStep;
    // Drops a retry still pending, so that one at most is waiting at a time.
    stopActionByTag(kHiddenWaitTag);
    Action* again = Sequence::create(DelayTime::create(kHiddenWaitStep), CallFunc::create([this] { checkGuideSidEvent(); }));
    again->setTag(kHiddenWaitTag);
    runAction(again);
    return true;
}

void GameGuideLayer::placeSpot(Node* target) {
    // The rectangle below is taken from m_target, so another node would get the wrong hole.
    if (!target || target != m_target.get()) return;
    // the hole is big enough to show the whole target
    const Rect rect = targetWorldRect();
    // Half the diagonal plus 8 reaches the corners of the target. A 300 by 160 button has a
    // diagonal of 340, giving 178; small targets get at least 60, and the next line caps large
    // ones at 260.
    const float radius = std::max(kSpotRadius, std::hypot(rect.size.width, rect.size.height) / 2.f + 8.f);
    placeSpot(Vec2(rect.getMidX(), rect.getMidY()), std::min(radius, 260.f));
}

void GameGuideLayer::handleTapTarget(const GameGuideInfo& step) {
    if (m_dialogLayer) m_dialogLayer->setVisible(false);
    if (m_mask) m_mask->setVisible(true);
    Node* target = findNode(getParent(), step.target);
    if (target && waitUntilShown(target)) return;
    // waitUntilShown() has given up at this point; the target is treated as missing and the
    // counter reset for the next step.
    if (target && m_hiddenWait >= kHiddenWaitLimit) {
        engine::log("GameGuideLayer: step %d points at \"%s\", which stays hidden", step.sid, step.target.c_str());
        target = nullptr;
        m_hiddenWait = 0.f;
    }
    if (!target) {
        // offered again the next time the screen adds a layer
        if (!step.target.empty())
            engine::log("GameGuideLayer: step %d points at \"%s\", which %s lacks", step.sid, step.target.c_str(),
                    m_sceneName.c_str());
        endLayer(false);
        return;
    }
    m_target = target;
    const Size size = target->getContentSize();
    // On smaller targets the claw moves a quarter of the size right and down, (50, -25) for 200 by
    // 100. Beyond 400 in either direction it gets no shift.
    const Vec2 offset = size.width > 400.f || size.height > 400.f ? Vec2::ZERO : Vec2(size.width / 4, -size.height / 4);
    m_finger = createFingerSprite(offset);
    if (!m_finger) m_finger = Node::create();
    const Vec2 local = fingerAtOrigin(step.sid) ? Vec2::ZERO : Vec2(size.width / 2, size.height / 2);
    const Rect rect = targetWorldRect();
    Vec2 world = target->convertToWorldSpace(local);
    // In a battle the marker goes to the target's anchor point instead of a point measured from
    // its corner.
    if (m_sceneName == "GameFight") world = target->convertToWorldSpaceAR(Vec2::ZERO);
    if (dynamic_cast<StarsView*>(target)) world = Vec2(rect.getMidX(), rect.getMidY());
    // In these cases the marker belongs to this layer and keeps the position worked out here.
    // Otherwise it becomes a child of the target and moves with it, and the target is raised among
    // its siblings with its old order remembered for restoreTargetZ().
    if (m_sceneName == "GameFight" || m_sceneName == "DuplicateChoiceScene" || dynamic_cast<StarsView*>(target)) {
        m_finger->setPosition(convertToNodeSpace(world));
        addChild(m_finger, 501);
    } else {
        m_finger->setPosition(local);
        target->addChild(m_finger, 100);
        m_targetZ = target->getLocalZOrder();
        m_targetRaised = true;
        target->setLocalZOrder(100);
    }
    placeSpot(target);

    dropTargetListener();
    m_targetListener = EventListenerTouchOneByOne::create();
    m_targetListener->setSwallowTouches(true);
    // Accepts a touch anywhere and swallows it; whether it hit the target is decided on release,
    // in tapTargetEnded().
    m_targetListener->onTouchBegan = [](Touch*) { return true; };
    m_targetListener->onTouchEnded = [this](Touch* t) { tapTargetEnded(t); };
    dispatcher()->addEventListenerWithFixedPriority(m_targetListener, -100);
}

Rect GameGuideLayer::targetWorldRect() const {
    if (!m_target) return Rect();
    if (auto* stars = dynamic_cast<StarsView*>(m_target.get())) return stars->getCurrentItemRect();
    const Vec2 origin = m_target->convertToWorldSpace(Vec2::ZERO);
    const Vec2 corner = m_target->convertToWorldSpace(Vec2(m_target->getContentSize().width, m_target->getContentSize().height));
    // Taking the minimum and the absolute difference keeps the size positive for a mirrored
    // target: corners (300, 200) and (100, 260) give origin (100, 200) and size 200 by 60.
    return Rect(std::min(origin.x, corner.x), std::min(origin.y, corner.y), std::fabs(corner.x - origin.x),
                std::fabs(corner.y - origin.y));
}

void GameGuideLayer::tapTargetEnded(Touch* touch) {
    if (!touch || !m_target) return;
    const Vec2 p = touch->getLocation();
    const Rect rect = targetWorldRect();
    // a target smaller than the lit hole (a bullet) takes a tap anywhere in it
    const bool small = rect.size.width < 2 * kSpotRadius && rect.size.height < 2 * kSpotRadius;
    // A 40 by 40 target takes a tap 50 units from its middle, while one of 200 by 40 has to be hit
    // inside its own rectangle.
    const bool inHole = small && p.distance(Vec2(rect.getMidX(), rect.getMidY())) <= kSpotRadius;
    if (!rect.containsPoint(p) && !inHole) return;  // refused: the tap stays swallowed
    RefPtr<GameGuideLayer> keep(this);
    RefPtr<Node> target = m_target;
    RefPtr<Touch> keepTouch(touch);
    // Runs before the tap is passed on, so anything the tap opens already sees the next step. It
    // clears m_target and may remove this layer, hence the three references above.
    finishTargetStep();
    // then the tap reaches the widget it was meant for
    if (auto* stars = dynamic_cast<StarsView*>(target.get())) {
        dispatcher()->removeEventListenersForTarget(stars);
        const std::vector<Touch*> touches{touch};
        stars->onTouchesBegan(touches);
        stars->onTouchesEnded(touches);
    } else if (auto* widget = dynamic_cast<ui::Widget*>(target.get())) {
        // A target that is neither a star map nor a widget just completes the step and gets no
        // tap.
        widget->pressAndRelease(touch);
    }
}

// Only sets up the picture. No target listener is added and m_target stays unset: onTouchBegan()
// watches for the tap on the spot, and update() leaves the hole where it is placed here.
void GameGuideLayer::handleTapSpot(const GameGuideInfo& step) {
    if (m_dialogLayer) m_dialogLayer->setVisible(false);
    if (m_mask) m_mask->setVisible(true);
    Node* target = findNode(getParent(), step.target);
    if (!target) {
        endLayer(false);
        return;
    }
    m_finger = createFingerSprite(Vec2::ZERO);
    if (!m_finger) m_finger = Node::create();
    const Vec2 world = target->convertToWorldSpace(Vec2::ZERO);
    m_finger->setPosition(convertToNodeSpace(world));
    placeSpot(world, kSpotRadius);
    addChild(m_finger, 100);
}

void GameGuideLayer::handleSwipe(const GameGuideInfo& step) {
    if (m_dialogLayer) m_dialogLayer->setVisible(false);
    if (m_mask) m_mask->setVisible(true);
    if (m_spot) m_spot->setVisible(false);
    Node* target = findNode(getParent(), step.target);
    if (target && waitUntilShown(target)) return;
    if (!target || m_hiddenWait >= kHiddenWaitLimit) {
        endLayer(false);
        return;
    }
    m_target = target;
    if (m_finger) m_finger->removeFromParent();
    m_finger = Sprite::create(kClaw);
    if (!m_finger) m_finger = Node::create();
    const Size size = target->getContentSize();
    m_finger->setPosition(size.width / 2, size.height / 2);
    target->addChild(m_finger, 100);
    runSwipeHint(true);
    m_targetZ = target->getLocalZOrder();
    m_targetRaised = true;
    target->setLocalZOrder(500);

    dropTargetListener();
    m_targetListener = EventListenerTouchOneByOne::create();
    // Not swallowed, so the carousel can receive the same drag and turn while this listener
    // watches for its end.
    m_targetListener->setSwallowTouches(false);
    m_targetListener->onTouchBegan = [this](Touch* t) {
        m_swipeStart = t->getLocation();
        // The raised draw order is given up at the first touch, wherever it lands.
        restoreTargetZ();
        return targetWorldRect().containsPoint(t->getLocation());
    };
    m_targetListener->onTouchEnded = [this](Touch* t) { swipeEnded(t); };
    dispatcher()->addEventListenerWithFixedPriority(m_targetListener, -100);
}

void GameGuideLayer::runSwipeHint(bool leftward) {
    if (!m_finger || !m_target) return;
    const Size size = m_target->getContentSize();
    m_finger->stopActionByTag(kSwipeTag);
    // A hint stopped half-way leaves the claw displaced or faded, so position and opacity are
    // reset before the new loop starts.
    m_finger->setPosition(size.width / 2, size.height / 2);
    m_finger->setOpacity(255);
    const float dx = leftward ? -140.f : 140.f;
    // The claw slides 140 units, fades out, returns unseen and fades in again. The two moves
    // cancel out, so the loop does not drift.
    Action* hint = RepeatForever::create(Sequence::create(MoveBy::create(0.7f, Vec2(dx, 0.f)),
                                                          EaseSineIn::create(FadeOut::create(0.1f)),
                                                          MoveBy::create(0.3f, Vec2(-dx, 0.f)), FadeIn::create(0.3f)));
    hint->setTag(kSwipeTag);
    m_finger->runAction(hint);
}

void GameGuideLayer::swipeEnded(Touch*) {
    auto* menu = dynamic_cast<RollingWeaponMenu*>(m_target.get());
    if (!menu) return;
    const float index = menu->getIndex();
    engine::log("RollingWeaponMenu index:%f", index);
    // The step is done when the carousel rests between 0.4 and 1.6, around item 1. At 0.2 the hint
    // asks for a leftward swipe again, at 1.8 for a rightward one, and at 1.0 the guide goes on.
    if (index < 0.4f) {
        runSwipeHint(true);
        return;
    }
    if (index > 1.6f) {
        runSwipeHint(false);
        return;
    }
    RefPtr<GameGuideLayer> keep(this);
    finishTargetStep();
}

// ---------------------------------------------------------------- dialogs

void GameGuideLayer::handleDialog(const GameGuideInfo& step) {
    if (m_dialogLayer) m_dialogLayer->setVisible(true);
    if (m_mask) m_mask->setVisible(false);
    // Hides the claw until the new line is complete, so a tap cannot go on to the next line too
    // early.
    dialogShowOver(false);
    // a dialog step right after another one starts from its own first line
    if (m_dialogId < step.dialogs || m_dialogId > step.dialoge) m_dialogId = step.dialogs;
    const DialogChatInfo line = GameConfig::getInstance()->getDialogInfo(m_dialogId);
    if (m_tipLabel) m_tipLabel->setString(line.nexttip);
    moveChatPic(line.pic);
}

void GameGuideLayer::moveChatPic(const std::string& pic) {
    // A line without a picture name is not shown: the whole step is passed over and the next one
    // runs at once.
    if (pic.empty()) {
        setNextGuideSid();
        checkGuideSidEvent();
        return;
    }
    m_busy = true;
    if (!m_dialogLayer) return;
    m_dialogLayer->removeChildByName("picName");
    Sprite* picture = Sprite::create("game/guide/" + pic + ".png");
    // An empty sprite stands in for a missing picture, because the action that starts the typing
    // runs on it.
    if (!picture) picture = Sprite::create();
    picture->setName("picName");
    picture->setPosition(600.f, 380.f);
    picture->setOpacity(0);
    m_dialogLayer->addChild(picture, 9);
    // Both parts start together, so the text types itself while the picture is still fading in.
    picture->runAction(Spawn::create(FadeIn::create(1.f), CallFunc::create([this] { startChatFont(); })));
}

void GameGuideLayer::startChatFont() {
    m_busy = true;
    const DialogChatInfo line = GameConfig::getInstance()->getDialogInfo(m_dialogId);
    if (m_nameLabel) m_nameLabel->setString(line.name);
    m_line = line.desc;
    m_typed = 1;
    if (m_lineLabel) {
        m_lineLabel->setTag(1);
        // Ends the typing of an earlier line; otherwise two chains would advance m_typed at the
        // same time.
        m_lineLabel->stopActionByTag(kTypingTag);
        whileCharFont(m_lineLabel);
    }
}

void GameGuideLayer::showLine(const std::string& text, size_t bytes) {
    if (m_lineLabel) m_lineLabel->setString(wholeCharacters(text, bytes));
}

// Shows one more byte each time and schedules itself again after 0.015 s, so a three-byte
// character takes 0.045 s and a line of 300 bytes about 4.5 s. The wait carries kTypingTag, which
// is how a tap stops it. An empty line is complete on the first call.
void GameGuideLayer::whileCharFont(Node* label) {
    if (!label) return;
    showLine(m_line, m_typed);
    if (m_typed < m_line.size()) {
        ++m_typed;
        label->setTag(static_cast<int>(m_typed));
        Action* next = Sequence::create(DelayTime::create(kTypingStep), CallFunc::create([this, label] { whileCharFont(label); }));
        next->setTag(kTypingTag);
        label->runAction(next);
        return;
    }
    m_busy = false;
    dialogShowOver(true);
}

// Marks a line as complete or not. The claw's visibility is more than decoration:
// isTouchInsideClaw() refuses a tap while it is hidden.
void GameGuideLayer::dialogShowOver(bool show) {
    if (m_claw) m_claw->setVisible(show);
    if (m_showOver) m_showOver->setVisible(show);
}

void GameGuideLayer::releaseAvgPos() {
    if (m_lineLabel) m_lineLabel->setString("");
    if (m_nameLabel) m_nameLabel->setString("");
    dialogShowOver(false);
}

bool GameGuideLayer::isTouchInsideClaw(Touch* touch) const {
    if (!touch || !m_claw || !m_claw->isVisible() || !m_dialogLayer || !m_dialogLayer->isVisible()) return false;
    const Size s = m_claw->getContentSize();
    const Vec2 a = m_claw->convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = m_claw->convertToWorldSpace(Vec2(s.width, s.height));
    const Rect r(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    return r.containsPoint(touch->getLocation());
}

// ---------------------------------------------------------------- touches

bool GameGuideLayer::onTouchBegan(Touch* touch) {
    if (m_removing) return false;
    const GameGuideInfo step = GameConfig::getInstance()->getGuideInfo(currentGuideSid());
    if (step.type == GameGuideInfo::TapSpot && m_spot) {
        // the spot is the veil's stencil, laid out in this layer's space
        const Vec2 at = convertToWorldSpace(m_spot->getPosition());
        const Size s = m_spot->getContentSize();
        // A square of 60 around the spot's centre: for a spot at (200, 300) it covers x 170 to 230
        // and y 270 to 330.
        const Rect square(at.x - s.width / 2, at.y - s.height / 2, s.width, s.height);
        if (square.containsPoint(touch->getLocation())) {
            RefPtr<GameGuideLayer> keep(this);
            if (m_finger) m_finger->removeFromParent();
            m_finger = nullptr;
            setNextGuideSid();
            checkGuideSidEvent();
            return false;  // the touch goes on to the screen below
        }
        return true;
    }
    // the carousel of a swipe step takes the drag itself
    if (step.type == GameGuideInfo::Swipe) return false;
    return true;
}

void GameGuideLayer::onTouchMoved(Touch*) {}

void GameGuideLayer::onTouchEnded(Touch* touch) {
    if (m_removing || !m_dialogLayer) return;
    RefPtr<GameGuideLayer> keep(this);
    const GameGuideInfo step = GameConfig::getInstance()->getGuideInfo(currentGuideSid());
    // The other kinds of step hide the dialog layer, so their touches end here.
    if (!m_dialogLayer->isVisible()) return;
    if (m_busy) {
        // one tap finishes the line at once
        if (m_lineLabel) m_lineLabel->stopActionByTag(kTypingTag);
        m_typed = m_line.size();
        showLine(m_line, m_typed);
        m_busy = false;
        dialogShowOver(true);
        return;
    }
    if (!isTouchInsideClaw(touch)) return;
    ++m_dialogId;
    if (m_dialogId > step.dialoge) {
        setNextGuideSid();
        m_dialogId = step.dialogs;
        releaseAvgPos();
    }
    checkGuideSidEvent();
}
