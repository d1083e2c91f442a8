// Shader effects for armature displays and effect sprites. An effect owns
// one program state (its own program with its uniform values); whatever it is
// applied to draws through that state.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class ShaderProgramState;
}

class EffectSprite;

class Effect : public engine::Ref {
public:
    // The state this effect draws with; null until it is built.
    engine::ShaderProgramState* getGLProgramState() const { return m_glprogramstate.get(); }

    // Called when a sprite takes this effect; nothing to prepare here.
    virtual void setTarget(EffectSprite* sprite);

protected:
    Effect() = default;
    ~Effect() override;

    // Builds the program from the fragment file (through the search paths)
    // and the vertex file, or the engine's plain vertex source for an empty
    // name, and keeps its program state. False (logged) when the program
    // cannot be built.
    bool initGLProgramState(const std::string& fragmentFile, const std::string& vertexFile);

    engine::RefPtr<engine::ShaderProgramState> m_glprogramstate;
};

// Pulls every texel toward a colour: rgb is the colour, alpha how far (the
// role's hit flash is (1, 0, 0, 0.6)). Each effect builds its own program
// from "shader/armature.fsh".
class EffectRGBA : public Effect {
public:
    // Null (logged) when the shader cannot be built.
    static EffectRGBA* create(const engine::Vec4& colour);
    bool init(const engine::Vec4& colour);

    const engine::Vec4& getColour() const { return m_colour; }
    void setTarget(EffectSprite* sprite) override;

protected:
    EffectRGBA() = default;
    ~EffectRGBA() override;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    engine::Vec4 m_colour;
};
