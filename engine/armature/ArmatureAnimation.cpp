/*
 * Plays one movement at a time on an armature: it turns elapsed seconds into a frame position,
 * poses the bones for it and reports events on the way. The play calls reset the state and pose
 * frame 0 at once, and update then moves m_frame on, firing the events it passes before setting
 * the final pose. Callbacks may play or stop movements in the middle of an update, so m_generation
 * is raised by playWithIndex and stop, and the firing methods return false once it has changed,
 * which ends the update in progress.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// Frame positions that float rounding left a hair away from a whole frame
// count as that frame, so n frames at f fps end exactly after n / f seconds.
double snapFrame(double frame) {
    // 29.99997 is within the tolerance and becomes 30, while 12.4 stays as it is.
    double whole = std::round(frame);
    return std::fabs(frame - whole) < 1e-4 ? whole : frame;
}

}  // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    return createAutoreleased<ArmatureAnimation>(armature);
}

bool ArmatureAnimation::init(Armature* armature) {
    m_armature = armature;
    return armature != nullptr;
}

ArmatureAnimation::~ArmatureAnimation() = default;

const std::string& ArmatureAnimation::getCurrentMovementID() const { return m_movementID; }

// Rounds down, so frame 7.9 still reports 7.
int ArmatureAnimation::getCurrentFrameIndex() const { return int(std::floor(m_frame)); }

int ArmatureAnimation::getMovementCount() const {
    return m_armature && m_armature->getArmatureData() ? int(m_armature->getArmatureData()->movements.size()) : 0;
}

bool ArmatureAnimation::hasMovement(const std::string& movementName) const {
    return m_armature && m_armature->getArmatureData() && m_armature->getArmatureData()->getMovement(movementName);
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (m_armature && m_armature->getArmatureData())
        for (const MovementData& m : m_armature->getArmatureData()->movements) names.push_back(m.name);
    return names;
}

// Resolves the name to an index and leaves the rest to playWithIndex. An unknown name is logged
// and the current movement carries on.
void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop) {
    int index = m_armature && m_armature->getArmatureData()
                    ? m_armature->getArmatureData()->getMovementIndex(movementName)
                    : -1;
    if (index < 0) {
        log("ArmatureAnimation: %s has no movement %s", m_armature ? m_armature->getArmatureName().c_str() : "?",
            movementName.c_str());
        return;
    }
    playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int movementIndex, int durationTo, int loop) {
    if (!m_armature || !m_armature->getArmatureData()) return;
    const ArmatureData& data = *m_armature->getArmatureData();
    if (movementIndex < 0 || movementIndex >= int(data.movements.size())) {
        log("ArmatureAnimation: %s has no movement number %d", m_armature->getArmatureName().c_str(), movementIndex);
        return;
    }
    const std::vector<Bone*>& bones = m_armature->getBones();
    m_blendFrom.clear();
    // Blending needs a movement to come from, so the first play starts directly, as does a
    // durationTo of 0. Read this before m_movement is replaced below.
    bool blending = durationTo != 0 && m_movement;
    m_movement = &data.movements[size_t(movementIndex)];
    m_movementID = m_movement->name;
    // A negative durationTo takes the length stored with the movement; other values are the blend
    // length in frames.
    m_blendFrames = durationTo < 0 ? m_movement->durationTo : durationTo;
    // The old tweens are saved in the order of the bones list, and this has to happen before the
    // bones are reset to rest further down.
    if (blending && m_blendFrames > 0)
        for (Bone* b : bones) m_blendFrom.push_back(b->getTween());
    else
        m_blendFrames = 0;
    // Negative follows the movement's own setting, 0 plays once and a positive value loops.
    m_loop = loop < 0 ? m_movement->loop : loop > 0;
    m_frame = 0;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    // START is held back until the next update, so a callback set right after play still receives
    // it.
    m_startPending = true;
    // Makes the first pass include events that sit on frame 0 itself.
    m_freshPass = true;
    // -1 matches no key, so the first pose counts as entering a key and applies its display.
    m_lastKey.assign(m_movement->bones.size(), -1);
    resolveTrackBones();
    // Tells an update that is waiting on a callback that its movement has been replaced.
    ++m_generation;
    // bones the movement does not animate go back to their rest pose
    for (Bone* b : bones) b->setTween(BoneTween());
    // Poses at once, so the bones do not stand in the rest pose until the next update.
    applyPose(0);
}

// Leaves the bones as they stand and keeps m_movement, so a later play can still blend from this
// pose. Raising the generation ends an update whose callback called stop.
void ArmatureAnimation::stop() {
    m_playing = false;
    m_paused = false;
    ++m_generation;
}

// The generation stays the same, so a pause from inside a callback takes effect from the next
// update.
void ArmatureAnimation::pause() { m_paused = true; }

void ArmatureAnimation::resume() { m_paused = false; }

// Jumps to a frame within 0 and the movement's duration, without firing events. m_playing is
// untouched, so resume continues only a movement that was still playing.
void ArmatureAnimation::gotoAndPause(int frameIndex) {
    if (!m_movement) return;
    m_frame = std::clamp(double(frameIndex), 0.0, double(m_movement->duration));
    // Drops an unfinished blend, so the requested frame is shown unmixed.
    m_blendFrames = 0;
    m_lastKey.assign(m_movement->bones.size(), -1);
    resolveTrackBones();
    applyPose(m_frame);
    m_paused = true;
}

// Frames never run backwards: a negative scale becomes 0, and at 0 update stops moving.
void ArmatureAnimation::setSpeedScale(float scale) { m_speedScale = scale > 0 ? scale : 0; }

// Finds the last key at or before the frame and eases from it to the next one. The track needs at
// least one key, with the keys in rising frame order. The key is handed back as a pointer into
// track.frames, from which applyPose works out its index.
BoneTween ArmatureAnimation::tweenAt(const MovementBoneData& track, double frame, const FrameData** key) const {
    const std::vector<FrameData>& frames = track.frames;
    size_t i = 0;
    while (i + 1 < frames.size() && frames[i + 1].frameIndex <= frame) ++i;
    const FrameData& a = frames[i];
    *key = &a;
    BoneTween from{a.x, a.y, a.rotation, a.scaleX, a.scaleY, a.opacity};
    // Holds the key's pose after the last key, on or before the key itself, and where tweening is
    // off or stepped.
    if (i + 1 >= frames.size() || frame <= a.frameIndex || !m_movement->tweening || a.easing == TweenEasing::Step)
        return from;
    const FrameData& b = frames[i + 1];
    BoneTween to{b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.opacity};
    // The divisor is above 0 here, since the frame lies past a and before b. With keys at 0 and
    // 10, frame 4 gives 0.4.
    float t = float((frame - a.frameIndex) / double(b.frameIndex - a.frameIndex));
    return BoneTween::lerp(from, to, applyTweenEasing(a.easing, t));
}

void ArmatureAnimation::resolveTrackBones() {
    m_trackBones.clear();
    if (!m_armature || !m_movement) return;
    // A track without a matching bone stores null, which keeps m_trackBones parallel to the
    // movement's tracks.
    for (const MovementBoneData& track : m_movement->bones) m_trackBones.push_back(m_armature->getBone(track.boneName));
}

void ArmatureAnimation::applyPose(double frame) {
    if (!m_armature || !m_movement) return;
    const std::vector<Bone*>& bones = m_armature->getBones();
    // the bones were looked up by name when the movement was set
    if (m_trackBones.size() != m_movement->bones.size()) resolveTrackBones();
    for (size_t t = 0; t < m_movement->bones.size(); ++t) {
        const MovementBoneData& track = m_movement->bones[t];
        Bone* bone = m_trackBones[t];
        if (!bone) continue;
        const FrameData* key = nullptr;
        bone->setTween(tweenAt(track, frame, &key));
        int keyIndex = int(key - track.frames.data());
        if (keyIndex != m_lastKey[t]) {
            // only entering a key switches the display, so a display the game
            // put on the bone stays until a key names another
            m_lastKey[t] = keyIndex;
            if (key->hasDisplayIndex) bone->changeDisplayWithIndex(key->displayIndex, false);
        }
    }
    // Sizes are compared because the saved tweens are matched to bones by position alone.
    if (m_blendFrames > 0 && m_blendFrom.size() == bones.size()) {
        if (frame >= m_blendFrames) {
            m_blendFrames = 0;
            m_blendFrom.clear();
        } else {
            // The share of the new pose grows with the frame: in a blend of 5 frames, frame 0
            // shows the saved pose and frame 2 mixes in 0.4 of the new one.
            float t = float(frame / m_blendFrames);
            for (size_t i = 0; i < bones.size(); ++i)
                bones[i]->setTween(BoneTween::lerp(m_blendFrom[i], bones[i]->getTween(), t));
        }
    }
    // Runs last, when tracks and blend have settled the tweens, so the transforms are computed
    // once per pose.
    m_armature->updateBoneTransforms();
}

// Returns false when the callback played or stopped a movement or the armature is gone; the caller
// must then leave its state alone. Without a callback there is nothing to interrupt, so the result
// is true.
bool ArmatureAnimation::fireMovementEvent(MovementEventType type) {
    if (!m_movementCallback) return true;
    unsigned generation = m_generation;
    std::string id = m_movementID;  // the callback may play another movement
    MovementEventCallback callback = m_movementCallback;  // or replace itself
    callback(m_armature, type, id);
    return generation == m_generation && m_armature;
}

// Fires the events after from and up to to, with from itself included only on a fresh pass. An
// event on frame 5 fires in a step from 3 to 5 and not again in the step from 5 to 7.
bool ArmatureAnimation::fireFrameEvents(double from, double to, bool includeFrom) {
    if (!m_frameCallback || !m_movement) return true;
    // events in frame order across bones
    struct Pending {
        int frame;
        size_t track, key;
    };
    std::vector<Pending> pending;
    for (size_t t = 0; t < m_movement->bones.size(); ++t) {
        const std::vector<FrameData>& frames = m_movement->bones[t].frames;
        for (size_t k = 0; k < frames.size(); ++k) {
            const FrameData& f = frames[k];
            if (f.event.empty()) continue;
            bool after = includeFrom ? f.frameIndex >= from : f.frameIndex > from;
            if (after && f.frameIndex <= to) pending.push_back({f.frameIndex, t, k});
        }
    }
    // A stable sort keeps events on the same frame in track order.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.frame < b.frame; });
    unsigned generation = m_generation;
    for (const Pending& p : pending) {
        const MovementBoneData& track = m_movement->bones[p.track];
        Bone* bone = m_armature->getBone(track.boneName);
        if (!bone) continue;
        // the bone stands where it is at the event's frame
        applyPose(p.frame);
        // Holds the bone while the callback runs, in case the callback removes it.
        RefPtr<Bone> keepBone(bone);
        std::string event = track.frames[p.key].event;
        FrameEventCallback callback = m_frameCallback;
        callback(bone, event, p.frame, int(std::floor(to)));
        // Checked before the next event, because the pending entries index into the movement they
        // were collected from.
        if (generation != m_generation || !m_armature) return false;
    }
    return true;
}

void ArmatureAnimation::update(float dt) {
    if (!m_playing || m_paused || !m_movement || !m_armature) return;
    // a callback may remove the armature or replace this animation's movement
    RefPtr<Armature> keepArmature(m_armature);
    RefPtr<ArmatureAnimation> keepSelf(this);
    if (m_startPending) {
        m_startPending = false;
        // If the callback started another movement, that one has its own pending START and begins
        // with the next update.
        if (!fireMovementEvent(MovementEventType::START)) return;
    }
    const double n = m_movement->duration;
    double prev = m_frame;
    // Seconds times frames per second times speed: 0.5 s at 24 fps and scale 2 advances 24 frames.
    double cur = snapFrame(prev + double(dt) * m_movement->fps * m_speedScale);
    // With no progress there is nothing to do, except on a fresh pass, where frame 0 events are
    // still due.
    if (cur == prev && !m_freshPass) return;
    // One round per pass through the movement, so a long step can cross the end more than once.
    // With 30 frames, going from 28 to 33 fires the events up to 30, reports the loop and
    // continues from 0 to 3.
    for (;;) {
        bool fresh = m_freshPass;
        m_freshPass = false;
        if (cur < n) {
            if (!fireFrameEvents(prev, cur, fresh)) return;
            m_frame = cur;
            applyPose(cur);
            return;
        }
        if (!fireFrameEvents(prev, n, fresh)) return;
        if (!m_loop) {
            m_frame = n;
            applyPose(n);
            // The finished state is set before COMPLETE fires, so a callback that plays a movement
            // again is not overruled afterwards.
            m_playing = false;
            m_complete = true;
            fireMovementEvent(MovementEventType::COMPLETE);
            return;
        }
        // Carries the excess into the next pass, so looping does not lose time.
        cur = snapFrame(cur - n);
        prev = 0;
        m_frame = 0;
        // The new pass includes frame 0 events again, and clearing the keys below lets its first
        // keys set their displays again.
        m_freshPass = true;
        m_lastKey.assign(m_movement->bones.size(), -1);
        // Comes after the rewind, so the callback already sees frame 0.
        if (!fireMovementEvent(MovementEventType::LOOP_COMPLETE)) return;
    }
}

}  // namespace engine
