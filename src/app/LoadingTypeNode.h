// The loading scene's animated figures, decoration only: cat heads that hop
// while the next scene loads.
//  - LoadingTypeNode1: one head hopping sideways and back, its shadow under it;
//  - LoadingTypeNode2: three heads hopping in turn;
//  - LoadingTypeNode3: one head bouncing in place.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class LoadingTypeNode : public engine::Node {
public:
    // The figure of that type (1-3); null for another type.
    static LoadingTypeNode* createOfType(int type);
    virtual void startAnimation() = 0;
    virtual void stopAnimation();
    virtual int getType() const = 0;

protected:
    static engine::Sprite* head(const char* file, float x, float y);
};

class LoadingTypeNode1 : public LoadingTypeNode {
public:
    static LoadingTypeNode1* create();
    bool init() override;
    void startAnimation() override;
    void update(float dt) override;
    int getType() const override { return 1; }

    static constexpr float kHop = 230.f;
    static constexpr float kHopHeight = 60.f;
    static constexpr float kHopTime = 0.4f;

    engine::Sprite* getHead() const { return m_head; }
    engine::Sprite* getShadow() const { return m_shadow; }

private:
    engine::Sprite* m_head = nullptr;
    engine::Sprite* m_shadow = nullptr;
};

class LoadingTypeNode2 : public LoadingTypeNode {
public:
    static LoadingTypeNode2* create();
    bool init() override;
    void startAnimation() override;
    int getType() const override { return 2; }

private:
    engine::Sprite* m_heads[3] = {nullptr, nullptr, nullptr};
};

class LoadingTypeNode3 : public LoadingTypeNode {
public:
    static LoadingTypeNode3* create();
    bool init() override;
    void startAnimation() override;
    int getType() const override { return 3; }

private:
    engine::Sprite* m_head = nullptr;
};
