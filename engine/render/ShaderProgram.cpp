/*
 * Builds effect programs from shader source text and carries their uniform values to sprites.
 * Nothing here compiles the source: linking scans the fragment text for a tint directive and keeps
 * the uniform's name. A program state stores values by name, and applying it looks up the tint
 * uniform and hands the colour to the sprite. The create functions link before they return, so a
 * caller gets either a linked program or null. The cache keeps programs by key and puts the plain
 * one in when it is constructed.
 */
#include "engine/render/ShaderProgram.h"

#include <cctype>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"

namespace engine {

const char* const ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "position_texture_color_noMVP";
const char* const ShaderProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const ShaderProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const ShaderProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";

namespace {

const char* const kDefaultVertexSource =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Has no comment lines, so a program built from it links with an empty tint name and draws
// plainly.
const char* const kPlainFragmentSource =
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
    "}\n";

// Moves two indices inward from both ends; a string of nothing but whitespace makes them meet and
// gives "". The casts matter because isspace is undefined for negative char values.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Accepts ASCII-style names such as "factorX" or "_t1" and refuses "", "2x" and "a b". link()
// relies on this to catch a directive with a missing name or with trailing words.
bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

}  // namespace

const char* ShaderProgram::getDefaultVertexSource() { return kDefaultVertexSource; }

ShaderProgram* ShaderProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils* files = FileUtils::getInstance();
    // The fragment file is checked first, so when both files are missing only this one is logged.
    if (!files->isFileExist(fragmentFile)) {
        log("ShaderProgram: fragment source %s not found", fragmentFile.c_str());
        return nullptr;
    }
    std::string fragment = files->getStringFromFile(fragmentFile);
    std::string vertex = kDefaultVertexSource;
    // Only an empty name selects the default source. A vertex file that is named but missing fails
    // the whole creation and does not fall back.
    if (!vertexFile.empty()) {
        if (!files->isFileExist(vertexFile)) {
            log("ShaderProgram: vertex source %s not found", vertexFile.c_str());
            return nullptr;
        }
        vertex = files->getStringFromFile(vertexFile);
    }
    return createWithByteArrays(vertex.c_str(), fragment.c_str());
}

ShaderProgram* ShaderProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    ShaderProgram* program = createAutoreleased<ShaderProgram>();
    // initWithByteArrays returns true on every path, so a null result here comes from link().
    if (!program->initWithByteArrays(vertexSource, fragmentSource) || !program->link()) return nullptr;
    return program;
}

bool ShaderProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    // Null and "" both select the default vertex source, while a null fragment source becomes "",
    // which link() then refuses. The program is unlinked again after this call; attribute bindings
    // made earlier stay.
    m_vertexSource = vertexSource && *vertexSource ? vertexSource : kDefaultVertexSource;
    m_fragmentSource = fragmentSource ? fragmentSource : "";
    m_linked = false;
    m_tintUniform.clear();
    return true;
}

void ShaderProgram::bindAttribLocation(const std::string& attributeName, unsigned index) {
    m_attributes[attributeName] = int(index);
}

int ShaderProgram::getAttribLocation(const std::string& attributeName) const {
    auto it = m_attributes.find(attributeName);
    return it == m_attributes.end() ? -1 : it->second;
}

bool ShaderProgram::link() {
    // Both results are reset first, so linking again after a source change cannot keep the old
    // tint name.
    m_linked = false;
    m_tintUniform.clear();
    if (trim(m_fragmentSource).empty()) {
        log("ShaderProgram: cannot link: the fragment source is empty");
        return false;
    }
    // the directive: a line comment "// tint: <uniform>"
    std::istringstream lines(m_fragmentSource);
    std::string line;
    // Each line goes through trim, which also drops the '\r' of files with CRLF endings. "  //
    // tint: factorX" becomes "tint: factorX" once the slashes are cut, and then "factorX".
    while (std::getline(lines, line)) {
        std::string t = trim(line);
        // Only a line that starts with the slashes can hold a directive; a comment after code on
        // the same line is passed over.
        if (t.compare(0, 2, "//") != 0) continue;
        t = trim(t.substr(2));
        if (t.compare(0, 5, "tint:") != 0) continue;
        std::string name = trim(t.substr(5));
        if (!isIdentifier(name)) {
            log("ShaderProgram: cannot link: bad tint directive \"%s\"", trim(line).c_str());
            return false;
        }
        // The scan goes on, so with several directives the last one wins, and a malformed one
        // further down still fails the link.
        m_tintUniform = name;
    }
    m_linked = true;
    return true;
}

