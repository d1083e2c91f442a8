/*
 * Draws its children only where a stencil node has, or when inverted has not, drawn. The stencil
 * is not a child: this class holds it apart, passes on the enter and exit calls itself, and draws
 * it in visit() between the renderer's stencil calls. clipContainsPoint() answers the same
 * question for a single point by drawing the stencil into a probe.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/HitTestRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createNode<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (node->init(stencil)) return static_cast<ClippingNode*>(node->autorelease());
    node->release();
    return nullptr;
}

// Others may hold the stencil too, so it is told to exit before this reference goes; otherwise it
// would go on running without an owner.
ClippingNode::~ClippingNode() {
    if (m_stencil && m_stencil->isRunning()) {
        m_stencil->onExitTransitionDidStart();
        m_stencil->onExit();
    }
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again must not send it through exit and enter.
    if (stencil == m_stencil.get()) return;
    // the stencil runs (its actions play) while this node does
    if (m_stencil && m_stencil->isRunning()) {
        m_stencil->onExitTransitionDidStart();
        m_stencil->onExit();
    }
    m_stencil = stencil;
    // Before this node runs, as in init(), the stencil is only stored; onEnter() starts it later.
    if (m_stencil && isRunning()) {
        m_stencil->onEnter();
        m_stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil) m_stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_stencil) m_stencil->onEnterTransitionDidFinish();
}

// The reverse of entering: the stencil leaves before the node it belongs to.
void ClippingNode::onExitTransitionDidStart() {
    if (m_stencil) m_stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (m_stencil) m_stencil->onExit();
    Node::onExit();
}

bool ClippingNode::clipContainsPoint(const Vec2& worldPoint) const {
    if (!m_stencil) return true;
    // the stencil is drawn, as for the screen, into a renderer that only
    // looks at the one point
    HitTestRenderer probe(worldPoint, m_alphaThreshold);
    m_stencil->visit(&probe, getNodeToWorldTransform());
    // Not inverted, a hit on the stencil is inside; inverted, a miss is.
    return probe.isHit() != m_inverted;
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // Without a stencil, or with a renderer that cannot clip, the children are drawn unclipped.
    if (!renderer || !m_stencil || !renderer->supportsStencil()) {
        Node::visit(renderer, parentTransform);
        return;
    }
    // The stencil is placed in this node's space, so it moves with the node, while Node::visit()
    // takes the parent's transform.
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    // The order matters: the stencil shape is drawn and closed first, then the children are drawn
    // against it, and endStencil() ends the clipping so that later nodes are not cut.
    renderer->beginStencil(m_alphaThreshold, m_inverted);
    m_stencil->visit(renderer, world);
    renderer->endStencilShape();
    Node::visit(renderer, parentTransform);
    renderer->endStencil();
}

}  // namespace engine
