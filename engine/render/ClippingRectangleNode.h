// Keeps its children inside a rectangle of its own space (the rectangle's
// bounding box in design space when the node is rotated).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);
    bool init() override;

    const Rect& getClippingRegion() const { return m_region; }
    void setClippingRegion(const Rect& region) { m_region = region; }
    bool isClippingEnabled() const { return m_enabled; }
    void setClippingEnabled(bool on) { m_enabled = on; }

    // Children show, and take touches, only inside the region (when enabled).
    bool clipContainsPoint(const Vec2& worldPoint) const override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

private:
    Rect m_region;
    bool m_enabled = true;
};

}  // namespace engine
