/*
 * Runs a timed hand-over from the running scene to an incoming one. The base class holds both
 * scenes, adds up time in a scheduled callback and turns it into a progress from 0 to 1 on each
 * visit, while subclasses decide in drawScenes() how the two are placed or clipped. onEnter()
 * starts the clock, finish() asks the director to put the incoming scene in the transition's
 * place, and onExit() undoes the input lock and the scene offsets.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!Scene::init()) return false;
    if (!inScene) {
        log("TransitionScene: null scene");
        return false;
    }
    m_duration = std::max(0.f, duration);
    m_inScene = inScene;
    m_outScene = Director::getInstance()->getRunningScene();
    if (!m_outScene) {
        // nothing to leave: show the new scene under an empty one
        m_outScene = Scene::create();
    }
    if (m_outScene.get() == inScene) {
        log("TransitionScene: incoming scene is already running");
        return false;
    }
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Input stays off until onExit() turns it on again, so the two calls must stay paired.
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
    schedule([this](float dt) {
        m_elapsed += dt;
        // The small tolerance absorbs rounding in the summed frame times: with a duration of 0.5,
        // a sum of 0.4999995 already ends the transition.
        if (!m_finished && m_elapsed + 1e-6 >= m_duration) finish();
    }, 0.f, "transition");
}

void TransitionScene::finish() {
    m_finished = true;
    unschedule("transition");
    Director::getInstance()->replaceScene(m_inScene.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    m_outScene->onExit();
    // the in scene goes on as the running scene: reset what we moved
    m_inScene->setPosition(Vec2::ZERO);
    m_outScene->setPosition(Vec2::ZERO);
}

// The incoming scene is left out because it goes on running after the transition.
void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_outScene) m_outScene->cleanup();
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // A zero duration would divide by zero, so it draws the final state at once. The cap keeps a
    // late frame from overshooting.
    float t = m_duration > 0 ? float(std::min(1.0, m_elapsed / m_duration)) : 1.f;
    drawScenes(renderer, parentTransform, t);
}

void TransitionScene::drawScenes(Renderer* renderer, const AffineTransform& parentTransform, float) {
    m_inScene->visit(renderer, parentTransform);
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    auto* t = new TransitionSlideInL();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    t->release();
    return nullptr;
}

void TransitionSlideInL::drawScenes(Renderer* renderer, const AffineTransform& parentTransform, float t) {
    float w = Director::getInstance()->getWinSize().width;
    // Both scenes move by the same offset and stay edge to edge: at w = 800 and t = 0.25 the old
    // one is at 200 and the new one at -600.
    m_outScene->setPosition(Vec2(w * t, 0));
    m_inScene->setPosition(Vec2(-w + w * t, 0));
    m_outScene->visit(renderer, parentTransform);
    m_inScene->visit(renderer, parentTransform);
}

TransitionSlideInB* TransitionSlideInB::create(float duration, Scene* scene) {
    auto* t = new TransitionSlideInB();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    t->release();
    return nullptr;
}

void TransitionSlideInB::drawScenes(Renderer* renderer, const AffineTransform& parentTransform, float t) {
    float h = Director::getInstance()->getWinSize().height;
    m_outScene->setPosition(Vec2(0, h * t));
    m_inScene->setPosition(Vec2(0, -h + h * t));
    m_outScene->visit(renderer, parentTransform);
    m_inScene->visit(renderer, parentTransform);
}

TransitionProgressVertical* TransitionProgressVertical::create(float duration, Scene* scene) {
    auto* t = new TransitionProgressVertical();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    t->release();
    return nullptr;
}

void TransitionProgressVertical::drawScenes(Renderer* renderer, const AffineTransform& parentTransform, float t) {
    Size win = Director::getInstance()->getWinSize();
    m_inScene->visit(renderer, parentTransform);
    float cut = win.height * t;
    // The new scene is already drawn, so the old one must come second, clipped to what is left: at
    // height 600 and t = 0.25 the clip starts at 150 and is 450 high. At t = 1 nothing is left to
    // draw.
    if (cut < win.height) {
        renderer->pushClipRect(Rect(0, cut, win.width, win.height - cut));
        m_outScene->visit(renderer, parentTransform);
        renderer->popClipRect();
    }
}

}  // namespace engine
