/*
 * Limits drawing and touches to one rectangle kept in the node's own space: visit() pushes it on
 * the renderer's clip stack around Node::visit(), and clipContainsPoint() maps the same rectangle
 * to answer for touches.
 */
#include "engine/render/ClippingRectangleNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create() { return createNode<ClippingRectangleNode>(); }

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    ClippingRectangleNode* node = create();
    if (node) node->setClippingRegion(clippingRegion);
    return node;
}

bool ClippingRectangleNode::init() { return Node::init(); }

bool ClippingRectangleNode::clipContainsPoint(const Vec2& worldPoint) const {
    // the same rectangle the drawing is clipped to
    return !m_enabled || getNodeToWorldTransform().applyRect(m_region).containsPoint(worldPoint);
}

void ClippingRectangleNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!m_enabled || !renderer) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    // Every push needs its pop, so both early returns come before this line and nothing returns
    // between the two calls.
    renderer->pushClipRect(world.applyRect(m_region));
    Node::visit(renderer, parentTransform);
    renderer->popClipRect();
}

}  // namespace engine
