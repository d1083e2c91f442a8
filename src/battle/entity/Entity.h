// The base of every battle object: a node that carries its kind, attack and
// defence rectangles with their rotation, movement, hit points with an
// optional health bar, and the attack test the battle runs between lists.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/entity/ObjType.h"
#include "battle/entity/ObjectLifeDelegate.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
namespace ui {
class LoadingBar;
}
}  // namespace engine

class Entity : public engine::Node, public ObjectLifeDelegate {
public:
    // hit points := hp, max blood := hp; with show, makes the health bar (once)
    // at barPos, hidden until the first freshBlood.
    virtual void initBlood(int hp, bool show, engine::Vec2 barPos);
    // The act rect against the target's def rect, both rotated. On a hit calls
    // target->defense(this), then this->attacking(target), and returns true.
    virtual bool attack(Entity* target);
    // Ends this life: stops actions and timers, hides, stops attack tests and
    // leaves the scene through the battle's removal list when a battle runs.
    virtual void toDestory();
    // The same, leaving the scene at once.
    virtual void destoryNow();
    void onBorn() override {}
    void onDead() override {}
    // Begins the behaviour once the entity is placed in the battle.
    virtual void start() = 0;
    // This entity was hit by the attacker.
    virtual void defense(Entity* attacker) = 0;
    // This entity hit the target.
    virtual void attacking(Entity* target) = 0;
    // Damage from an attacker; a damage below 1 means the attacker's att num.
    virtual int attackedBy(Entity* from, int damage);
    // Damage (negative heals, never above max blood); no lower clamp.
    virtual void attackedBy(int damage);
    virtual void checkBoundry() {}
    // Whether the attacker's hit reaches this entity: by default only while
    // its attack tests are on. A kind that lets one attacker through while
    // its tests are off (a faded monster and the electromagnetic bullet)
    // says so here and in canBeHitWhileInactive.
    virtual bool isHittableBy(const Entity* attacker) const { return getisActiveCol(); }
    // Whether some attacker may still hit it while its attack tests are off
    // (the battle then keeps it among the defenders it tests).
    virtual bool canBeHitWhileInactive() const { return false; }

    virtual ObjType getMyType() const { return m_myType; }
    virtual void setMyType(ObjType type) { m_myType = type; }
    virtual engine::Rect getActRect() const { return m_actRect; }
    virtual void setActRect(const engine::Rect& rect) { m_actRect = rect; }
    virtual engine::Rect getDefRect() const { return m_defRect; }
    virtual void setDefRect(const engine::Rect& rect) { m_defRect = rect; }
    virtual float getDefAngle() const { return m_defAngle; }
    virtual void setDefAngle(float degrees) { m_defAngle = degrees; }
    virtual float getActAngle() const { return m_actAngle; }
    virtual void setActAngle(float degrees) { m_actAngle = degrees; }
    virtual engine::Vec2 getSpeed() const { return m_speed; }
    virtual void setSpeed(const engine::Vec2& speed) { m_speed = speed; }
    virtual engine::Vec2 getAccelerate() const { return m_accelerate; }
    virtual void setAccelerate(const engine::Vec2& accelerate) { m_accelerate = accelerate; }
    virtual engine::Vec2 getCurrentAccSpeed() const { return m_currentAccSpeed; }
    virtual void setCurrentAccSpeed(const engine::Vec2& speed) { m_currentAccSpeed = speed; }
    virtual engine::Vec2 getCurrentSpeed() const { return m_currentSpeed; }
    virtual void setCurrentSpeed(const engine::Vec2& speed) { m_currentSpeed = speed; }
    virtual bool getisActiveCol() const { return m_isActiveCol; }
    virtual void setisActiveCol(bool active) { m_isActiveCol = active; }
    virtual int getAttNum() const { return m_attNum; }
    virtual void setAttNum(int value) { m_attNum = value; }
    virtual float getShotInterval() const { return m_shotInterval; }
    virtual void setShotInterval(float seconds) { m_shotInterval = seconds; }
    virtual int getLevel() const { return m_level; }
    virtual void setLevel(int level) { m_level = level; }
    virtual bool getisBloodShow() const { return m_isBloodShow; }
    virtual void setisBloodShow(bool show) { m_isBloodShow = show; }
    virtual bool getisBloodShowing() const { return m_isBloodShowing; }
    virtual void setisBloodShowing(bool showing) { m_isBloodShowing = showing; }
    virtual std::string getsName() const { return m_sName; }
    virtual void setsName(const std::string& name) { m_sName = name; }
    virtual int getiHP() const { return m_iHP; }
    virtual void setiHP(int hp) { m_iHP = hp; }
    virtual float getMaxBlood() const { return m_maxBlood; }
    virtual void setMaxBlood(float value) { m_maxBlood = value; }

