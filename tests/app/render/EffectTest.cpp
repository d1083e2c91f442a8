/*
 * Checks that an effect gets a linked shader program of its own, carries its colour both as a
 * uniform and as the tint read back from the program state, and comes out as null with a logged
 * reason when its shader cannot be built. The tests go from the finished colour effect down to the
 * builder underneath, which a small subclass opens up so that shader paths can be chosen freely.
 * They end with a sprite that takes an effect and gives it up again.
 */
#include "app/Effect.h"

#include <gtest/gtest.h>

#include "app/EffectSprite.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderProgram.h"
#include "app/render/RenderHelpersFixture.h"

namespace {

using engine::Vec4;

class EffectTest : public renderhelperstest::RenderHelpersTest {};

// Reaches the protected builder the way a new effect kind would.
class ProbeEffect : public Effect {
public:
    static ProbeEffect* make() { return engine::createAutoreleased<ProbeEffect>(); }
    // Builds nothing, so what getGLProgramState() returns later depends on build() alone.
    bool init() { return true; }
    bool build(const std::string& fragment, const std::string& vertex) { return initGLProgramState(fragment, vertex); }

protected:
    ProbeEffect() = default;
    // The constructor is protected, so the engine's factory template must be a friend to construct
    // the object.
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);
};

TEST_F(EffectTest, RedFlashCarriesItsColourToTheArmatureShader) {
    EffectRGBA* red = EffectRGBA::create(Vec4(1, 0, 0, 0.6f));
    ASSERT_NE(red, nullptr);
    engine::ShaderProgramState* state = red->getGLProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getUniformVec4("factorX"), Vec4(1, 0, 0, 0.6f));
    engine::ShaderProgram* program = state->getShaderProgram();
    EXPECT_TRUE(program->isLinked());
    // Vertex data is fed to attributes by slot number, so position, colour and texture coordinate
    // must keep slots 0, 1 and 2.
    EXPECT_EQ(program->getAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_POSITION), 0);
    EXPECT_EQ(program->getAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_COLOR), 1);
    EXPECT_EQ(program->getAttribLocation(engine::ShaderProgram::ATTRIBUTE_NAME_TEX_COORD), 2);
    EXPECT_EQ(program->getVertexSource(), engine::ShaderProgram::getDefaultVertexSource());
    engine::Color4F tint;
    ASSERT_TRUE(state->getTint(&tint));
    EXPECT_EQ(tint.r, 1.f);
    EXPECT_EQ(tint.g, 0.f);
    EXPECT_FLOAT_EQ(tint.a, 0.6f);

    // each effect has its own program, so one colour never leaks into another
    EffectRGBA* blue = EffectRGBA::create(Vec4(0, 0, 1, 0.3f));
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(blue->getGLProgramState()->getShaderProgram(), program);
    EXPECT_EQ(state->getUniformVec4("factorX"), Vec4(1, 0, 0, 0.6f));
}

TEST_F(EffectTest, ProgramSourcesAndTheirFailures) {
    // File names are appended directly below, so the directory has to end with a separator.
    const std::string dir = writableDir();
    auto* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("// tint: glow\nvoid main() {}\n", dir + "glow.fsh"));
    ASSERT_TRUE(files->writeStringToFile("// tint: 3bad\nvoid main() {}\n", dir + "bad.fsh"));
    ASSERT_TRUE(files->writeStringToFile("attribute vec4 a_position; // own\n", dir + "own.vsh"));
    struct Case {
        const char* what;
        std::string fragment, vertex;
        bool built;
        const char* logged;  // fragment of the expected log line, "" for none
    };
    const Case cases[] = {
        {"asset shader, default vertex", "shader/armature.fsh", "", true, ""},
        {"own vertex file", dir + "glow.fsh", dir + "own.vsh", true, ""},
        {"missing fragment", "shader/no_such.fsh", "", false, "Effect: cannot build the program of shader/no_such.fsh"},
        {"missing vertex", dir + "glow.fsh", dir + "none.vsh", false, "Effect: cannot build the program of"},
        {"program that does not link", dir + "bad.fsh", "", false, "bad tint directive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row, so a message from an earlier failure cannot satisfy a later
        // one.
        engine::LogCapture log;
        ProbeEffect* effect = ProbeEffect::make();
        EXPECT_EQ(effect->build(c.fragment, c.vertex), c.built);
        // A failed build must leave no program state behind, not a half-made one.
        EXPECT_EQ(effect->getGLProgramState() != nullptr, c.built);
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        }
        // Only the row with own.vsh gets in here: its program must hold the text of that file, not
        // the default vertex source.
        if (c.built && !c.vertex.empty()) {
            EXPECT_EQ(effect->getGLProgramState()->getShaderProgram()->getVertexSource(),
                      files->getStringFromFile(c.vertex));
        }
    }
}

TEST_F(EffectTest, WithoutItsShaderNoEffectIsMade) {
    auto* files = engine::FileUtils::getInstance();
    files->setAssetRoot(writableDir());  // a tree without "shader/armature.fsh"
    // The capture has to exist before create() runs, because the line is logged during that call.
    engine::LogCapture log;
    EXPECT_EQ(EffectRGBA::create(Vec4(1, 0, 0, 0.6f)), nullptr);
    EXPECT_TRUE(log.contains("Effect: cannot build the program of shader/armature.fsh")) << log.text();
}

TEST_F(EffectTest, EffectSpriteDrawsPlainlyUnlessGivenAnEffect) {
    EffectSprite* icon = EffectSprite::create(renderhelperstest::dataPath("body.png"));
    ASSERT_NE(icon, nullptr);
    // create() returns a sprite even for a missing picture, so a non-null result does not yet show
    // that body.png was loaded.
    EXPECT_FALSE(icon->isPlaceholder());
    EXPECT_EQ(icon->getContentSize(), engine::Size(4, 4));
    EXPECT_FALSE(icon->hasEffectTint());
    EXPECT_EQ(icon->getEffect(), nullptr);

    EffectRGBA* red = EffectRGBA::create(Vec4(1, 0, 0, 0.6f));
    icon->setEffect(red);
    EXPECT_TRUE(icon->hasEffectTint());
    icon->setEffect(nullptr);
    EXPECT_FALSE(icon->hasEffectTint());

    // a missing icon is the sprite's placeholder, logged, not a null node
    engine::LogCapture log;
    EffectSprite* missing = EffectSprite::create("game/no_such_icon.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
}

}  // namespace
