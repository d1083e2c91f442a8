/*
 * Draws one weapon slot and times its reload. init builds the frame and icon and reads the
 * magazine size and reload time, adoptMarks then swaps the layout's marks for the slot's own, and
 * showMarks paints them from a bullet count. A reload feeds showMarks a rising, fractional count
 * from reloadUpdate until the time is up, then stops itself and calls back.
 */
#include "battle/role/CandidateNode.h"

#include <cmath>

#include "app/EffectSprite.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {
const char* const kReloadKey = "reloadUpdate";

// Looks for a loaded atlas frame first and otherwise takes the name as an image file.
Sprite* spriteOfFrame(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return Sprite::createWithSpriteFrame(frame);
    return Sprite::create(name);
}
}  // namespace

CandidateNode* CandidateNode::create(int sid) { return createAutoreleased<CandidateNode>(sid); }

bool CandidateNode::init(int sid) {
    if (!Node::init()) return false;
    m_nodeSid = sid;
    if (Sprite* frame = spriteOfFrame("gunsicon.png")) addChild(frame, 1);
    if (sid < 0) return true;
    WeaponData* weapon = GameConfig::getInstance()->getWeaponDataBySid(sid);
    if (!weapon) {
        log("CandidateNode: no weapon %d; the slot stays empty", sid);
        // With -1 the ring treats the slot as empty: lookups pass it over and turns onto it are
        // refused.
        m_nodeSid = -1;
        return true;
    }
    if (EffectSprite* icon = EffectSprite::create("game/weapon/" + weapon->getIconStyle())) {
        icon->setFlippedX(true);
        icon->setRotation(45.f);
        addChild(icon, 3);
    }
    m_maxBullet = weapon->getBulletNum();
    m_rloadTime = weapon->getReloadTime();
    return true;
}

void CandidateNode::adoptMarks(const std::map<int, Sprite*>& marks) {
    for (auto& [index, mark] : marks) {
        if (!mark) continue;
        const Vec2 world = mark->getParent() ? mark->getParent()->convertToWorldSpace(mark->getPosition())
                                             : mark->getPosition();
        Sprite* picture = mark->getSpriteFrame() ? Sprite::createWithSpriteFrame(mark->getSpriteFrame())
                                                 : Sprite::createWithTexture(mark->getTexture());
        // An empty sprite stands in when the mark has no usable picture, so the mark still counts
        // in showMarks.
        if (!picture) picture = Sprite::create();
        ProgressTimer* progress = ProgressTimer::create(picture);
        if (!progress) continue;
        progress->setType(ProgressTimer::Type::Radial);
        progress->setPercentage(100.f);
        progress->setPosition(convertToNodeSpace(world));
        progress->setVisible(false);
        // the layout's own mark stays hidden so a rebuilt ring can adopt it again
        mark->setVisible(false);
        // Adopting the same number again replaces the earlier mark instead of leaving two on top
        // of each other.
        if (auto old = m_marks.find(index); old != m_marks.end()) old->second->removeFromParent();
        addChild(progress, 2);
        m_marks[index] = progress;
    }
}

// With 30 bullets and 4 marks, 15 left gives 2, so marks 3 and 4 show; 1 left rounds up to 1, so
// marks 2 to 4 show. With no magazine size, full stays at the mark count.
void CandidateNode::showMarks(double bullets) {
    const int count = static_cast<int>(m_marks.size());
    int full = count;
    if (m_maxBullet > 0) {
        // a whisker below the exact value keeps 0.1 * 30 from rounding up to 4
        full = static_cast<int>(std::ceil(bullets * count / double(m_maxBullet) - 1e-9));
    }
    for (auto& [index, mark] : m_marks) mark->setVisible(full < index);
}

// During a reload this lasts until the next reloadUpdate, which repaints the marks from the
// elapsed time.
void CandidateNode::updateBullet(int bullets) { showMarks(bullets); }

int CandidateNode::getVisibleMarkCount() const {
    int n = 0;
    for (const auto& [index, mark] : m_marks) n += mark->isVisible() ? 1 : 0;
    return n;
}

// The count only decides whether the magazine is full; the refill is drawn from 0 whatever was
// left. An empty slot has a maximum of 0, so 0 bullets already count as full and no reload starts.
void CandidateNode::reloadBullet(int bullets) {
    if (bullets >= m_maxBullet) {
        stopReload();
        showMarks(bullets);
        return;
    }
    if (m_reloading) return;
    m_reloading = true;
    m_remainTime = m_rloadTime;
    showMarks(0);
    // Without a reload time the refill completes at once, and the callback runs inside this call.
    if (m_remainTime <= 0.f) {
        reloadUpdate(0.f);
        return;
    }
    schedule([this](float dt) { reloadUpdate(dt); }, 0.f, kReloadKey);
}

void CandidateNode::stopReload() {
    m_reloading = false;
    m_remainTime = 0.f;
    unschedule(kReloadKey);
}

void CandidateNode::reloadUpdate(float dt) {
    m_remainTime = std::max(0.f, m_remainTime - dt);
    // Half a second into a 2 s reload this is 0.25, so a magazine of 30 is drawn as 7.5 bullets.
    const double done = m_rloadTime > 0.f ? double(m_rloadTime - m_remainTime) / double(m_rloadTime) : 1.0;
    showMarks(double(m_maxBullet) * done);
    if (m_remainTime > 0.f) return;
    // Stopping first lets the callback see an idle slot and start a new reload.
    stopReload();
    // the callback may rebuild the ring; keep this slot alive through it
    RefPtr<CandidateNode> self(this);
    if (m_reloadCallback) {
        // The copy keeps the function alive if the callback replaces m_reloadCallback while it
        // runs.
        ReloadCallback callback = m_reloadCallback;
        callback(m_nodeSid, m_maxBullet);
    }
}
