/*
 * Takes a dropped bonus through its life: init resets it for its next use, start queues the pop,
 * wait, glint and flight, and a per-frame update counts down the stay once it has arrived. Contact
 * with the cat or the end of the stay destroys it. m_alive is true from start until one of these
 * happens, which lets onExit tell a finished bonus from one taken off the field early. Crediting
 * is separate: grant pays out, guarded by its own flag.
 */
#include "battle/bonus/BonusEntity.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AnimatePacker3.h"
#include "battle/BattleWorld.h"
#include "data/DBHelper.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/actions/EaseActions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "services/GamePacks.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "bonusUpdate";

// Without a running battle the place falls back to star 0, level 0.
TollgatePosition battlePlace() {
    BattleWorld* world = BattleWorld::current();
    return world ? TollgatePosition(world->getStarID(), world->getTollgateIndex()) : TollgatePosition(0, 0);
}
}  // namespace

BonusEntity* BonusEntity::create(const BonusInfo& info) { return createAutoreleased<BonusEntity>(info); }

std::string BonusEntity::pictureOf(GameItem type) {
    char path[48];
    std::snprintf(path, sizeof path, "game/bonus/bonus_%d.png", type);
    return path;
}

// Works on a used bonus too: the old picture and health bar nodes go first, and the flags and
// offsets of the last life are cleared. On failure m_sprite stays null, which start checks.
bool BonusEntity::init(const BonusInfo& info) {
    if (m_sprite) {
        m_sprite->removeFromParent();
        m_sprite = nullptr;
    }
    if (Node* bar = getHealthBar()) bar->removeFromParent();
    if (Node* bg = getHealthBarBackground()) bg->removeFromParent();
    if (!Entity::init()) return false;
    setMyType(ObjType::Bonus);
    setVisible(true);
    setScale(1.f);
    setBonusType(info.type);
    setBonusNum(info.num);
    setTargetPos(info.targetPos);
    m_moveDelayTime = 0;
    m_ocurDiffPos = Vec2();
    m_granted = false;
    m_alive = false;
    const std::string picture = pictureOf(info.type);
    if (!FileUtils::getInstance()->isFileExist(picture)) {
        log("BonusEntity: no picture \"%s\" for item %d; nothing dropped", picture.c_str(), info.type);
        return false;
    }
    m_sprite = Sprite::create(picture);
    if (!m_sprite) return false;
    m_sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChild(m_sprite, 1);
    m_stayTimer = kStaySeconds;
    return true;
}

void BonusEntity::start() {
    if (!m_sprite) {
        // a bonus without its picture is never shown
        log("BonusEntity: started without a picture; gone");
        toDestory();
        return;
    }
    m_alive = true;
    setisActiveCol(true);
    const Size size = m_sprite->getContentSize();
    setActRect(Rect(-size.width / 2, -size.height / 2, size.width, size.height));
    schedule([this](float dt) { bonusUpdate(dt); }, 0.f, kUpdateKey);
    setScale(0.f);
    // Taken before the pop, so the pop-out offset does not shift the first control point.
    const Vec2 from = getPosition();
    BezierConfig curve;
    curve.controlPoint1 = Vec2(from.x - 300.f, from.y + 300.f);
    // The second control point equals the end, so the curve swings up and to the left and then
    // heads straight in. From (500, 400) the first control point is (200, 700).
    curve.controlPoint2 = m_targetPos;
    curve.endPosition = m_targetPos;
    // Without a move delay the flight ends after 0.2 + 0.8 + 1.0 = 2 s, and an uncollected bonus
    // goes about 1 s later. A negative delay counts as none.
    runAction(Sequence::create(
        Spawn::create(ScaleTo::create(kPopSeconds, 1.f), JumpBy::create(kPopSeconds, m_ocurDiffPos, 20.f, 1)),
        DelayTime::create(std::max(0.f, m_moveDelayTime)),
        Spawn::create(CallFunc::create([this] { startGlint(); }), DelayTime::create(kGlintSeconds)),
        EaseSineOut::create(BezierTo::create(kFlightSeconds, curve))));
}

void BonusEntity::startGlint() {
    // a missing glint leaves the still picture
    if (Animate* glint = AnimatePacker3::getInstance()->getAnimate(GamePacks::bonusGlint(m_bonusType).c_str()))
        if (m_sprite) m_sprite->runAction(RepeatForever::create(glint));
}

void BonusEntity::bonusUpdate(float dt) {
    // The stay timer stands still until the bonus is within 0.04 points of its target, so a long
    // move delay does not use it up.
    if (getPosition().distance(m_targetPos) >= kArrivedDistance) return;
    m_stayTimer -= dt;
    if (m_stayTimer <= 0) {
        m_alive = false;
        toDestory();
    }
}

void BonusEntity::attacking(Entity* target) {
    // the cat is what collects; a shield lets its drops through
    if (!target || target->getMyType() != ObjType::Role) return;
    // Cleared before toDestory so that onExit does not take this for an early removal.
    m_alive = false;
    toDestory();
}

// Handles only a bonus that is still alive: it stops colliding and is queued for removal in the
// world, if there is one.
void BonusEntity::onExit() {
    Entity::onExit();
    if (!m_alive) return;
    // taken off the field (the continue clears the effects): never to be collected
    m_alive = false;
    setisActiveCol(false);
    if (BattleWorld* world = BattleWorld::current()) world->addToRemovalList(this);
}

bool BonusEntity::isHeroPieceFound(GameItem type) {
    const std::vector<GameItem> found = DBHelper::getInstance()->queryHeroPiece(battlePlace());
    return std::find(found.begin(), found.end(), type) != found.end();
}

bool BonusEntity::grant() {
    if (m_granted) return false;
    // Set before the checks, so a call that gives nothing also uses up the one grant.
    m_granted = true;
    if (m_bonusType == 2 || m_bonusNum <= 0) return false;
    if (isHeroPiece(m_bonusType)) {
        const TollgatePosition place = battlePlace();
        DBHelper* db = DBHelper::getInstance();
        std::vector<GameItem> found = db->queryHeroPiece(place);
        // two drops of one piece may be in the air at once: the first to arrive counts
        if (std::find(found.begin(), found.end(), m_bonusType) != found.end()) return false;
        // The first piece of a level inserts its record; a later one rewrites it with the whole
        // list, so the pieces already found must be kept in it.
        if (found.empty()) {
            db->insertHeroPiece(place, m_bonusType);
        } else {
            found.push_back(m_bonusType);
            db->updateHeroPiece(place, found);
        }
    }
    GameConfig::getInstance()->addGameItem(m_bonusType, m_bonusNum);
    return true;
}
