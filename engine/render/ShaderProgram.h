// Effect programs. Our renderers draw without GPU shaders, so a program is a
// programmable tint: its fragment source names, in a comment directive, the
// vec4 uniform that tints the texels:
//
//     // tint: factorX
//
// A program state holds the uniform values; applying it to a sprite sets the
// sprite's effect tint from that uniform (rgb multiplied in, alpha the
// strength of the flash toward the colour). A program without the directive
// draws plainly. The directive is documented with the shader assets in
// docs/armature-format.md.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Node;
class Sprite;

class ShaderProgram : public Ref {
public:
    // the built-in plain program for textured, coloured quads
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;  // "position_texture_color_noMVP"
    static const char* const ATTRIBUTE_NAME_POSITION;                    // "a_position"
    static const char* const ATTRIBUTE_NAME_COLOR;                       // "a_color"
    static const char* const ATTRIBUTE_NAME_TEX_COORD;                   // "a_texCoord"
    // The vertex source used when none is given.
    static const char* getDefaultVertexSource();

    // Sources read through the file search paths; an empty vertex name takes
    // the default. Null (with a log line) when a file is missing or the
    // program does not link.
    static ShaderProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    // Null (with a log line) when the program does not link.
    static ShaderProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);

    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Kept for the attribute layout the caller expects; the tint needs none.
    void bindAttribLocation(const std::string& attributeName, unsigned index);
    int getAttribLocation(const std::string& attributeName) const;  // -1 when unbound
    // Reads the directives; false (with a log line) for an empty fragment
    // source or a malformed directive.
    bool link();
    bool isLinked() const { return m_linked; }

    // The vec4 uniform named by the tint directive; "" when there is none.
    const std::string& getTintUniformName() const { return m_tintUniform; }
    bool hasTint() const { return !m_tintUniform.empty(); }
    const std::string& getVertexSource() const { return m_vertexSource; }
    const std::string& getFragmentSource() const { return m_fragmentSource; }

private:
    ShaderProgram() = default;
    bool init() { return true; }
    template <class T, class... A>
    friend T* createAutoreleased(A&&...);

    std::string m_vertexSource, m_fragmentSource;
    std::map<std::string, int> m_attributes;
    std::string m_tintUniform;
    bool m_linked = false;
};

// A program with its uniform values.
class ShaderProgramState : public Ref {
public:
    // A fresh state of the program; null for a null program.
    static ShaderProgramState* create(ShaderProgram* program);
    // The same as create: every caller gets its own uniforms.
    static ShaderProgramState* getOrCreateWithGLProgram(ShaderProgram* program) { return create(program); }
    bool init(ShaderProgram* program);

    ShaderProgram* getShaderProgram() const { return m_program.get(); }

    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformInt(const std::string& name, int value);
    bool hasUniform(const std::string& name) const;
    // zero when the uniform was never set (or has another type)
    Vec4 getUniformVec4(const std::string& name) const;
    float getUniformFloat(const std::string& name) const;
    int getUniformInt(const std::string& name) const;

    // The tint this state draws with; false when it draws plainly (no tint
    // directive, or its uniform not set).
    bool getTint(Color4F* tint) const;
    // Sets (or clears) the sprite's effect tint.
    void apply(Sprite* sprite) const;

private:
    ShaderProgramState() = default;
    template <class T, class... A>
    friend T* createAutoreleased(A&&...);

    struct Uniform {
        enum class Type { Vec4, Float, Int } type = Type::Float;
        Vec4 vec4;
        float f = 0;
        int i = 0;
    };
    RefPtr<ShaderProgram> m_program;
    std::map<std::string, Uniform> m_uniforms;
};

// Programs by name. Holds the built-in plain program from the start.
class ShaderCache {
public:
    static ShaderCache* getInstance();

    ShaderProgram* getProgram(const std::string& key) const;  // null when absent
    void addProgram(ShaderProgram* program, const std::string& key);
    void removeProgram(const std::string& key);
    // Drops every added program; the built-in ones come back.
    void reloadDefaultShaders();

private:
    ShaderCache();
    std::map<std::string, RefPtr<ShaderProgram>> m_programs;
};

// Gives a sprite the state's tint, or draws it plainly for a null state.
void applyProgramState(Sprite* sprite, const ShaderProgramState* state);

}  // namespace engine
