/*
 * Shows a modal countdown in place of a video and runs a given function once when the time is up.
 * init builds the picture and stores the duration; onEnter starts the frame updates and the touch
 * blocker, and onExit stops both, so the time stands still while the layer is off the scene. Each
 * update shortens the remaining time and redraws the bar and the number; at zero the layer removes
 * itself and then calls the function. A layer removed earlier never calls it.
 */
#include "services/VideoCountdownLayer.h"

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/DrawNode.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "screens/main/ScreenTexts.h"
#include "services/GameText.h"

using namespace engine;

namespace {

// opaque: the rounded corners are drawn as overlapping shapes
const Color4F kPanel(0.13f, 0.16f, 0.27f, 1.f);
const Color4F kPanelEdge(0.98f, 0.80f, 0.36f, 1.f);
const Color4F kPlayDisc(0.98f, 0.80f, 0.36f, 1.f);
const Color4F kPlayMark(0.13f, 0.16f, 0.27f, 1.f);
const Color4F kBarBack(0.06f, 0.07f, 0.12f, 1.f);
const Color4F kBarFill(0.45f, 0.85f, 0.45f, 1.f);

constexpr float kPanelWidth = 520, kPanelHeight = 420, kCorner = 36;
constexpr float kBarWidth = 400, kBarHeight = 22;

// A filled rectangle with round corners, centred on `c`.
void roundedRect(DrawNode* node, const Vec2& c, float w, float h, float r, const Color4F& color) {
    // A middle strip of full height, two side strips and four corner discs make the shape: 520 by
    // 420 with radius 36 gives a strip 448 wide and sides 36 by 348. The radius must not exceed
    // half the shorter side, or the strips turn inside out.
    const float x0 = c.x - w / 2, x1 = c.x + w / 2, y0 = c.y - h / 2, y1 = c.y + h / 2;
    node->drawSolidRect(Vec2(x0 + r, y0), Vec2(x1 - r, y1), color);
    node->drawSolidRect(Vec2(x0, y0 + r), Vec2(x0 + r, y1 - r), color);
    node->drawSolidRect(Vec2(x1 - r, y0 + r), Vec2(x1, y1 - r), color);
    for (const Vec2& corner : {Vec2(x0 + r, y0 + r), Vec2(x1 - r, y0 + r), Vec2(x0 + r, y1 - r), Vec2(x1 - r, y1 - r)})
        node->drawSolidCircle(corner, r, 0, 24, color);
}

}  // namespace

VideoCountdownLayer* VideoCountdownLayer::create(float seconds, std::function<void()> onFinished) {
    return createAutoreleased<VideoCountdownLayer>(seconds, std::move(onFinished));
}