// --- ShaderProgramState -------------------------------------------------

ShaderProgramState* ShaderProgramState::create(ShaderProgram* program) {
    return createAutoreleased<ShaderProgramState>(program);
}

bool ShaderProgramState::init(ShaderProgram* program) {
    if (!program) return false;
    m_program = program;
    return true;
}

void ShaderProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    // Creates the entry on first use. Setting the same name with another type changes the tag, and
    // the getters then answer only for the new type.
    Uniform& u = m_uniforms[name];
    u.type = Uniform::Type::Vec4;
    u.vec4 = value;
}

void ShaderProgramState::setUniformFloat(const std::string& name, float value) {
    Uniform& u = m_uniforms[name];
    u.type = Uniform::Type::Float;
    u.f = value;
}

void ShaderProgramState::setUniformInt(const std::string& name, int value) {
    Uniform& u = m_uniforms[name];
    u.type = Uniform::Type::Int;
    u.i = value;
}

bool ShaderProgramState::hasUniform(const std::string& name) const { return m_uniforms.count(name) > 0; }

Vec4 ShaderProgramState::getUniformVec4(const std::string& name) const {
    auto it = m_uniforms.find(name);
    return it != m_uniforms.end() && it->second.type == Uniform::Type::Vec4 ? it->second.vec4 : Vec4();
}

float ShaderProgramState::getUniformFloat(const std::string& name) const {
    auto it = m_uniforms.find(name);
    return it != m_uniforms.end() && it->second.type == Uniform::Type::Float ? it->second.f : 0.f;
}

int ShaderProgramState::getUniformInt(const std::string& name) const {
    auto it = m_uniforms.find(name);
    return it != m_uniforms.end() && it->second.type == Uniform::Type::Int ? it->second.i : 0;
}

bool ShaderProgramState::getTint(Color4F* tint) const {
    // The linked flag is tested as well as the name, because link() can fail on a later directive
    // after an earlier one has already stored a name. On every false return *tint is left
    // untouched.
    if (!m_program || !m_program->isLinked() || !m_program->hasTint()) return false;
    auto it = m_uniforms.find(m_program->getTintUniformName());
    if (it == m_uniforms.end() || it->second.type != Uniform::Type::Vec4) return false;
    const Vec4& v = it->second.vec4;
    *tint = Color4F(v.x, v.y, v.z, v.w);
    return true;
}

void ShaderProgramState::apply(Sprite* sprite) const { applyProgramState(sprite, this); }

// A null state, or one with no usable tint, resets the sprite to white with alpha 0 and the flag
// off, so an earlier program's tint does not linger.
void applyProgramState(Sprite* sprite, const ShaderProgramState* state) {
    if (!sprite) return;
    Color4F tint;
    if (state && state->getTint(&tint))
        sprite->setEffectTint(tint, true);
    else
        sprite->setEffectTint(Color4F(1, 1, 1, 0), false);
}

// --- ShaderCache --------------------------------------------------------

ShaderCache* ShaderCache::getInstance() {
    // Allocated once and not deleted here, so the cache stays usable while other static objects
    // are destroyed at exit.
    static ShaderCache* cache = new ShaderCache();
    return cache;
}

ShaderCache::ShaderCache() { reloadDefaultShaders(); }

ShaderProgram* ShaderCache::getProgram(const std::string& key) const {
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second.get();
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& key) {
    if (!program) {
        log("ShaderCache: null program for %s", key.c_str());
        return;
    }
    m_programs[key] = program;
}

void ShaderCache::removeProgram(const std::string& key) { m_programs.erase(key); }

void ShaderCache::reloadDefaultShaders() {
    // Clearing first also removes a program that was stored under the built-in key, so the plain
    // one is put back in its place.
    m_programs.clear();
    ShaderProgram* plain = ShaderProgram::createWithByteArrays(kDefaultVertexSource, kPlainFragmentSource);
    plain->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_POSITION, 0);
    plain->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_COLOR, 1);
    plain->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_TEX_COORD, 2);
    m_programs[ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP] = plain;
}

}  // namespace engine
