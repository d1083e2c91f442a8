/*
 * Runs the star carousel: it lays the planets out on seven fixed places and turns touches into
 * dragging, zooming, snapping and entering a star. m_current is the zero-based index of the
 * centred star, and m_offset is the drag in fractions of a place, positive towards the next star
 * and negative towards the previous one. While a finger moves, updateAllItemPos blends each item
 * between two neighbouring places; on release changeCurId picks the star and
 * updateAllItemPosByAction animates to it. An open star is handed to the parent GameMainScene
 * through itemCallBack.
 */
#include "screens/starmap/StarsView.h"

#include <algorithm>
#include <cmath>

#include "data/GameConfig.h"
#include "data/XMLData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/main/ScreenTexts.h"
#include "screens/starmap/StarItem.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;

// The three tables are parallel: entry n of each describes place n. Their order matters, since a
// drag blends an entry with the one before or after it, wrapping between 6 and 0. The extern
// declarations in the included header give these constants external linkage, which const alone
// would not.
const float starScale[7] = {1.0f, 0.5f, 0.2f, 0.3f, 0.4f, 0.4f, 0.4f};
const float starOpacity[7] = {255.f, 180.f, 100.f, 100.f, 180.f, 180.f, 180.f};
const Vec2 starPos[7] = {{360, 640}, {960, 1500}, {248, 971}, {-300, 200}, {162, -300}, {260, -300}, {360, -300}};

namespace {
const char* const kClickSound = GameSounds::kButtonClick;
// star ids above this are the placeholders of the stars to come
constexpr int kRealStars = 6;
// the word about a shut star: under the star's title, over the hub's widgets
const Vec2 kNoticePlace(360, 340);
constexpr int kNoticeZ = 6;
// Time at full opacity; with the 0.15 s fade in and the 0.4 s fade out the notice lasts 2.75 s.
constexpr float kNoticeSeconds = 2.2f;
}  // namespace

void StarsView::showLockedNotice(int star) {
    Node* host = getParent() ? getParent() : this;
    // A notice still on the host is dropped first, so repeated taps do not stack plates.
    host->removeChildByName(kLockedNotice);
    auto* plate = Sprite::create("res/GameMainScene/notice_plate.png");
    if (!plate) return;
    plate->setName(kLockedNotice);
    plate->setPosition(kNoticePlace);
    const Size size = plate->getContentSize();
    // The text names the star before the shut one: for star 4 its number becomes 3.
    ui::Text* word = ui::Text::create(replaceFirstNumber(ScreenTexts::get(ScreenTexts::StarLocked), star - 1), "", 28);
    if (word) {
        word->setName("star_locked_text");
        word->setTextColor(Color4B(255, 233, 168, 255));
        word->setTextAreaSize(Size(size.width - 40.f, size.height));
        word->setTextHorizontalAlignment(TextHAlignment::Center);
        word->setTextVerticalAlignment(TextVAlignment::Center);
        word->setPosition(Vec2(size.width / 2, size.height / 2));
        plate->addChild(word);
    }
    host->addChild(plate, kNoticeZ);
    // Cascading lets the word fade with its plate; without it the word could stay opaque while the
    // plate is at 0.
    plate->setCascadeOpacityEnabled(true);
    plate->setOpacity(0);
    plate->runAction(Sequence::create(FadeIn::create(0.15f), DelayTime::create(kNoticeSeconds), FadeOut::create(0.4f),
                                      RemoveSelf::create()));
}

StarsView* StarsView::create() { return createAutoreleased<StarsView>(); }

bool StarsView::init() {
    if (!Layer::init()) return false;
    setName("StarsView");
    m_offset = 0.f;
    // The config holds a star id counted from 1, the carousel an index counted from 0.
    m_current = GameConfig::getInstance()->getCurStarSid() - 1;
    m_zoom = 1.0;
    m_count = XMLData::getInstance()->getStarAllNum();
    // std::clamp needs its low bound not above its high one, so an empty table, which would give 0
    // and -1, takes the other branch.
    if (m_count > 0) m_current = std::clamp(m_current, 0, m_count - 1);
    else m_current = 0;
    m_pinched = m_began = false;
    m_acceptEnds = true;
    setContentSize(Director::getInstance()->getWinSize());
    // The places must be filled before initAllItem reads them. updateAllItemPos then runs last and
    // moves the items from their table order to places relative to m_current.
    for (int i = 0; i < 7; ++i) m_places[i] = {starScale[i], starOpacity[i], starPos[i].x, starPos[i].y};
    initAllItem();
    updateAllItemPos();
    return true;
}

// The saved value is held encoded and has to be decoded before any comparison. Indices below the
// result are open: with 3, indices 0 to 2 (stars 1 to 3) can be entered.
int StarsView::maxStar() const { return decodeAmount(GameConfig::getInstance()->getSaveMaxStageStar()); }

// Maps an item to its place relative to the centred star. With seven stars and index 2 centred,
// index 2 gets 7 % 7 = 0, index 3 gets 8 % 7 = 1 and index 1 gets 6. The second modulo keeps a
// negative remainder in range.
int StarsView::placeOf(int index) const { return ((index + m_count - m_current) % 7 + 7) % 7; }

