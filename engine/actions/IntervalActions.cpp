/*
 * Applies a progress value t, normally running from 0 to 1, to one node's position, scale, angle,
 * opacity, colour or visibility. Settings are stored by init, startWithTarget samples what the
 * node has at that moment, and update(t) computes from settings and sample, so an action has to be
 * started before its updates mean anything. The additive moves also track their last written
 * position, while the absolute ones write straight towards a fixed end. Clones and reverses are
 * built from the settings and not from the sampled state, so they can be run later or on another
 * node.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Blends in float because to - from may be negative. Clamping comes before the cast, so 200 to 255
// at t = 1.1 gives 260.5 and stores 255 instead of wrapping. lround takes halves away from zero: 0
// to 255 at t = 0.5 is 127.5 and stores 128.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    // eases may overshoot: keep the channel in range
    float v = float(from) + (float(to) - float(from)) * t;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
}

// Limits the sum before narrowing it: 250 plus 20 stores 255, and 10 plus -30 stores 0.
uint8_t addByte(uint8_t from, float delta) {
    return static_cast<uint8_t>(std::lround(std::clamp(float(from) + delta, 0.f, 255.f)));
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Cubic Bezier for one axis, with a and d as the ends and b and c as the control values. The four
// weights add up to 1. With 0, 0, 10, 10 at t = 0.5 the last two terms give 3.75 + 1.25 = 5.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace

// --- DelayTime ----------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }
// Waiting is purely a matter of the duration, so progress has nothing to apply.
void DelayTime::update(float) {}
DelayTime* DelayTime::clone() const { return create(m_duration); }
// A wait is the same in both directions, so this equals clone.
DelayTime* DelayTime::reverse() const { return create(m_duration); }

// --- MoveBy / MoveTo ----------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal so that the first update sees no outside movement unless something moved
    // the node in between.
    m_startPosition = m_previousPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (!m_target) return;
    // whatever moved the node since our last step keeps its share
    Vec2 current = m_target->getPosition();
    // Shifts the base by whatever others added. With a start of 0 and a delta of 100, t = 0.5
    // writes 50; if other code then moves the node to 57, the base becomes 7 and t = 0.6 writes
    // 67.
    m_startPosition += current - m_previousPosition;
    Vec2 next = m_startPosition + m_delta * t;
    m_target->setPosition(next);
    // Has to match what was just written, or the next update would count this action's own step as
    // outside movement.
    m_previousPosition = next;
}

MoveBy* MoveBy::clone() const { return create(m_duration, m_delta); }
// Negates only the offset, so the reverse starts from wherever the node is then and not from the
// old end point.
MoveBy* MoveBy::reverse() const { return create(m_duration, -m_delta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    m_endPosition = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sampled once. Unlike MoveBy, later outside moves are not folded in and the next update
    // overwrites them.
    m_startPosition = target->getPosition();
}

// eases pass progress outside 0..1 on their way; only the very end snaps
void MoveTo::update(float t) {
    if (!m_target) return;
    // Writing the stored end at t = 1 avoids the rounding of the interpolation, so the node lands
    // exactly on it.
    m_target->setPosition(t == 1.f ? m_endPosition : m_startPosition.lerp(m_endPosition, t));
}

MoveTo* MoveTo::clone() const { return create(m_duration, m_endPosition); }
// The way back depends on a start position that is known only once the action runs, so callers
// have to handle null.
MoveTo* MoveTo::reverse() const { return nullptr; }

// --- ScaleTo / ScaleBy --------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The starting scale is read per run, so the same action can begin from a different scale each
    // time it is started.
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    // Each axis snaps to its own end value at t = 1; before that, or beyond it, the factors are
    // interpolated separately.
    m_target->setScaleX(t == 1.f ? m_endX : lerp(m_startX, m_endX, t));
    m_target->setScaleY(t == 1.f ? m_endY : lerp(m_startY, m_endY, t));
}

ScaleTo* ScaleTo::clone() const { return create(m_duration, m_endX, m_endY); }
ScaleTo* ScaleTo::reverse() const { return nullptr; }

ScaleBy* ScaleBy::create(float duration, float factor) { return createAutoreleased<ScaleBy>(duration, factor, factor); }
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    m_byX = factorX;
    m_byY = factorY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!m_target) return;
    // The end is the sampled scale times the factor: a start of 2 with factor 3 aims at 6 and
    // stands at 4 when t = 0.5.
    m_target->setScaleX(lerp(m_startX, m_startX * m_byX, t));
    m_target->setScaleY(lerp(m_startY, m_startY * m_byY, t));
}

ScaleBy* ScaleBy::clone() const { return create(m_duration, m_byX, m_byY); }

ScaleBy* ScaleBy::reverse() const {
    // Guards the divisions below. Scaling by 0 loses the original size, so one zero axis is enough
    // to refuse, and the caller gets null.
    if (m_byX == 0 || m_byY == 0) {
        log("ScaleBy: a factor of 0 has no reverse");
        return nullptr;
    }
    // Reciprocal factors undo the multiplication: 2 scaled by 3 is 6, and 6 scaled by 1/3 is 2
    // again.
    return create(m_duration, 1.f / m_byX, 1.f / m_byY);
}

// --- RotateTo / RotateBy ------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    m_endAngle = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startAngle = target->getRotation();
    // fmod drops whole turns but keeps the sign, leaving a value between -360 and 360 that the
    // next two lines fold into -180 to 180. From 350 to 10 the difference is -340, which becomes
    // +20, so the node turns 20 degrees forward.
    float diff = std::fmod(m_endAngle - m_startAngle, 360.f);
    // Exactly 180 or -180 is left alone, so a half turn keeps the direction of the original
    // difference.
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    m_diff = diff;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    // On the way the angle may leave the requested range, as 350 + 20 = 370 does; the last step
    // writes the given 10, which is the same orientation.
    m_target->setRotation(t == 1.f ? m_endAngle : m_startAngle + m_diff * t);
}

RotateTo* RotateTo::clone() const { return create(m_duration, m_endAngle); }
RotateTo* RotateTo::reverse() const { return nullptr; }

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    m_delta = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startAngle = target->getRotation();
}

void RotateBy::update(float t) {
    // No folding to the short way here: a delta of 720 really makes two full turns.
    if (m_target) m_target->setRotation(m_startAngle + m_delta * t);
}

RotateBy* RotateBy::clone() const { return create(m_duration, m_delta); }
RotateBy* RotateBy::reverse() const { return create(m_duration, -m_delta); }

// --- FadeTo / FadeIn / FadeOut ------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    m_toOpacity = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // FadeIn and FadeOut share this sample, so they begin at the node's current opacity and not at
    // a fixed 0 or 255.
    m_fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    // No special case for t = 1 is needed, since lerpByte rounds to a whole byte and yields the
    // end value there.
    if (m_target) m_target->setOpacity(lerpByte(m_fromOpacity, m_toOpacity, t));
}

FadeTo* FadeTo::clone() const { return create(m_duration, m_toOpacity); }
FadeTo* FadeTo::reverse() const { return nullptr; }

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration); }
FadeIn* FadeIn::clone() const { return create(m_duration); }
// Builds the opposite fade, not a return to the earlier opacity: a FadeIn that began at 100
// reverses to a fade down to 0.
FadeTo* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration); }
FadeOut* FadeOut::clone() const { return create(m_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(m_duration); }

// --- TintTo / TintBy ----------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) { return createAutoreleased<TintTo>(duration, color); }
TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, Color3B(r, g, b)); }

bool TintTo::init(float duration, const Color3B& color) {
    m_to = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    // The three channels are blended independently, each clamped by lerpByte.
    m_target->setColor(Color3B(lerpByte(m_from.r, m_to.r, t), lerpByte(m_from.g, m_to.g, t),
                               lerpByte(m_from.b, m_to.b, t)));
}

TintTo* TintTo::clone() const { return create(m_duration, m_to); }
TintTo* TintTo::reverse() const { return nullptr; }

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    m_dr = dr;
    m_dg = dg;
    m_db = db;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintBy::update(float t) {
    if (!m_target) return;
    // Each step adds to the sampled colour and not to the current one, so clamping in one step
    // does not build up into the next.
    m_target->setColor(Color3B(addByte(m_from.r, m_dr * t), addByte(m_from.g, m_dg * t), addByte(m_from.b, m_db * t)));
}

TintBy* TintBy::clone() const { return create(m_duration, m_dr, m_dg, m_db); }
TintBy* TintBy::reverse() const {
    // Negating an int16_t promotes it to int, hence the casts back.
    return create(m_duration, int16_t(-m_dr), int16_t(-m_dg), int16_t(-m_db));
}

// --- JumpBy / JumpTo ----------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    // A count below 1 would leave no hop to draw, so it is raised to 1 before being stored; clones
    // then pass on the corrected count.
    if (jumps < 1) {
        log("JumpBy: %d jumps; using 1", jumps);
        jumps = 1;
    }
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = m_previousPosition = target->getPosition();
}

Vec2 JumpBy::offsetAt(float t) const {
    // Returns the exact end offset, free of rounding in the hop term.
    if (t == 1.f) return m_delta;
    // The fractional part is the progress within the current hop: with 2 jumps, t = 0.625 gives
    // 1.25 and so 0.25 of the second hop.
    float hop = std::fmod(t * float(m_jumps), 1.f);
    // 4 * hop * (1 - hop) is a parabola that is 0 at both ends of a hop and 1 in its middle. With
    // a height of 40 and no vertical delta, hop 0.25 gives 30 and hop 0.5 gives 40. The climb or
    // fall of the whole move is added linearly.
    float y = m_height * 4.f * hop * (1.f - hop) + m_delta.y * t;
    return {m_delta.x * t, y};
}

void JumpBy::update(float t) {
    if (!m_target) return;
    Vec2 current = m_target->getPosition();
    // Same bookkeeping as MoveBy::update: outside movement since the last write shifts the base
    // before the new offset is applied.
    m_startPosition += current - m_previousPosition;
    Vec2 next = m_startPosition + offsetAt(t);
    m_target->setPosition(next);
    m_previousPosition = next;
}

JumpBy* JumpBy::clone() const { return create(m_duration, m_delta, m_height, m_jumps); }
// Only the travel is negated; the height keeps its sign, so the node still hops the same way on
// its way back.
JumpBy* JumpBy::reverse() const { return create(m_duration, -m_delta, m_height, m_jumps); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    m_endPosition = position;
    // The real delta needs the start position, so an empty one is passed until startWithTarget
    // fills it in. The jump count is still corrected by the base init.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    // Must run first, because it samples the m_startPosition that the delta is derived from.
    JumpBy::startWithTarget(target);
    m_delta = m_endPosition - m_startPosition;
}

void JumpTo::update(float t) {
    if (!m_target) return;
    // Bypasses the additive bookkeeping of JumpBy::update, so outside moves are overwritten and
    // the end is met exactly.
    m_target->setPosition(t == 1.f ? m_endPosition : m_startPosition + offsetAt(t));
}

// Hands on the absolute end and not m_delta, which belongs to this run's start position.
JumpTo* JumpTo::clone() const { return create(m_duration, m_endPosition, m_height, m_jumps); }
JumpTo* JumpTo::reverse() const { return nullptr; }

// --- BezierBy / BezierTo ------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    m_config = config;
    return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = m_previousPosition = target->getPosition();
}

Vec2 BezierBy::offsetAt(float t) const {
    // The end offset as given, without the rounding of the four curve terms.
    if (t == 1.f) return m_config.endPosition;
    // The curve starts at 0 on both axes because its points are offsets from the start position.
    return {bezierAt(0, m_config.controlPoint1.x, m_config.controlPoint2.x, m_config.endPosition.x, t),
            bezierAt(0, m_config.controlPoint1.y, m_config.controlPoint2.y, m_config.endPosition.y, t)};
}

void BezierBy::update(float t) {
    if (!m_target) return;
    Vec2 current = m_target->getPosition();
    // Outside movement carries the whole curve along with the node, as in MoveBy::update.
    m_startPosition += current - m_previousPosition;
    Vec2 next = m_startPosition + offsetAt(t);
    m_target->setPosition(next);
    m_previousPosition = next;
}

BezierBy* BezierBy::clone() const { return create(m_duration, m_config); }

BezierBy* BezierBy::reverse() const {
    // the same curve walked from its end, relative to that end
    BezierConfig r;
    // The points change places and are measured from the old end. For control points (20, 50) and
    // (80, 50) and the end (100, 0), the reverse has (-20, 50), (-80, 50) and (-100, 0).
    r.endPosition = -m_config.endPosition;
    r.controlPoint1 = m_config.controlPoint2 - m_config.endPosition;
    r.controlPoint2 = m_config.controlPoint1 - m_config.endPosition;
    return create(m_duration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    // Kept apart from m_config, which startWithTarget overwrites with relative points; a restart
    // from another place can thus be worked out afresh.
    m_absolute = config;
    return BezierBy::init(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
    // Goes first, since the subtractions below need the position it samples.
    BezierBy::startWithTarget(target);
    m_config.endPosition = m_absolute.endPosition - m_startPosition;
    m_config.controlPoint1 = m_absolute.controlPoint1 - m_startPosition;
    m_config.controlPoint2 = m_absolute.controlPoint2 - m_startPosition;
}

void BezierTo::update(float t) {
    if (!m_target) return;
    // Writes absolute positions, so unlike BezierBy it does not let other movement add up with its
    // own.
    m_target->setPosition(t == 1.f ? m_absolute.endPosition : m_startPosition + offsetAt(t));
}

// Copies the points as they were given; m_config may already be relative to this run's start.
BezierTo* BezierTo::clone() const { return create(m_duration, m_absolute); }
BezierTo* BezierTo::reverse() const { return nullptr; }

// --- Blink --------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) { return createAutoreleased<Blink>(duration, blinks); }

bool Blink::init(float duration, int blinks) {
    // Keeps m_blinks at 1 or more, which update relies on when it divides by it.
    if (blinks < 1) {
        log("Blink: %d blinks; using 1", blinks);
        blinks = 1;
    }
    m_blinks = blinks;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

// Restores the visibility before the base class stops, as that needs m_target. An action cut off
// in a hidden half would otherwise leave the node invisible.
void Blink::stop() {
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!m_target) return;
    // The end returns to the sampled visibility, so a node that was hidden at the start is hidden
    // again, whatever the last half showed.
    if (t == 1.f) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // each blink: hidden for its first half, shown for the second
    float slice = 1.f / float(m_blinks);
    // Position inside the current blink. With 2 blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3
    // is shown, and t = 0.6 leaves 0.1 and is hidden again.
    float m = std::fmod(t, slice);
    m_target->setVisible(m > slice / 2);
}

Blink* Blink::clone() const { return create(m_duration, m_blinks); }
// Hiding and showing has no direction, so the reverse is a plain copy.
Blink* Blink::reverse() const { return create(m_duration, m_blinks); }

}  // namespace engine