bool VideoCountdownLayer::init(float seconds, std::function<void()> onFinished) {
    if (!Layer::init()) return false;
    // Written as a negation so that NaN is caught too; a test for seconds <= 0 would let it
    // through.
    if (!(seconds > 0)) {
        log("VideoCountdownLayer: %g seconds is no countdown; %g", double(seconds), double(kDefaultSeconds));
        seconds = kDefaultSeconds;
    }
    // StoreData_Desktop looks for this name in the running scene to avoid starting a second video
    // over this one.
    setName(kName);
    m_total = m_remaining = seconds;
    m_onFinished = std::move(onFinished);

    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    if (LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 170), win.width, win.height)) addChild(dim, 0);

    DrawNode* panel = DrawNode::create();
    if (!panel) return false;
    // The edge is a larger shape under the panel: 8 more in width and height leaves a border of 4
    // on each side, and the radius grows by the same 4 to keep it even round the corners.
    roundedRect(panel, centre, kPanelWidth + 8, kPanelHeight + 8, kCorner + 4, kPanelEdge);
    roundedRect(panel, centre, kPanelWidth, kPanelHeight, kCorner, kPanel);
    // the play mark: a disc with a triangle pointing right
    const Vec2 play(centre.x, centre.y + 60);
    panel->drawSolidCircle(play, 74, 0, 64, kPlayDisc);
    const Vec2 triangle[] = {Vec2(play.x - 24, play.y - 36), Vec2(play.x + 40, play.y), Vec2(play.x - 24, play.y + 36)};
    panel->drawSolidPolygon(triangle, 3, kPlayMark);
    addChild(panel, 1);

    m_bar = DrawNode::create();
    if (!m_bar) return false;
    // The node sits at the bar's lower left corner, so refresh() can draw from (0, 0).
    m_bar->setPosition(centre.x - kBarWidth / 2, centre.y - 150);
    addChild(m_bar, 2);

    if (Label* title = Label::createWithSystemFont(ScreenTexts::get(ScreenTexts::VideoTitle), "", 40)) {
        title->setPosition(centre.x, centre.y + 170);
        title->setTextColor(Color4B(255, 236, 190, 255));
        addChild(title, 2);
    }
    m_secondsLabel = Label::createWithSystemFont("", "", 44);
    // The countdown works without its label, so a failed label does not fail init; refresh()
    // checks the pointer again.
    if (m_secondsLabel) {
        m_secondsLabel->setPosition(centre.x, centre.y - 90);
        m_secondsLabel->setTextColor(Color4B(255, 255, 255, 255));
        addChild(m_secondsLabel, 2);
    }
    // Draws the full time now, so the layer is not blank before its first update.
    refresh();
    return true;
}

void VideoCountdownLayer::onEnter() {
    Layer::onEnter();
    // modal: nothing under the video takes a touch
    if (!m_listener) {
        // Made once and kept, so a layer that leaves the scene and comes back registers the same
        // listener again. Claiming each touch in onTouchBegan is what makes the swallowing take
        // effect.
        m_listener = EventListenerTouchOneByOne::create();
        m_listener->setSwallowTouches(true);
        m_listener->onTouchBegan = [](Touch*) { return true; };
    }
    if (!m_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    scheduleUpdate();
}

void VideoCountdownLayer::onExit() {
    if (m_listener && m_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
    unscheduleUpdate();
    Layer::onExit();
}

int VideoCountdownLayer::getShownSeconds() const {
    // Rounds up, so 2.4 shows 3 and 0 appears only at the end. The small offset absorbs float
    // error: 2.00005 shows 2, not 3.
    return m_remaining <= 0 ? 0 : static_cast<int>(std::ceil(m_remaining - 1e-4f));
}

void VideoCountdownLayer::refresh() {
    if (m_secondsLabel) m_secondsLabel->setString(replaceFirstNumber(ScreenTexts::get(ScreenTexts::VideoRewardIn), getShownSeconds()));
    if (m_bar) {
        m_bar->clear();
        m_bar->drawSolidRect(Vec2(0, 0), Vec2(kBarWidth, kBarHeight), kBarBack);
        // The elapsed share, from 0 to 1. With 1.5 of 3 seconds left it is 0.5, and the fill runs
        // from 3 to 3 + 394 * 0.5 = 200, inside a margin of 3.
        const float done = m_total > 0 ? (m_total - m_remaining) / m_total : 1.f;
        if (done > 0) m_bar->drawSolidRect(Vec2(3, 3), Vec2(3 + (kBarWidth - 6) * done, kBarHeight - 3), kBarFill);
    }
}

void VideoCountdownLayer::update(float dt) {
    if (m_finished) return;
    m_remaining -= dt;
    // A long frame can overshoot the end; without the clamp the fill would run past the bar.
    if (m_remaining < 0) m_remaining = 0;
    refresh();
    if (m_remaining > 0) return;
    // Set before anything else happens, so a further update cannot run the function twice.
    m_finished = true;
    // the function may open other layers: call it after leaving the scene,
    // with this layer kept alive until it returns
    RefPtr<VideoCountdownLayer> self(this);
    std::function<void()> finished = std::move(m_onFinished);
    // With the layer gone first, a function that asks for another video does not find this one by
    // name and can start its own.
    removeFromParent();
    if (finished) finished();
}
