// Masks its children with the shape of a stencil node: what the stencil
// draws (texels above the alpha threshold) is where the children show, or
// where they don't when inverted. The stencil is drawn in this node's space
// and is not itself visible. On a renderer without stencils the children
// draw unmasked.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return m_stencil.get(); }
    void setStencil(Node* stencil);
    // 1 (the default) keeps every pixel the stencil covers; lower values
    // keep only texels whose alpha is above the threshold.
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    bool isInverted() const { return m_inverted; }
    void setInverted(bool inverted) { m_inverted = inverted; }

    // Children show, and take touches, where the stencil covers the point
    // (or where it does not, when inverted). Without a stencil nothing is
    // clipped.
    bool clipContainsPoint(const Vec2& worldPoint) const override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    ~ClippingNode() override;

private:
    RefPtr<Node> m_stencil;
    float m_alphaThreshold = 1;
    bool m_inverted = false;
};

}  // namespace engine