StarItem* StarsView::getItem(int index) const {
    auto it = m_items.find(index);
    return it == m_items.end() ? nullptr : it->second;
}

void StarsView::initAllItem() {
    const int highest = maxStar();
    for (int c = 0; c < m_count; ++c) {
        StarItem* item = StarItem::create(c + 1);
        // A star whose item cannot be built leaves a gap in m_items, which is why getItem can
        // return null.
        if (!item) continue;
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        const StarPlace& place = m_places[std::min(c, 6)];
        item->setState(place.scale, static_cast<int>(place.opacity), Vec2(place.x, place.y));
        item->updateState();
        addChild(item);
        m_items[c] = item;
        item->setLockLayerVisible(c >= highest);
    }
}

void StarsView::onEnter() {
    Layer::onEnter();
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t) { onTouchesMoved(t); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
    // A cancelled touch takes the release path, so an interrupted drag also snaps to a star.
    listener->onTouchesCancelled = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void StarsView::onExit() {
    Layer::onExit();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

void StarsView::updateAllItemPos() {
    for (auto& [i, item] : m_items) {
        const int j = placeOf(i);
        const StarPlace& base = m_places[j];
        StarPlace value = base;
        // A positive offset moves each item towards the place before its own. At 0.5 the next
        // star, on place 1, has scale 0.5 + (1.0 - 0.5) * 0.5 = 0.75, halfway to the centre.
        if (m_offset > 0) {
            const StarPlace& n = m_places[j == 0 ? 6 : j - 1];
            value = {base.scale + (n.scale - base.scale) * m_offset, base.opacity + (n.opacity - base.opacity) * m_offset,
                     base.x + (n.x - base.x) * m_offset, base.y + (n.y - base.y) * m_offset};
        } else {
            // Here the offset is zero or negative, so the subtraction adds a share of the
            // following place: at -0.5 the previous star, on place 6 with scale 0.4, grows to 0.7.
            const StarPlace& n = m_places[(j + 1) % 7];
            value = {base.scale - (n.scale - base.scale) * m_offset, base.opacity - (n.opacity - base.opacity) * m_offset,
                     base.x - (n.x - base.x) * m_offset, base.y - (n.y - base.y) * m_offset};
        }
        item->setState(static_cast<float>(value.scale * m_zoom), static_cast<int>(value.opacity), Vec2(value.x, value.y));
        item->updateState();
        item->setLocalZOrder(i == m_current ? 3 : 0);
    }
}

void StarsView::updateAllItemPosByAction() {
    for (auto& [i, item] : m_items) {
        const StarPlace& place = m_places[placeOf(i)];
        // Only the target is stored; calling updateState here would jump to it before the actions
        // could animate.
        item->setState(static_cast<float>(place.scale * m_zoom), static_cast<int>(place.opacity), Vec2(place.x, place.y));
        const float opacity = place.opacity;
        item->runAction(MoveTo::create(0.3f, Vec2(place.x, place.y)));
        item->runAction(ScaleTo::create(0.3f, static_cast<float>(place.scale * m_zoom)));
        // The callback sets the final opacity on the item's individual pictures, which the fade on
        // the item itself does not address.
        item->runAction(Sequence::create(FadeTo::create(0.3f, static_cast<uint8_t>(opacity)),
                                         CallFunc::create([item, opacity] { item->setItemOpacity(opacity); })));
        item->setLocalZOrder(i == m_current ? 3 : 0);
    }
    // This timer outlasts the 0.3 s moves, then clears the offset that a release inside the snap
    // range leaves, and the finger distance, so the next pinch starts from its own length.
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this] {
                                   m_offset = 0.f;
                                   m_distance = 0.0;
                                   m_pinched = false;
                               })));
    log("updateAllItemPosByAction  _mscale = %0.2f", m_zoom);
}

// Keeps the star while the offset lies within low and high, bounds included; beyond them it steps
// one star in the direction of the offset and resets the offset. A drag passes -1 and 1, a full
// place, and a release passes -0.15 and 0.15, so a short pull is enough to change star.
void StarsView::changeCurId(float low, float high) {
    if (m_count <= 0) return;
    if (m_offset >= low && m_offset <= high) return;
    if (m_offset < 0 && m_current > 0)
        m_current -= 1;
    else if (m_offset > 0 && m_current < m_count)
        m_current += 1;
    m_current = m_current % m_count;
    m_offset = 0.f;
}

Rect StarsView::getCurrentItemRect() const {
    StarItem* item = getItem(m_current);
    if (!item) return Rect();
    const Rect box = item->getBoundingBox();
    // The tap area is the middle 80 percent of the item. A box 300 wide at x 360 gives 240, from
    // 240 to 480. Centring on the position relies on the 0.5 anchor set in initAllItem.
    const int w = static_cast<int>(box.size.width * 0.8f);
    const int h = static_cast<int>(box.size.height * 0.8f);
    const Vec2 p = item->getPosition();
    return Rect(p.x - w / 2, p.y - h / 2, static_cast<float>(w), static_cast<float>(h));
}

