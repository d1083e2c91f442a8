/*
 * Builds one planet of the star selector from layered pictures and lets the selector place, fade
 * and lock it. init stacks the parts by z-order: the glow at -1, the turning star at 1, the
 * satellite and the lock at 2. The star picture is loaded first because its size becomes the
 * item's size and centres the other parts; init fails without it. setState only stores a target
 * scale, opacity and position, and updateState applies them, so StarsView can also store a target
 * and animate towards it.
 */
#include "screens/starmap/StarItem.h"

#include "data/XMLData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"

using namespace engine;

namespace {
const char* const kFolder = "res/GameMainScene/";
const Color3B kLockedTint(100, 100, 100);
}  // namespace

std::string StarItem::pictureOf(const std::string& name) {
    // A dot anywhere in the name counts as an extension, so "a.jpg" stays as it is and "a" becomes
    // "a.png".
    if (name.find('.') != std::string::npos) return name;
    return name + ".png";
}

StarItem* StarItem::create(int sid) { return createAutoreleased<StarItem>(sid); }

bool StarItem::init(int sid) {
    if (!ui::Layout::init()) return false;
    m_sid = sid;
    setName("StarItem_" + std::to_string(sid));
    StarData* data = XMLData::getInstance()->getStarData(sid);
    const std::string style = data ? data->getStyle() : std::string();
    if (!data) log("StarItem: no star %d in the star table", sid);

    // An id missing from the table and an empty style both fall back to star_lock, so an unknown
    // id still gives an item if that picture loads.
    m_starImage = ui::ImageView::create(kFolder + pictureOf(style.empty() ? "star_lock" : style));
    if (!m_starImage) return false;
    m_size = m_starImage->getContentSize();
    setContentSize(m_size);
    // the picture turns about its own centre (the table's anchors place the
    // stars on a map, they are not pivots)
    m_starImage->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_starImage->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(m_starImage, 1);
    // 720 degrees in 180 seconds is one turn every 90 seconds.
    m_starImage->runAction(RepeatForever::create(RotateBy::create(180.f, 720.f)));

    addEffect();

    m_background = Sprite::create(std::string(kFolder) + "star_bg.png");
    if (m_background) {
        m_background->setPosition(m_size.width / 2, m_size.height / 2);
        addChild(m_background, -1);
    }
    const std::string satellite = data ? data->getSatelliteName() : std::string();
    if (!satellite.empty()) {
        m_satellite = ui::ImageView::create(kFolder + pictureOf(satellite));
        if (m_satellite) {
            // This is where the back curve ends, so the first lap joins the following ones without
            // a jump.
            m_satellite->setPosition(Vec2(-50.f, m_size.height / 2));
            addChild(m_satellite, 2);
            runStatelliteAction();
        }
    }
    m_lock = ui::ImageView::create("res/lock.png");
    if (m_lock) {
        m_lock->setPosition(Vec2(m_size.width / 2, m_size.height / 2));
        m_lock->setVisible(false);
        addChild(m_lock, 2);
    }
    // Each part that loads goes into m_effects, which is how later tint and opacity calls reach
    // it; one that fails to load is left out and the others still turn.
    if (sid > 6) {
        const Vec2 centre(m_size.width / 2, m_size.height / 2);
        struct Part {
            const char* file;
            Vec2 anchor;
        };
        const Part parts[] = {{"hand.png", {0.5f, 0.5f}}, {"circle_L.png", {0.5f, 0.485f}}, {"circle_s.png", {0.5f, 0.5f}}};
        for (int i = 0; i < 3; ++i) {
            ui::ImageView* part = ui::ImageView::create(std::string(kFolder) + parts[i].file);
            if (!part) continue;
            part->setAnchorPoint(parts[i].anchor);
            part->setPosition(centre);
            part->setColor(kLockedTint);
            addChild(part, 1);
            m_effects.push_back(part);
            if (i == 0) part->runAction(RepeatForever::create(RotateBy::create(40.f, 360.f)));
            if (i == 1) part->runAction(RepeatForever::create(RotateBy::create(16.f, 360.f)));
            if (i == 2)
                part->runAction(
                    RepeatForever::create(Sequence::create(RotateBy::create(8.f, 360.f), RotateBy::create(8.f, -360.f))));
        }
        m_starImage->setColor(kLockedTint);
        if (m_satellite) m_satellite->setVisible(false);
        if (m_background) m_background->setVisible(false);
    }
    return true;
}

void StarItem::runStatelliteAction() {
    if (!m_satellite) return;
    const float w = m_size.width, h = m_size.height;
    BezierConfig front;
    front.controlPoint1 = Vec2(10.f, h / 2 - 100.f);
    front.controlPoint2 = Vec2(w - 10.f, h / 2 - 100.f);
    front.endPosition = Vec2(w + 50.f, h / 2);
    BezierConfig back;
    back.controlPoint1 = Vec2(w - 10.f, h / 2 + 100.f);
    back.controlPoint2 = Vec2(10.f, h / 2 + 100.f);
    back.endPosition = Vec2(-50.f, h / 2);
    ui::ImageView* satellite = m_satellite;
    // The z-order changes at the two ends of the path, where the satellite is beside the planet:
    // -1 puts it behind the star picture for the upper arc, 2 brings it back in front.
    m_satellite->runAction(RepeatForever::create(Sequence::create(
        BezierTo::create(16.f, front), CallFunc::create([satellite] { satellite->setLocalZOrder(-1); }),
        BezierTo::create(16.f, back), CallFunc::create([satellite] { satellite->setLocalZOrder(2); }))));
    // The scale cycle lasts 8 + 16 + 8 = 32 seconds, the same as the two 16-second curves. It
    // peaks at 1 halfway along the front arc and reaches 0 halfway along the back one; change both
    // durations together or depth and path drift apart.
    m_satellite->setScale(0.5f);
    m_satellite->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(8.f, 1.f), ScaleTo::create(16.f, 0.f), ScaleTo::create(8.f, 0.5f))));
}

void StarItem::addEffect() {
    // the planets' own pictures carry their surfaces; a soft rim light turns
    // with them
}

void StarItem::setLockLayerVisible(bool locked) {
    // Ids from 7 up never show the lock picture; init has already tinted them as placeholders.
    if (m_lock) m_lock->setVisible(locked && m_sid < 7);
    if (!locked) return;
    m_starImage->setColor(kLockedTint);
    if (m_satellite) m_satellite->setColor(kLockedTint);
    for (Node* effect : m_effects) effect->setColor(kLockedTint);
}

bool StarItem::isLockShown() const { return m_lock && m_lock->isVisible(); }

void StarItem::setItemOpacity(float opacity) {
    // Clamped before the cast, because converting a float outside 0 to 255 to uint8_t is
    // undefined.
    const auto o = static_cast<uint8_t>(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity);
    m_starImage->setOpacity(o);
    if (m_background) m_background->setOpacity(o);
    if (m_satellite) m_satellite->setOpacity(o);
    if (m_lock) m_lock->setOpacity(o);
    for (Node* effect : m_effects) effect->setOpacity(o);
}

void StarItem::setState(float scale, int opacity, const Vec2& position) {
    m_stateScale = scale;
    m_stateOpacity = static_cast<float>(opacity);
    m_statePosition = position;
}

void StarItem::updateState() {
    setScale(m_stateScale);
    setItemOpacity(m_stateOpacity);
    setPosition(m_statePosition);
}
