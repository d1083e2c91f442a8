/*
 * Runs the shared pop-up motion as tagged actions on a node: a scale, a fade and, on a close, a
 * delayed removal. Each goes through one helper that first stops the action holding its tag, so a
 * close takes over from an open still in progress. Set the node's final scale before opening,
 * since that scale is read as the target.
 */
#include "screens/dialogs/DialogAction.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {
void runTagged(Node* node, Action* action, int tag) {
    node->stopActionByTag(tag);
    action->setTag(tag);
    node->runAction(action);
}
}  // namespace

void DialogAction::openDialog(Node* node) {
    if (!node) {
        log("DialogAction: openDialog without a node");
        return;
    }
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    node->setScaleX(sx * kOpenFrom);
    node->setScaleY(sy * kOpenFrom);
    runTagged(node, ScaleTo::create(kTime, sx, sy), kScaleTag);
    FadeIn(node, kTime);
}

void DialogAction::closeDialog(Node* node) {
    if (!node) {
        log("DialogAction: closeDialog without a node");
        return;
    }
    // a second close while the first runs changes nothing: the node goes once
    if (node->getActionByTag(kRemoveTag)) return;
    // The scale is read as it stands: a close at scale 1 shrinks to 0.6, one that cuts in at 0.9
    // shrinks to 0.54.
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    runTagged(node, ScaleTo::create(kTime, sx * kCloseTo, sy * kCloseTo), kScaleTag);
    FadeOut(node, kTime);
    // The delay equals the scale and fade time, and its tag marks the node as already closing.
    runTagged(node, Sequence::create(DelayTime::create(kTime), RemoveSelf::create(true)), kRemoveTag);
}

void DialogAction::scaleTo(Node* node, float duration, float from, float to) {
    if (!node) return;
    node->setScale(from);
    runTagged(node, ScaleTo::create(duration, to), kScaleTag);
}

void DialogAction::FadeIn(Node* node, float duration) {
    if (!node) return;
    node->setCascadeOpacityEnabled(true);
    node->setOpacity(0);
    // The engine:: prefix is needed, as the plain name finds this class's own method.
    runTagged(node, EaseOut::create(engine::FadeIn::create(duration), kEaseRate), kFadeTag);
}

void DialogAction::FadeOut(Node* node, float duration) {
    if (!node) return;
    node->setCascadeOpacityEnabled(true);
    runTagged(node, EaseOut::create(engine::FadeOut::create(duration), kEaseRate), kFadeTag);
}

void DialogAction::allNodeAction(Node* node, const std::function<void(Node*)>& f) {
    if (!node || !f) return;
    RefPtr<Node> hold(node);
    f(node);
    // Copied after f has run, so children f adds to this node are visited too.
    std::vector<RefPtr<Node>> children;
    for (Node* child : node->getChildren()) children.emplace_back(child);
    for (const RefPtr<Node>& child : children) allNodeAction(child.get(), f);
}