void StarsView::onTouchesBegan(const std::vector<Touch*>& touches) {
    m_began = true;
    log("onTouchesBegan  touch.size() = %d", static_cast<int>(touches.size()));
    if (touches.size() >= 2) {
        m_distance = touches[0]->getLocation().distance(touches[1]->getLocation());
        log("onTouchesBegan  _distance = %d", static_cast<int>(m_distance));
    }
}

void StarsView::onTouchesMoved(const std::vector<Touch*>& touches) {
    log("onTouchesMoved  touch.size() = %d", static_cast<int>(touches.size()));
    if (touches.size() >= 2) {
        const double len = touches[0]->getLocation().distance(touches[1]->getLocation());
        // Fingers that land one after the other give no starting distance in onTouchesBegan, so
        // the first move supplies it and leaves the zoom unchanged.
        if (m_distance == 0.0) m_distance = len;
        // A fifth of the relative change is added: from 200 to 220 the ratio is 1.1 and the zoom
        // grows by 0.02. The check avoids dividing by zero when both fingers share a point.
        if (m_distance > 0.0) m_zoom += (len / m_distance - 1.0) * 0.2;
        m_distance = len;
        m_zoom = std::clamp(m_zoom, static_cast<double>(0.8f), static_cast<double>(1.2f));
        if (StarItem* item = getItem(m_current)) item->setScale(static_cast<float>(m_zoom));
        log("onTouchesMoved  len = %d; _distance = %d; _mscale = %0.2f", static_cast<int>(len),
            static_cast<int>(m_distance), m_zoom);
        // Keeps the release after a pinch from counting as a tap.
        m_pinched = true;
        return;
    }
    if (touches.size() != 1) return;
    const float dy = touches[0]->getDelta().y;
    const float height = getContentSize().height;
    if (height <= 0) return;
    const float b = 0.5f * dy / (0.7f * height);
    // A trial step for the end test below. A move that passes it adds 2b more, so the full shift
    // is 3b: with a height of 1280, a drag of 89.6 gives b = 0.05 and a shift of 0.15 of a place.
    // Dragging up (positive dy) goes to the previous star.
    m_offset -= b;
    const bool atEnd = (m_current == 0 && dy > 0) || (m_current == m_count - 1 && dy < 0);
    const bool reached = m_offset < 0 ? m_offset <= -0.1f : m_offset >= 0.1f;
    if (atEnd && reached) {
        // the ends give way by a tenth of a place at most
        m_offset += b;
        return;
    }
    m_offset -= 2 * b;
    changeCurId(-1, 1);
    updateAllItemPos();
    m_pinched = false;
}

void StarsView::onTouchesEnded(const std::vector<Touch*>& touches) {
    if (!m_acceptEnds || touches.empty()) return;
    const Vec2 p = touches[0]->getLocation();
    if (!m_pinched && getCurrentItemRect().containsPoint(p)) {
        if (m_current < maxStar() && m_began && m_offset > -0.05f && m_offset < 0.05f) {
            const int star = m_current + 1;
            GameConfig::getInstance()->setCurStarSid(star);
            GameMusicTools::getInstance()->playSoundEffect(kClickSound, 0, false, 0.1f);
            // Cleared so that another release cannot enter the star again until a new touch
            // begins.
            m_began = false;
            if (auto* hub = dynamic_cast<GameMainScene*>(getParent())) hub->itemCallBack(star);
            return;
        }
        // a star still shut says why (the placeholders of the stars to come
        // have their own title)
        if (m_offset > -0.1f && m_offset < 0.1f && m_current >= maxStar() && m_current + 1 <= kRealStars)
            showLockedNotice(m_current + 1);
        // Indices 0 to 4 wobble. Releases are ignored for the 1.9 s this takes, and the sequence's
        // last callback accepts them again, so stopping the item's actions midway would leave the
        // carousel deaf to releases.
        if (m_offset > -0.1f && m_offset < 0.1f && m_current <= 4) {
            m_acceptEnds = false;
            StarItem* item = getItem(m_current);
            if (item) {
                const float z = static_cast<float>(m_zoom);
                // The pairs are x and y scales: height and width stretch in turn by 5, 4 and 3
                // percent, and the last step restores the even zoom.
                item->runAction(Sequence::create(
                    ScaleTo::create(0.1f, z, 1.05f * z), ScaleTo::create(0.1f, 1.05f * z, z),
                    ScaleTo::create(0.3f, z, 1.04f * z), ScaleTo::create(0.3f, 1.04f * z, z),
                    ScaleTo::create(0.4f, z, 1.03f * z), ScaleTo::create(0.4f, 1.03f * z, z), ScaleTo::create(0.3f, z),
                    CallFunc::create([this] { m_acceptEnds = true; })));
            } else {
                m_acceptEnds = true;
            }
            log("onTouchesEnded  _mscale = %0.2f", m_zoom);
        }
    }
    m_pinched = false;
    changeCurId(-0.15f, 0.15f);
    updateAllItemPosByAction();
    m_began = false;
}
