// Plays an armature's movements on the engine clock.
//
// Time is frame-exact: at fps f a movement of n frames completes after n / f
// seconds of updates (times the speed scale). Every frame event whose
// keyframe the playhead reaches fires once, in frame order, however long the
// step; a looping movement reports LOOP_COMPLETE for each pass. START is
// reported by the first update after play, so a callback set right after
// play still hears it.
//
// Callbacks may play another movement, stop, or remove the armature: the
// rest of that step's events of the old movement are then dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/base/Ref.h"

namespace engine {

class Armature;

enum class MovementEventType {
    START,
    COMPLETE,
    LOOP_COMPLETE,
};

class ArmatureAnimation : public Ref {
public:
    using MovementEventCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;
    using FrameEventCallback = std::function<void(Bone* bone, const std::string& frameEventName,
                                                  int originFrameIndex, int currentFrameIndex)>;

    static ArmatureAnimation* create(Armature* armature);
    bool init(Armature* armature);

    // durationTo: frames of blending from the current pose (-1: the
    // movement's own); loop: -1 the movement's own flag, 0 once, 1 looping.
    // An unknown name is logged and changes nothing.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    void playWithIndex(int movementIndex, int durationTo = -1, int loop = -1);
    // Ends playing and keeps the pose; no event is reported.
    void stop();
    void pause();
    void resume();
    // Shows frame `frameIndex` of the current movement and pauses there.
    void gotoAndPause(int frameIndex);

    // Multiplies the movement's frame rate; 0 holds it still.
    void setSpeedScale(float scale);
    float getSpeedScale() const { return m_speedScale; }

    // The movement last played ("" before the first).
    const std::string& getCurrentMovementID() const;
    // True while a movement runs: not before play, after stop, while paused
    // or after a once movement completed.
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPaused() const { return m_paused; }
    bool isComplete() const { return m_complete; }
    int getCurrentFrameIndex() const;
    int getMovementCount() const;
    bool hasMovement(const std::string& movementName) const;
    std::vector<std::string> getMovementNames() const;

    void setMovementEventCallFunc(MovementEventCallback callback) { m_movementCallback = std::move(callback); }
    void setFrameEventCallFunc(FrameEventCallback callback) { m_frameCallback = std::move(callback); }

    // Advances by dt seconds; the armature calls it every frame.
    void update(float dt);

protected:
    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;
    template <class T, class... A>
    friend T* createAutoreleased(A&&...);
    friend class Armature;

    void detachArmature() {
        m_armature = nullptr;
        m_trackBones.clear();
    }
    // Poses every bone at `frame` of the current movement.
    void applyPose(double frame);
    // Looks up the bone of each of the movement's tracks.
    void resolveTrackBones();
    BoneTween tweenAt(const MovementBoneData& track, double frame, const FrameData** key) const;
    // Fires the events of keys in (from, to], or [from, to] when
    // includeFrom; false when a callback changed what plays.
    bool fireFrameEvents(double from, double to, bool includeFrom);
    bool fireMovementEvent(MovementEventType type);

private:
    Armature* m_armature = nullptr;  // non-owning: the armature owns its animation
    const MovementData* m_movement = nullptr;
    std::string m_movementID;
    double m_frame = 0;  // playhead in frames
    bool m_loop = false;
    bool m_playing = false, m_paused = false, m_complete = false;
    bool m_startPending = false;  // START not yet reported
    bool m_freshPass = false;     // the next step's range includes its first frame
    float m_speedScale = 1;
    unsigned m_generation = 0;  // bumped by play and stop
    // blending from the pose at play time
    int m_blendFrames = 0;
    std::vector<BoneTween> m_blendFrom;  // by bone order of the armature
    std::vector<int> m_lastKey;          // per track: index of the key last entered
    std::vector<Bone*> m_trackBones;     // per track: its bone (the armature's bones are fixed), or null
    MovementEventCallback m_movementCallback;
    FrameEventCallback m_frameCallback;
};

}  // namespace engine
