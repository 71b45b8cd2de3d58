// GlProgram: one linked GLSL 330 program of a named shader, built from the files of
// resources/shaders/: "Common.glsl" (the fragment prelude: clip test, shared uniforms)
// before "<Name>.frag", with "<Name>.vert" or else "Common.vert". Uniform locations are
// looked up once. Used by GlRenderBackend only; needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Result.h"

namespace platform::render::gl {

class GlProgram {
public:
    // Reads, compiles and links the shader `name` ("Hidden/GrayScale") from `folder`. Fails
    // (with the compiler's log) for a missing file or a compile or link error, and for a name
    // that is not plain path segments of letters, digits and '_'.
    static Result<std::unique_ptr<GlProgram>> Load(const std::filesystem::path& folder, std::string_view name);
    // From sources (the built-in fallback copy program).
    static Result<std::unique_ptr<GlProgram>> Build(std::string name, const std::string& vertex,
                                                    const std::string& fragment);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    const std::string& Name() const { return m_name; }
    GLuint Id() const { return m_id; }
    // -1 when the program has no such active uniform.
    GLint Location(const std::string& uniform) const;
    // Elements of an active uniform array (1 for a plain uniform, 0 when absent).
    int ArraySize(const std::string& uniform) const;

private:
    GlProgram() = default;
    std::string m_name;
    GLuint m_id = 0;
    std::unordered_map<std::string, std::pair<GLint, int>> m_uniforms;  // name → (location, size)
};

}  // namespace platform::render::gl
