// Scene transitions: the new scene enters while the old one is still drawn,
// then the director switches to the new scene for good. Touches are off while
// a transition runs.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* inScene);
    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    // Progress t in [0, 1]; subclasses move or clip the scenes.
    virtual void drawScenes(Renderer* renderer, const AffineTransform& parentTransform, float t);
    void finish();

    RefPtr<Scene> m_inScene, m_outScene;
    float m_duration = 0;
    double m_elapsed = 0;
    bool m_finished = false;
};

// The new scene slides in from the left edge, pushing the old one out.
class TransitionSlideInL : public TransitionScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);

protected:
    void drawScenes(Renderer* renderer, const AffineTransform& parentTransform, float t) override;
};

// The new scene slides in from the bottom edge, pushing the old one out.
class TransitionSlideInB : public TransitionScene {
public:
    static TransitionSlideInB* create(float duration, Scene* scene);

protected:
    void drawScenes(Renderer* renderer, const AffineTransform& parentTransform, float t) override;
};

// A vertical wipe: the old scene shrinks away from the bottom up, showing the
// new one beneath.
class TransitionProgressVertical : public TransitionScene {
public:
    static TransitionProgressVertical* create(float duration, Scene* scene);

protected:
    void drawScenes(Renderer* renderer, const AffineTransform& parentTransform, float t) override;
};

}  // namespace engine
