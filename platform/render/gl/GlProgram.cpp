/*
 * Builds GL programs from shader text and answers uniform queries without asking the driver again.
 * Load checks the name, reads the prelude, fragment and vertex sources and passes them to Build,
 * which compiles both stages, fixes the attribute slots, links, and records the active uniforms in
 * a map. Each failing step deletes the GL objects made so far and returns the driver's log. The
 * finished object owns the program id and deletes it when destroyed, so the context must be
 * current then too.
 */
#include "platform/render/gl/GlProgram.h"

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "platform/storage/Disk.h"

namespace platform::render::gl {

namespace {

// Accepts "Hidden/GrayScale" but not "a//b", "/a" or "../a". With dots excluded, a name cannot
// lead out of the shader folder.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    char prev = '/';
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '/';
        if (!ok || (c == '/' && prev == '/')) return false;
        prev = c;
    }
    return true;
}

// A shader source is a few KiB; anything near this is not one.
constexpr std::uint64_t kMaxShaderBytes = 1u << 20;

Result<std::string> ReadText(const std::filesystem::path& path) {
    auto bytes = storage::Disk::ReadRegularFile(path, kMaxShaderBytes);
    if (!bytes) {
        if (bytes.Err().Code == ErrorCode::NotFound)
            return MakeError(ErrorCode::NotFound, fmt::format("shader file {} is missing", path.string()));
        return MakeError(bytes.Err().Code, "shader file: " + bytes.Message());
    }
    return std::string(bytes->begin(), bytes->end());
}

// On success the caller owns the shader object; on failure it is deleted here, after its log has
// been read.
Result<GLuint> Compile(GLenum kind, const std::string& source, const std::string& what) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the terminating zero and may be 0, so at least one byte is
        // kept. Passing c_str() to the message cuts the text at the terminator.
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        return MakeError(ErrorCode::Format, fmt::format("{} does not compile: {}", what, log.c_str()));
    }
    return shader;
}

}  // namespace

Result<std::unique_ptr<GlProgram>> GlProgram::Load(const std::filesystem::path& folder, std::string_view name) {
    if (!SafeName(name)) return MakeError(ErrorCode::InvalidArgument, fmt::format("shader name '{}' is not a file name", name));
    auto prelude = ReadText(folder / "Common.glsl");
    if (!prelude) return prelude.Err();
    auto fragment = ReadText(folder / (std::string(name) + ".frag"));
    if (!fragment) return fragment.Err();
    std::filesystem::path vertexPath = folder / (std::string(name) + ".vert");
    std::error_code ec;
    // The error_code overload does not throw; a failed check counts as absent and selects the
    // common vertex shader. Vertex text is passed on without the prelude, so it needs its own
    // #version line.
    if (!std::filesystem::exists(vertexPath, ec)) vertexPath = folder / "Common.vert";
    auto vertex = ReadText(vertexPath);
    if (!vertex) return vertex.Err();
    // The prelude carries the #version line; "#line 1" keeps the log's line numbers those of
    // the shader's own file.
    return Build(std::string(name), *vertex, *prelude + "\n#line 1\n" + *fragment);
}

Result<std::unique_ptr<GlProgram>> GlProgram::Build(std::string name, const std::string& vertex,
                                                    const std::string& fragment) {
    auto vs = Compile(GL_VERTEX_SHADER, vertex, fmt::format("vertex shader of {}", name));
    if (!vs) return vs.Err();
    auto fs = Compile(GL_FRAGMENT_SHADER, fragment, fmt::format("fragment shader of {}", name));
    if (!fs) {
        // The vertex shader already compiled and nothing else owns it yet.
        glDeleteShader(*vs);
        return fs.Err();
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, *vs);
    glAttachShader(id, *fs);
    // Locations take effect only at link time, so they are set before glLinkProgram. The numbers
    // must match the attribute pointers of the vertex arrays the program is drawn with.
    glBindAttribLocation(id, 0, "aPos");
    glBindAttribLocation(id, 1, "aUv");
    glBindAttribLocation(id, 2, "aColor");
    // A skinned mesh's vertex data (SkinVertex), read by the skinning vertex stage only.
    glBindAttribLocation(id, 3, "aRest");
    glBindAttribLocation(id, 4, "aBones");
    glBindAttribLocation(id, 5, "aWeights");
    glBindAttribLocation(id, 6, "aMorph");
    glLinkProgram(id);
    // GL keeps an attached shader alive until its program goes, so the shaders can be released
    // here whether or not linking worked.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(id, length, nullptr, log.data());
        glDeleteProgram(id);
        return MakeError(ErrorCode::Format, fmt::format("shader {} does not link: {}", name, log.c_str()));
    }
    std::unique_ptr<GlProgram> p(new GlProgram());
    p->m_name = std::move(name);
    // From here the object's destructor is responsible for the id.
    p->m_id = id;
    GLint count = 0, maxLength = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    std::vector<char> buffer(static_cast<std::size_t>(std::max(maxLength, 1)));
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), maxLength, &length, &size, &type, buffer.data());
        std::string uniform(buffer.data(), static_cast<std::size_t>(length));
        // GL lists an array uniform under its first element, "name[0]". Dropping the suffix lets
        // callers ask for the plain name, and the size recorded beside it is the element count.
        if (uniform.size() > 3 && uniform.ends_with("[0]")) uniform.resize(uniform.size() - 3);
        p->m_uniforms[uniform] = {glGetUniformLocation(id, uniform.c_str()), size};
    }
    return p;
}

GlProgram::~GlProgram() {
    if (m_id) glDeleteProgram(m_id);
}

// GL ignores a glUniform call with location -1, so callers may set a uniform the shader does not
// use without testing first.
GLint GlProgram::Location(const std::string& uniform) const {
    auto it = m_uniforms.find(uniform);
    return it == m_uniforms.end() ? -1 : it->second.first;
}

int GlProgram::ArraySize(const std::string& uniform) const {
    auto it = m_uniforms.find(uniform);
    return it == m_uniforms.end() ? 0 : it->second.second;
}

}  // namespace platform::render::gl