    // hit points := hp; shows the health bar on first use and sets its percent.
    void freshBlood(int hp);
    // One step of movement: acceleration into the accumulated speed, then the
    // position by (accumulated + constant speed) x dt.
    void updatePos(float dt);

    // Degrees of a velocity, 0 straight up, growing clockwise.
    static float speedToAngle(const engine::Vec2& v);
    // p rotated about c by degrees counter-clockwise (double precision).
    static engine::Vec2 rotateAngle(const engine::Vec2& c, const engine::Vec2& p, float degrees);

    // Observers are told onDead by the kinds that announce their death; the
    // set keeps each observer once, in the order added, and skips observers
    // that have died or ended their life since.
    void addLifeObserver(ObjectLifeDelegate* observer);
    void remvoeLifeObserver(ObjectLifeDelegate* observer);
    size_t getLifeObserverCount() const { return m_lifeObservers.size(); }
    // Whether a live observer is an entity of that type (a monster already
    // carrying a bubble).
    bool hasLifeObserverOfType(ObjType type) const;

    // The entity's position in world space (its origin in the parent's space,
    // converted); the rectangles are relative to it.
    engine::Vec2 getWorldPosition() const;

    // An axis-aligned box in world space; the bounds below give a shape that
    // is not finite the whole plane.
    struct WorldBox {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        // Whether the boxes share a point.
        bool meets(const WorldBox& o) const {
            return !(minX > o.maxX || maxX < o.minX || minY > o.maxY || maxY < o.minY);
        }
    };
    // The world box this entity's attack can reach when it stands at worldPos
    // (its world position): the act rect turned by the act angle about its
    // centre and about its bottom centre (a beam's root), slightly widened.
    // False when the attack can hit nothing (attack tests off, empty act rect).
    // The battle calls attack only for pairs where this box meets the
    // target's defense box, so an attack that reaches further must widen it.
    virtual bool getAttackBounds(const engine::Vec2& worldPos, WorldBox& box) const;
    // The world box of the def rect turned by the def angle about its centre,
    // slightly widened; false when the entity cannot be hit (attack tests
    // off, empty def rect).
    bool getDefenseBounds(const engine::Vec2& worldPos, WorldBox& box) const;

    engine::ui::LoadingBar* getHealthBar() const;
    engine::Sprite* getHealthBarBackground() const;
    const std::string& getHealthBarImage() const { return m_healthBarImage; }
    void setHealthBarImage(const std::string& image) { m_healthBarImage = image; }

    // Nothing of an entity's own is drawn; its children show it.
    void draw(engine::Renderer* renderer, const engine::AffineTransform& transform) override {}

protected:
    Entity();
    ~Entity() override;

    // Tells every live observer onDead and empties the set. The set is
    // emptied first, so observers may add or remove observers meanwhile.
    void notifyLifeObserversDead();
    // The common part of both ends of life; cleanup says how to leave the parent.
    void endLife();
    float bloodPercent() const;

private:
    ObjType m_myType = ObjType::None;
    engine::Rect m_actRect;
    engine::Rect m_defRect;
    float m_defAngle = 0;
    float m_actAngle = 0;
    engine::Vec2 m_speed;
    engine::Vec2 m_accelerate;
    engine::Vec2 m_currentAccSpeed;
    engine::Vec2 m_currentSpeed;
    bool m_isActiveCol = false;
    int m_attNum = 0;
    float m_shotInterval = 0;
    int m_level = 0;
    bool m_isBloodShow = false;
    bool m_isBloodShowing = false;
    std::string m_sName;
    int m_iHP = 1;
    float m_maxBlood = 0;
    engine::RefPtr<engine::ui::LoadingBar> m_healthBar;
    engine::RefPtr<engine::Sprite> m_healthBarBg;
    std::string m_healthBarImage = "hpBar.png";
    std::vector<std::pair<ObjectLifeDelegate*, std::weak_ptr<const void>>> m_lifeObservers;
};
