/*
 * Builds the shader program an effect draws with and keeps it wrapped in a program state.
 * EffectRGBA takes that state from the shared builder, fixes the attribute slots, links again and
 * then stores its colour in the state.
 */
#include "app/Effect.h"

#include "engine/base/Log.h"
#include "engine/render/ShaderProgram.h"

namespace {
const char* const kRgbaFragmentFile = "shader/armature.fsh";
const char* const kColourUniform = "factorX";
}  // namespace

Effect::~Effect() = default;

void Effect::setTarget(EffectSprite*) {}

bool Effect::initGLProgramState(const std::string& fragmentFile, const std::string& vertexFile) {
    engine::ShaderProgram* program = engine::ShaderProgram::createWithFilenames(vertexFile, fragmentFile);
    if (program) {
        m_glprogramstate = engine::ShaderProgramState::getOrCreateWithGLProgram(program);
    } else {
        engine::log("Effect: cannot build the program of %s", fragmentFile.c_str());
    }
    return m_glprogramstate != nullptr;
}

EffectRGBA::~EffectRGBA() = default;

EffectRGBA* EffectRGBA::create(const engine::Vec4& colour) { return engine::createAutoreleased<EffectRGBA>(colour); }

bool EffectRGBA::init(const engine::Vec4& colour) {
    m_colour = colour;
    if (!initGLProgramState(kRgbaFragmentFile, "")) return false;
    engine::ShaderProgram* program = m_glprogramstate->getShaderProgram();
    // Attribute locations take effect only at the next link, so these three calls must come before
    // link().
    program->bindAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_POSITION, 0);
    program->bindAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_COLOR, 1);
    program->bindAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_TEX_COORD, 2);
    if (!program->link()) {
        engine::log("Effect: cannot link the program of %s", kRgbaFragmentFile);
        // Dropping the state makes getGLProgramState() answer null after a failed link.
        m_glprogramstate = nullptr;
        return false;
    }
    // Set after the link, because linking a GL program resets its uniforms.
    m_glprogramstate->setUniformVec4(kColourUniform, colour);
    return true;
}

void EffectRGBA::setTarget(EffectSprite*) {}
