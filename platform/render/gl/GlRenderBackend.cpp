/*
 * Draws a DrawList with OpenGL 3.3 into an offscreen screen target, which Present copies to the
 * window and ReadScreen reads back. Render first stages the vertices and indices of all commands
 * into shared buffers, then runs the cameras in list order and the overlays last. Textures, render
 * targets and rasterized text get GL objects on first use; they live in caches that Sweep trims.
 * Shader programs are built once in Init, and a shader without one falls back to the default
 * program. All state sits in Impl, whose methods need its context to be current.
 */
#include "platform/render/gl/GlRenderBackend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log/Log.h"
#include "platform/render/FontFace.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderRegistry.h"
#include "platform/render/TextMetrics.h"
#include "platform/render/gl/GlProgram.h"

namespace platform::render::gl {

namespace {

// Init fails without this program, which is why ProgramFor can rely on it.
constexpr const char* kDefaultShader = "Sprites/Default";
// At this many entries TextFor sweeps before adding another. The limit is soft: entries used in
// the current frame stay even when the cache is full.
constexpr int kTextCacheLimit = 512;
// Counted in rendered frames. A text last used in frame 100 is first old enough in frame 401, and
// the periodic sweep of frame 420 drops it.
constexpr int kIdleFramesBeforeDrop = 300;

// A plain copy, used when "Sprites/Default" cannot be read from disk for a blit without a
// material; it matches that shader's behaviour with white vertices.
constexpr const char* kCopyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 _MVP;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = _MVP * vec4(aPos, 1.0); }
)";
constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, vUv) * vColor; }
)";

// The GL copy of an ordinary texture. The weak reference lets the texture die while cached; Sweep
// then deletes the GL object. The initial version is the largest 64-bit value, so that a new
// texture, whose version starts at 0, counts as out of date.
struct GlTexture {
    std::weak_ptr<Texture> ref;
    GLuint id = 0;
    std::uint64_t version = ~std::uint64_t{0};
    int width = 1, height = 1;
};

// A framebuffer with a single colour texture and no depth buffer. Used for render textures, camera
// layers and the screen; only render textures set ref, and only layers are dropped by lastUsed.
struct GlTarget {
    std::weak_ptr<Texture> ref;
    GLuint fbo = 0, color = 0;
    int width = 0, height = 0;
    int lastUsed = 0;
};

// One rasterized text. A failed entry has no GL texture and stays cached, so that the same text is
// not rasterized, and its failure not logged, every frame.
struct TextTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    int lastUsed = 0;
    bool failed = false;
};

// A command's slice of Impl::indices, in elements rather than bytes. A count of 0 means the
// command is skipped.
struct Range {
    std::uint32_t start = 0, count = 0;
    const TextTexture* text = nullptr;  // a text command's glyph texture, found while staging
};

// What a bound command needs; one pass.
struct BoundTexture {
    GLuint id = 0;
    // Never 0 by default, because BindMaterial divides by both for the texel size.
    int width = 1, height = 1;
};

GLint GlWrap(WrapMode mode) {
    switch (mode) {
        case WrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case WrapMode::Mirror: return GL_MIRRORED_REPEAT;
        case WrapMode::Repeat: break;
    }
    return GL_REPEAT;
}

// The result says only which GL format matches; whether the device takes it is decided in Upload.
// Uncompressed formats and PVRTC give nullopt.
std::optional<GLenum> CompressedFormat(TextureFormat f) {
    switch (f) {
        case TextureFormat::DXT1: return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        case TextureFormat::DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        case TextureFormat::DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        // ETC2 RGB decoders read ETC1 data unchanged.
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB: return GL_COMPRESSED_RGB8_ETC2;
        case TextureFormat::ETC2_RGBA1: return GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2;
        case TextureFormat::ETC2_RGBA8: return GL_COMPRESSED_RGBA8_ETC2_EAC;
        default: return std::nullopt;
    }
}

// The GL library unloads the Mesa driver when the display closes at exit; its remaining
// allocations would then be reported by the leak checker without a module name, so they
// could not be told from ours. Pinning the loaded driver keeps its name on them (and the
// suppression in cmake/lsan.supp applies).
void PinGlDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // RTLD_NOLOAD only finds a library that is already loaded, and RTLD_NODELETE keeps it
            // mapped from then on. The handle is dropped on purpose, as nothing will close it.
            if (name.find("/dri/") != std::string_view::npos) (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

// Owns the GL context and every GL object, but not the window. The caches hand out references and
// pointers to their elements; the map types used keep those valid when other elements are added,
// so only erasing an entry ends them.
struct GlRenderBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::filesystem::path shaderFolder;
    bool s3tc = false, etc2 = false;
    std::string description;

    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint skinVbo = 0;  // attributes 3..6 of vao, filled only in frames with skinned draws
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    GLuint white = 0, black = 0, grey = 0;
    std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs;
    std::unique_ptr<GlProgram> copy;
    // Shader names already reported by ProgramFor, so each is logged once.
    std::set<std::string, std::less<>> warnedShaders;

    // Keyed by instance id, with a weak reference in the entry to tell when the texture has gone.
    std::unordered_map<int, GlTexture> textures;  // by instance id
    std::unordered_map<int, GlTarget> targets;    // render textures, by instance id
    std::map<std::pair<int, int>, GlTarget> layers;  // camera layers, by size
    GlTarget screen;
    std::unordered_map<std::string, TextTexture> texts;

    // Per-frame staging copies. They are kept as members so that their memory is reused from frame
    // to frame.
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<SkinVertex> skinVertices;  // parallel to vertices while a frame has skinned draws
    int frame = 0;
    bool rendered = false;
    // Reset at the start of each Render, so it describes the latest frame only.
    GlFrameStats stats;
    bool warnedIndices = false;
    bool warnedSkin = false;

    ~Impl();
    Status Init();
    // Builds every registered shader that has a program file; returns why the default one
    // did not build (empty when it did).
    std::string LoadPrograms();
    GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void EnsureTarget(GlTarget& t, int w, int h);
    GlTarget& TargetFor(const std::shared_ptr<RenderTexture>& rt);
    GlTarget& Destination(const std::shared_ptr<RenderTexture>& rt) { return rt ? TargetFor(rt) : screen; }
    BoundTexture TextureFor(const std::shared_ptr<Texture>& texture);
    void Upload(const Texture& t, GlTexture& g);
    const TextTexture* TextFor(const TextRun& run);
    GlProgram& ProgramFor(const std::string& shader);

    // The command's skinning data when it has one for each of its vertices.
    const SkinStream* SkinOf(const DrawCmd& cmd);
    void StageSkins(const DrawList& list);
    void Stage(const DrawList& list, std::vector<std::vector<Range>>& cameraRanges, std::vector<Range>& overlayRanges);
    Range StageCommand(const DrawList& list, const DrawCmd& cmd);
    void ExecuteCamera(const CameraPass& pass, const std::vector<Range>& ranges);
    void DrawCommands(const std::vector<DrawCmd>& cmds, const std::vector<Range>& ranges, const glm::mat4& mvp,
                      int targetW, int targetH);
    void Bind(GlTarget& target, int x, int y, int w, int h);
    void SetBlend(BlendMode mode);
    void BindMaterial(GlProgram& program, const MaterialReader* material, BoundTexture main, int pass, int targetW,
                      int targetH, const glm::mat4& mvp);
    void DrawQuad(GlProgram& program, const MaterialReader* material, BoundTexture source, int pass, int w, int h);
    void Sweep();
};

// Without a context no GL object can exist, so there is nothing to free. Also runs when Init fails
// halfway: ids still 0 are ignored by the glDelete functions.
GlRenderBackend::Impl::~Impl() {
    if (!context) return;
    SDL_GL_MakeCurrent(window, context);
    // Programs delete their GL ids in their own destructors. Left to the implicit member
    // destruction, that would happen after the context is gone.
    programs.clear();
    copy.reset();
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    auto dropTarget = [](GlTarget& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
    };
    for (auto& [id, t] : targets) dropTarget(t);
    for (auto& [size, t] : layers) dropTarget(t);
    dropTarget(screen);
    for (auto& [key, t] : texts)
        if (t.id) glDeleteTextures(1, &t.id);
    GLuint solid[] = {white, black, grey};
    glDeleteTextures(3, solid);
    GLuint buffers[] = {vbo, ibo, quadVbo, quadIbo, skinVbo};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {vao, quadVao};
    glDeleteVertexArrays(2, arrays);
    SDL_GL_DeleteContext(context);
}

GLuint GlRenderBackend::Impl::SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    GLuint id = 0;
    const std::uint8_t px[4] = {r, g, b, a};
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // A one-level texture needs a filter without mipmaps. GL's default minification filter expects
    // a full chain, and the texture would count as incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

// Order matters: the context must be current before any version query or GL call, and the version
// is checked before the 3.3 objects are made. An error may leave some objects behind; the
// destructor of Impl releases them.
Status GlRenderBackend::Impl::Init() {
    context = SDL_GL_CreateContext(window);
    if (!context) return MakeError(ErrorCode::Unsupported, std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    if (SDL_GL_MakeCurrent(window, context) != 0)
        return MakeError(ErrorCode::Unsupported, std::string("cannot make the OpenGL context current: ") + SDL_GetError());
    if (epoxy_gl_version() < 33)
        return MakeError(ErrorCode::Unsupported, fmt::format("OpenGL {}.{} is below 3.3", epoxy_gl_version() / 10,
                                                             epoxy_gl_version() % 10));
    PinGlDrivers();
    SDL_GL_SetSwapInterval(0);  // the engine paces frames itself
    description = fmt::format("{} / OpenGL {}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    // ETC2 is part of desktop OpenGL from 4.3; older contexts may offer it through the extension.
    // When a flag is false, Upload decodes those formats on the CPU.
    etc2 = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_ES3_compatibility");

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    // Describes Vertex for whichever vertex array and GL_ARRAY_BUFFER are bound at the call, so it
    // serves both the streamed geometry and the quad. Colour bytes are normalized: 255 reaches the
    // shader as 1.0.
    auto attributes = [] {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Color)));
    };
    attributes();
    glGenBuffers(1, &skinVbo);
    glBindBuffer(GL_ARRAY_BUFFER, skinVbo);
    const GLuint skinAttributes[4] = {3, 4, 5, 6};
    const std::size_t skinOffsets[4] = {offsetof(SkinVertex, Rest), offsetof(SkinVertex, Bones),
                                        offsetof(SkinVertex, Weights), offsetof(SkinVertex, Morph)};
    // Pointers only; the arrays stay disabled until StageSkins finds a skinned draw. Rest has
    // three floats, the others four, and bone numbers arrive as floats too.
    for (int a = 0; a < 4; ++a)
        glVertexAttribPointer(skinAttributes[a], a == 0 ? 3 : 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<void*>(skinOffsets[a]));
    glBindBuffer(GL_ARRAY_BUFFER, vbo);

    const Color32 opaque{255, 255, 255, 255};
    // Corners in clip space, so an identity matrix makes the quad fill the viewport. Texture
    // coordinate (0, 0) is at the bottom left.
    const Vertex quad[4] = {{{-1, -1, 0}, {0, 0}, opaque}, {{-1, 1, 0}, {0, 1}, opaque}, {{1, 1, 0}, {1, 1}, opaque},
                            {{1, -1, 0}, {1, 0}, opaque}};
    const std::uint32_t quadIndices[6] = {0, 1, 2, 2, 3, 0};
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &quadIbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    // The element buffer binding belongs to the vertex array, so quadVao must be bound here and
    // DrawQuad need not bind the buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices, GL_STATIC_DRAW);
    attributes();
    glBindVertexArray(0);

    white = SolidTexture(255, 255, 255, 255);
    black = SolidTexture(0, 0, 0, 255);
    grey = SolidTexture(128, 128, 128, 255);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    auto copyProgram = GlProgram::Build("copy", kCopyVertex, kCopyFragment);
    if (!copyProgram) return copyProgram.Err();
    copy = std::move(*copyProgram);
    std::string defaultFault = LoadPrograms();
    // A fault in any other shader is only logged, but this one stands in for all of them, so its
    // absence stops the start.
    if (!programs.count(kDefaultShader))
        return MakeError(ErrorCode::NotFound, fmt::format("the default shader {} did not build from {}: {}",
                                                          kDefaultShader, shaderFolder.string(), defaultFault));
    return {};
}

// Shaders that lack a file or do not build are logged and left out of the map; ProgramFor then
// substitutes the default program for them.
std::string GlRenderBackend::Impl::LoadPrograms() {
    std::string defaultFault;
    for (const std::string& name : ShaderRegistry::Names()) {
        std::error_code ec;
        const std::filesystem::path file = shaderFolder / (name + ".frag");
        if (!std::filesystem::exists(file, ec)) {
            if (name == kDefaultShader) defaultFault = fmt::format("shader file {} is missing", file.string());
            log::Log::Warning("No GL program for shader {}: it is drawn as {}", name, kDefaultShader);
            continue;
        }
        auto p = GlProgram::Load(shaderFolder, name);
        if (!p) {
            if (name == kDefaultShader) defaultFault = p.Message();
            log::Log::Error("Shader {}: {}", name, p.Message());
            continue;
        }
        programs[name] = std::move(*p);
    }
    return defaultFault;
}

// The fallback lookup cannot fail after a successful Init. Programs are held by pointer and the
// map is not changed while drawing, so the reference stays good.
GlProgram& GlRenderBackend::Impl::ProgramFor(const std::string& shader) {
    auto it = programs.find(shader);
    if (it != programs.end()) return *it->second;
    if (warnedShaders.insert(shader).second)
        log::Log::Warning("Shader '{}' has no GL program; drawing with {}", shader, kDefaultShader);
    return *programs.at(kDefaultShader);
}

// Makes the target exactly w x h, clamped to 1..MaxSize. An unchanged size returns at once and
// keeps the pixels; a new size replaces the storage and clears it to transparent, so earlier
// contents are lost. Framebuffer, texture binding and scissor switch are restored afterwards.
void GlRenderBackend::Impl::EnsureTarget(GlTarget& t, int w, int h) {
    w = std::clamp(w, 1, Texture::MaxSize);
    h = std::clamp(h, 1, Texture::MaxSize);
    if (t.fbo && t.width == w && t.height == h) return;
    // A target is also made when a draw first samples it, between binding its own target
    // and drawing: what was bound stays bound.
    GLint boundFramebuffer = 0, boundTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (!t.fbo) glGenFramebuffers(1, &t.fbo);
    if (!t.color) glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // Null data allocates storage with undefined pixels, hence the clear below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::Log::Error("GL framebuffer {} x {} is incomplete", w, h);
    // The scissor box also limits glClear. A box left by an earlier Bind would leave part of the
    // new target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (scissor) glEnable(GL_SCISSOR_TEST);
    t.width = w;
    t.height = h;
}

// Finds or makes the GL side of a render texture and follows its current size, so a resize takes
// effect at the next use. The render texture must not be null; Destination handles that case.
GlTarget& GlRenderBackend::Impl::TargetFor(const std::shared_ptr<RenderTexture>& rt) {
    GlTarget& t = targets[rt->InstanceId()];
    t.ref = rt;
    t.lastUsed = frame;
    EnsureTarget(t, rt->Width(), rt->Height());
    return t;
}

void GlRenderBackend::Impl::Upload(const Texture& t, GlTexture& g) {
    ++stats.TextureUploads;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    const int count = t.MipmapCount();
    // Clamped so that at least one level remains even if the wanted base lies past the end of the
    // chain.
    const int base = std::clamp(t.BaseLevel(), 0, std::max(0, count - 1));
    const bool generate = t.MipmapsFromLevel0() && count > 1;
    // With generated mips only the base level is sent. Otherwise all levels from the base on are:
    // 5 levels with base 2 give 3, and the texture's levels 2..4 become GL levels 0..2.
    const int levels = count == 0 ? 0 : (generate ? 1 : count - base);
    const auto native = CompressedFormat(t.Format());
    // The range test relies on the DXT formats being adjacent in the enum. The remaining formats
    // with a GL equivalent are the ETC ones, so the etc2 flag decides for them.
    const bool compressedOk = native && ((t.Format() >= TextureFormat::DXT1 && t.Format() <= TextureFormat::DXT5) ? s3tc : etc2);
    int uploaded = 0;
    std::vector<Color32> rgba;
    for (int l = 0; l < levels; ++l) {
        const int level = base + l, w = t.LevelWidth(level), h = t.LevelHeight(level);
        const auto data = t.LevelData(level);
        if (compressedOk) {
            glCompressedTexImage2D(GL_TEXTURE_2D, l, *native, w, h, 0, static_cast<GLsizei>(data.size()), data.data());
        } else if (t.Format() == TextureFormat::RGBA32 && data.size() >= std::size_t{4} * static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        } else if (DecodeToRgba8(t.Format(), data, w, h, rgba)) {
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        } else {
            // A level that cannot be read ends the chain; the levels before it are still used.
            break;
        }
        ++uploaded;
    }
    if (uploaded == 0) {
        // PVRTC or unreadable data: the texture samples as opaque white, as its sampling copy.
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        uploaded = 1;
        log::Log::Warning("Texture '{}' ({}) cannot be uploaded; drawn white", t.Name(), TextureFormatName(t.Format()));
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without generated mips the chain must end at the last level sent, or GL would treat the
    // texture as incomplete. 1000 is GL's own default, which lets glGenerateMipmap fill the whole
    // chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, generate ? 1000 : uploaded - 1);
    if (generate) glGenerateMipmap(GL_TEXTURE_2D);
    // Mipmap filters are chosen only when lower levels exist, so Trilinear on a single level acts
    // as plain linear filtering.
    const bool mips = generate || uploaded > 1;
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (t.GetFilterMode()) {
        case FilterMode::Point:
            minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear: minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR; break;
        case FilterMode::Trilinear: minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GlWrap(t.GetWrapMode()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GlWrap(t.GetWrapMode()));
    // Recording the version marks the copy as current, also when the white substitute was used, so
    // it is not tried again until the next Apply.
    g.version = t.Version();
    // The full size, even if the base level skipped larger ones: texel sizes given to shaders then
    // do not depend on the quality limit.
    g.width = t.Width();
    g.height = t.Height();
}

// Gives the GL texture to sample, uploading it first when it is new or its version has changed. A
// null texture gives the white one. May change the 2D binding of the active unit, so callers
// select the unit beforehand and bind the result themselves.
BoundTexture GlRenderBackend::Impl::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return {white, 1, 1};
    if (texture->IsRenderTexture()) {
        // A render texture has its pixels in its target and no upload. If nothing was drawn to it
        // yet, TargetFor makes it and it samples as transparent.
        GlTarget& t = TargetFor(std::static_pointer_cast<RenderTexture>(texture));
        return {t.color, t.width, t.height};
    }
    GlTexture& g = textures[texture->InstanceId()];
    if (g.ref.expired()) g.ref = texture;
    if (g.version != texture->Version() || !g.id) Upload(*texture, g);
    return {g.id, g.width, g.height};
}

// Returns the cached image of a text, rasterizing it at first use, or null when it cannot be
// drawn. The pointer is into the cache and holds for the current frame, because Sweep spares
// entries whose lastUsed is this frame.
const TextTexture* GlRenderBackend::Impl::TextFor(const TextRun& run) {
    const std::string text = run.RichText ? TextMetrics::PlainText(run.Text) : run.Text;
    // The key lists all that the rasterizer is given, so two runs that look alike share an image
    // whatever their colour or position. The unit separator \x1f keeps neighbouring fields from
    // running together.
    const std::string key = fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}", run.Font, run.FontSize, static_cast<int>(run.Style),
                                        static_cast<int>(run.Alignment), run.LineSpacing, text);
    auto it = texts.find(key);
    if (it != texts.end()) {
        it->second.lastUsed = frame;
        return it->second.failed ? nullptr : &it->second;
    }
    // Sweeps before the new entry is added, as a reference taken earlier could be erased by it.
    if (texts.size() >= kTextCacheLimit) Sweep();
    TextTexture& entry = texts[key];
    entry.lastUsed = frame;
    ++stats.TextRasterized;
    auto face = FontFace::Load(run.Font, std::clamp(run.FontSize, 1, FontFace::MaxPixelSize), run.Style);
    if (!face) {
        log::Log::Warning("Text '{}' is not drawn: font '{}': {}", text.substr(0, 40), run.Font, face.Message());
        entry.failed = true;
        return nullptr;
    }
    auto bitmap = (*face)->Rasterize(text, run.Alignment, run.LineSpacing);
    if (!bitmap || bitmap->Width < 1 || bitmap->Height < 1) {
        if (!bitmap) log::Log::Warning("Text '{}' is not drawn: {}", text.substr(0, 40), bitmap.Message());
        entry.failed = true;
        return nullptr;
    }
    const std::size_t row = std::size_t{4} * static_cast<std::size_t>(bitmap->Width);
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(bitmap->Height));
    // Rows are reversed because GL takes the first row as the bottom one, while the bitmap starts
    // at the top: with 20 rows, row 0 goes to row 19.
    for (int y = 0; y < bitmap->Height; ++y)
        std::memcpy(flipped.data() + row * static_cast<std::size_t>(bitmap->Height - 1 - y),
                    bitmap->Rgba.data() + row * static_cast<std::size_t>(y), row);
    glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap->Width, bitmap->Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.width = bitmap->Width;
    entry.height = bitmap->Height;
    return &entry;
}

// Frees GL objects that are no longer wanted. Textures and render targets go when their owner has
// been destroyed; layers and texts have no owner and go by age.
void GlRenderBackend::Impl::Sweep() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.ref.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets.begin(); it != targets.end();) {
        if (it->second.ref.expired()) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.color);
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = layers.begin(); it != layers.end();) {
        if (frame - it->second.lastUsed > kIdleFramesBeforeDrop) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.color);
            it = layers.erase(it);
        } else {
            ++it;
        }
    }
    // Taken once before erasing starts. In a full cache every text not used this frame is dropped,
    // not just enough of them to get below the limit.
    const bool full = texts.size() >= kTextCacheLimit;
    for (auto it = texts.begin(); it != texts.end();) {
        const int idle = frame - it->second.lastUsed;
        if (idle > kIdleFramesBeforeDrop || (full && idle > 0)) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

// Copies a command's indices into the shared index buffer and returns their range, with count 0 if
// the command is out of bounds or cannot be drawn. For text it also finds the glyph image and
// rewrites the texture coordinates in the staged vertices.
Range GlRenderBackend::Impl::StageCommand(const DrawList& list, const DrawCmd& cmd) {
    Range r{static_cast<std::uint32_t>(indices.size()), 0};
    const std::size_t firstVertex = cmd.FirstVertex, vertexCount = cmd.VertexCount;
    // The sums are made in size_t, so large 32-bit values cannot wrap around and pass the check.
    if (firstVertex + vertexCount > list.Vertices.size()) return r;
    if (cmd.IndexCount > 0) {
        if (std::size_t{cmd.FirstIndex} + cmd.IndexCount > list.Indices.size()) return r;
        for (std::uint32_t i = 0; i < cmd.IndexCount; ++i) {
            const std::uint32_t index = list.Indices[cmd.FirstIndex + i];
            if (index >= vertexCount) {
                // Takes back the indices already added, so the next command starts where this one
                // would have. The error is logged once per backend.
                indices.resize(r.start);
                if (!warnedIndices) log::Log::Error("Draw '{}' has an index past its vertices; not drawn", cmd.Name);
                warnedIndices = true;
                return r;
            }
            // Indices in the list count from the command's first vertex; here they become
            // absolute: 2 with FirstVertex 40 is stored as 42. That lets one draw call span
            // several commands.
            indices.push_back(cmd.FirstVertex + index);
        }
    } else {
        // Without indices the vertices are a triangle list in order, and an incomplete last
        // triangle is left out: 8 vertices give 6 indices.
        for (std::uint32_t i = 0; i < vertexCount / 3 * 3; ++i) indices.push_back(cmd.FirstVertex + i);
    }
    r.count = static_cast<std::uint32_t>(indices.size()) - r.start;
    if (cmd.Text) {
        // Entries found this frame stay in the cache until the frame is drawn.
        r.text = TextFor(*cmd.Text);
        if (!r.text) {
            r.count = 0;
        } else {
            const TextTexture* text = r.text;
            float u1 = 1, v0 = 0;
            const glm::vec2 m = cmd.Text->MeasuredSize;
            // The text occupies the top left of its image. For a measured 100 x 20 in an image of
            // 128 x 32, u1 is 0.78125 and v0 is 1 - 0.625 = 0.375, so v runs from 0.375 to 1. An
            // unset measured size uses the whole image.
            if (m.x > 0 && m.y > 0) {
                u1 = std::min(1.0f, m.x / static_cast<float>(text->width));
                v0 = 1.0f - std::min(1.0f, m.y / static_cast<float>(text->height));
            }
            // The quad's 0..1 texture coordinates onto the measured region of the text's image,
            // for every vertex: a mesh effect (an outline, a shadow) draws the quad several
            // times, as a stream of triangles. Read from the list, as cameras that show the same
            // renderer share its vertices.
            Vertex* v = vertices.data() + firstVertex;
            const Vertex* from = list.Vertices.data() + firstVertex;
            for (std::size_t i = 0; i < vertexCount; ++i)
                v[i].Uv = {from[i].Uv.x * u1, v0 + from[i].Uv.y * (1.0f - v0)};
        }
    }
    return r;
}

const SkinStream* GlRenderBackend::Impl::SkinOf(const DrawCmd& cmd) {
    // Only camera draws have their skinning data staged; an overlay (Camera < 0) draws its own
    // vertices.
    if (!cmd.Skin || cmd.Camera < 0) return nullptr;
    if (cmd.Skin->Vertices.size() != cmd.VertexCount) {
        if (!warnedSkin)
            log::Log::Error("Draw '{}' has {} skinned vertices for {} vertices; drawn at rest", cmd.Name,
                            cmd.Skin->Vertices.size(), cmd.VertexCount);
        warnedSkin = true;
        return nullptr;
    }
    return cmd.Skin.get();
}

// Fills a second vertex buffer that runs parallel to vertices, so one index addresses both. Needs
// vertices to be staged and vao to be bound, since the attribute switches below act on the bound
// vertex array.
void GlRenderBackend::Impl::StageSkins(const DrawList& list) {
    skinVertices.clear();
    for (const CameraPass& pass : list.Cameras)
        for (const DrawCmd& cmd : pass.Draws) {
            const SkinStream* skin = SkinOf(cmd);
            if (!skin || std::size_t{cmd.FirstVertex} + cmd.VertexCount > vertices.size()) continue;
            // Sized only when the first skinned draw is found, so an empty vector afterwards means
            // the frame has none. Vertices of other draws keep default values.
            if (skinVertices.empty()) skinVertices.resize(vertices.size());
            std::copy(skin->Vertices.begin(), skin->Vertices.end(), skinVertices.begin() + cmd.FirstVertex);
        }
    // Without skinned draws the attributes stay off and read as constants.
    for (GLuint a = 3; a <= 6; ++a) {
        if (skinVertices.empty())
            glDisableVertexAttribArray(a);
        else
            glEnableVertexAttribArray(a);
    }
    if (skinVertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, skinVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skinVertices.size() * sizeof(SkinVertex)),
                 skinVertices.data(), GL_STREAM_DRAW);
    // Only the general binding goes back to vbo; the attribute pointers remember the buffers they
    // were set up with.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

// Uploads a whole frame's geometry once, before any drawing. The range lists get one entry per
// command, skipped ones included, so that DrawCommands can use the same position in both.
void GlRenderBackend::Impl::Stage(const DrawList& list, std::vector<std::vector<Range>>& cameraRanges,
                                  std::vector<Range>& overlayRanges) {
    // A private copy, because StageCommand changes the texture coordinates of text while the list
    // stays const. It must be complete before the first StageCommand, which writes into it.
    vertices.assign(list.Vertices.begin(), list.Vertices.end());
    indices.clear();
    cameraRanges.resize(list.Cameras.size());
    for (std::size_t c = 0; c < list.Cameras.size(); ++c) {
        cameraRanges[c].clear();
        for (const DrawCmd& cmd : list.Cameras[c].Draws) cameraRanges[c].push_back(StageCommand(list, cmd));
    }
    overlayRanges.clear();
    for (const DrawCmd& cmd : list.Overlays) overlayRanges.push_back(StageCommand(list, cmd));
    // Bound before the element buffer, which would otherwise attach to whichever vertex array was
    // current.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    StageSkins(list);
}

// The scissor box equals the viewport. A viewport alone does not limit glClear, so the box is what
// keeps a camera's clear inside its own rectangle.
void GlRenderBackend::Impl::Bind(GlTarget& target, int x, int y, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
}

void GlRenderBackend::Impl::SetBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (mode) {
        // Alpha has its own factors so that coverage adds up properly. Red at alpha 0.5 over a
        // transparent layer gives colour 0.5 and alpha 0.5, a premultiplied result that the
        // Premultiplied mode can later put over the screen.
        case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        // Additive and Multiply leave the destination's alpha as it was.
        case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
        case BlendMode::Multiply: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
        case BlendMode::Premultiplied: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Opaque: break;
    }
}

// Selects the program and sets its uniforms from the material, or from the shader's defaults for
// properties that are not set. Everything has to be set anew, as a program keeps the values of its
// previous draw. Leaves texture unit 0 active.
void GlRenderBackend::Impl::BindMaterial(GlProgram& program, const MaterialReader* material, BoundTexture main, int pass,
                                         int targetW, int targetH, const glm::mat4& mvp) {
    glUseProgram(program.Id());
    glUniformMatrix4fv(program.Location("_MVP"), 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform4f(program.Location("_ScreenParams"), static_cast<float>(targetW), static_cast<float>(targetH),
                1.0f / static_cast<float>(std::max(1, targetW)), 1.0f / static_cast<float>(std::max(1, targetH)));
    // DrawCommands passes -1 for no particular pass, which reaches the shader as 0.
    glUniform1i(program.Location("_Pass"), std::max(0, pass));
    // Clipping is off unless the caller turns it on after this call, as DrawCommands does.
    glUniform1i(program.Location("_UseClipRect"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, main.id);
    glUniform1i(program.Location("_MainTex"), 0);
    glUniform4f(program.Location("_MainTex_TexelSize"), 1.0f / static_cast<float>(main.width),
                1.0f / static_cast<float>(main.height), static_cast<float>(main.width), static_cast<float>(main.height));
    // Looked up by the program's name and not the material's shader: after a fallback, the
    // properties bound are those of the program actually running.
    const ShaderInfo* info = ShaderRegistry::Find(program.Name());
    if (!info) return;
    int unit = 1;
    for (const ShaderProperty& p : info->Properties) {
        // Already bound on unit 0 from the caller's choice of main texture.
        if (p.Name == "_MainTex") continue;
        const GLint loc = program.Location(p.Name);
        // The program does not use this property, so it takes no texture unit either.
        if (loc < 0) continue;
        const bool set = material && material->IsSet(p.Name);
        switch (p.Type) {
            case ShaderPropertyType::Float: glUniform1f(loc, set ? material->GetFloat(p.Name) : p.Default.x); break;
            case ShaderPropertyType::Vector:
            case ShaderPropertyType::Color: {
                const glm::vec4 v = set ? material->GetVector(p.Name) : p.Default;
                glUniform4f(loc, v.x, v.y, v.z, v.w);
                break;
            }
            case ShaderPropertyType::VectorArray: {
                // Unset arrays read as zeros: a program's uniforms outlive the draw, and an
                // array left from another material's draw would pose this one.
                std::vector<glm::vec4> values =
                    set ? material->GetVectorArray(p.Name) : std::vector<glm::vec4>{};
                // Fits the data to the array declared in the shader: missing elements become zero
                // and extra ones are cut.
                values.resize(static_cast<std::size_t>(program.ArraySize(p.Name)), glm::vec4(0.0f));
                if (!values.empty())
                    glUniform4fv(loc, static_cast<GLsizei>(values.size()), glm::value_ptr(values[0]));
                break;
            }
            case ShaderPropertyType::Texture: {
                GLuint id = p.DefaultTexture == "black" ? black : p.DefaultTexture == "grey" ? grey : white;
                int w = 1, h = 1;
                // An upload binds on the active unit: make that this property's unit, so the
                // main texture already bound on unit 0 stays.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                if (set)
                    if (auto tex = material->GetTexture(p.Name)) {
                        const BoundTexture b = TextureFor(tex);
                        id = b.id, w = b.width, h = b.height;
                    }
                glBindTexture(GL_TEXTURE_2D, id);
                glUniform1i(loc, unit);
                const GLint texel = program.Location(p.Name + "_TexelSize");
                if (texel >= 0)
                    glUniform4f(texel, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), static_cast<float>(w),
                                static_cast<float>(h));
                ++unit;
                break;
            }
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

// Draws commands in order from the staged ranges, joining neighbours into one call where nothing
// between them changes. The ranges must come from Stage for the same commands, and the order is
// never altered, since blending depends on it.
void GlRenderBackend::Impl::DrawCommands(const std::vector<DrawCmd>& cmds, const std::vector<Range>& ranges,
                                         const glm::mat4& mvp, int targetW, int targetH) {
    glBindVertexArray(vao);
    std::size_t i = 0;
    while (i < cmds.size()) {
        const DrawCmd& cmd = cmds[i];
        if (ranges[i].count == 0) {
            ++i;
            continue;
        }
        BoundTexture main;
        if (cmd.Text) {
            // The text pointer is not null here: StageCommand sets the count to 0 when there is no
            // image, and such commands were skipped above.
            main = {ranges[i].text->id, ranges[i].text->width, ranges[i].text->height};
        } else {
            // A texture on the command itself takes precedence over the material's.
            main = TextureFor(cmd.MainTexture ? cmd.MainTexture : cmd.Material.MainTexture());
        }
        // Batch the following commands that draw the same way and sit next in the indices.
        std::size_t end = i + 1;
        std::uint32_t count = ranges[i].count;
        const SkinStream* skin = SkinOf(cmd);
        // Text and skinned commands are drawn singly, having their own image or matrix. For the
        // others the ranges must touch: 6 indices from 12 can be joined by a range that starts at
        // 18.
        while (!cmd.Text && !cmd.Skin && end < cmds.size()) {
            const DrawCmd& next = cmds[end];
            if (next.Text || next.Skin || next.Blend != cmd.Blend || next.ClipRect != cmd.ClipRect ||
                !next.Material.SameAs(cmd.Material) || next.MainTexture != cmd.MainTexture ||
                ranges[end].start != ranges[i].start + count)
                break;
            count += ranges[end].count;
            ++end;
        }
        GlProgram& program = ProgramFor(cmd.Material.Shader());
        BindMaterial(program, &cmd.Material, main, -1, targetW, targetH, mvp);
        if (cmd.ClipRect) {
            const scene::Rect& c = *cmd.ClipRect;
            // Set after BindMaterial, which switches clipping off.
            glUniform1i(program.Location("_UseClipRect"), 1);
            glUniform4f(program.Location("_ClipRect"), c.xMin(), c.yMin(), c.xMax(), c.yMax());
        }
        // False also for a draw whose skin data did not match its vertices; it then uses the plain
        // positions.
        glUniform1i(program.Location("_Skinned"), skin ? 1 : 0);
        const glm::mat4 objectToWorld = skin ? skin->ObjectToWorld : glm::mat4(1.0f);
        glUniformMatrix4fv(program.Location("_ObjectToWorld"), 1, GL_FALSE, glm::value_ptr(objectToWorld));
        SetBlend(cmd.Blend);
        // With an element buffer bound, the last argument is a byte offset into it: start 12 gives
        // 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(ranges[i].start) * sizeof(std::uint32_t)));
        stats.Commands += static_cast<int>(end - i);
        ++stats.DrawCalls;
        i = end;
    }
}

// Draws the full-viewport quad with the identity matrix. Target and blend mode are the caller's to
// set beforehand. The streamed vertex array is bound again at the end.
void GlRenderBackend::Impl::DrawQuad(GlProgram& program, const MaterialReader* material, BoundTexture source, int pass,
                                     int w, int h) {
    BindMaterial(program, material, source, pass, w, h, glm::mat4(1.0f));
    glBindVertexArray(quadVao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(vao);
    ++stats.Blits;
}

// Draws one camera. Without blits the commands go straight to the destination, or to the offscreen
// image if there is one. With blits, the effects write to a separate layer of the camera's size,
// which is finally laid over the destination, so a camera cannot disturb what lies outside its
// rectangle.
void GlRenderBackend::Impl::ExecuteCamera(const CameraPass& pass, const std::vector<Range>& ranges) {
    GlTarget& dest = Destination(pass.Target);
    const int px = static_cast<int>(pass.PixelRect.x), py = static_cast<int>(pass.PixelRect.y);
    // At least one pixel each way, so the layer and viewport are never empty.
    const int pw = std::max(1, static_cast<int>(pass.PixelRect.width)), ph = std::max(1, static_cast<int>(pass.PixelRect.height));
    int tw, th;
    if (pass.Image) {
        // May add an entry to the same map that dest refers into; an unordered_map keeps its
        // element references valid when it grows.
        GlTarget& image = TargetFor(pass.Image);
        Bind(image, 0, 0, image.width, image.height);
        tw = image.width, th = image.height;
    } else {
        Bind(dest, px, py, pw, ph);
        // Shaders get the size of the whole target as the screen size, not that of the camera's
        // rectangle.
        tw = dest.width, th = dest.height;
    }
    switch (pass.ClearFlags) {
        // A skybox is cleared to the background colour, the same as SolidColor.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(pass.Background.r, pass.Background.g, pass.Background.b, pass.Background.a);
            glClear(GL_COLOR_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
        case CameraClearFlags::Nothing:
            // The offscreen image is a pooled temporary: without this it would still hold an
            // earlier frame's pixels, and the effects would composite them over the screen.
            if (pass.Image) {
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            break;
    }
    DrawCommands(pass.Draws, ranges, pass.Projection * pass.View, tw, th);
    if (pass.Blits.empty()) return;

    // The passes onto the camera's own destination make its layer, composited by alpha over
    // what the earlier cameras drew there.
    GlTarget& layer = layers[{pw, ph}];
    EnsureTarget(layer, pw, ph);
    layer.lastUsed = frame;
    Bind(layer, 0, 0, pw, ph);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const BlitCmd& blit : pass.Blits) {
        // A blit without a destination, or one to the camera's own target, goes to the layer.
        // Others go to their render texture.
        const bool own = !blit.Dest || blit.Dest == pass.Target;
        GlTarget& to = own ? layer : TargetFor(blit.Dest);
        Bind(to, 0, 0, to.width, to.height);
        if (blit.Op == PassOp::Clear) {
            glClearColor(blit.ClearTo.r, blit.ClearTo.g, blit.ClearTo.b, blit.ClearTo.a);
            // A clear that does not ask for colour does nothing, as targets have no depth buffer.
            if (blit.ClearColor) glClear(GL_COLOR_BUFFER_BIT);
            continue;
        }
        if (!blit.Source) continue;
        const BoundTexture source = TextureFor(blit.Source);
        // Blits into the layer blend over each other; those into another texture replace its
        // pixels, alpha included, so no old contents show through.
        if (own) SetBlend(BlendMode::Alpha);
        else glDisable(GL_BLEND);
        if (!blit.Material) {
            DrawQuad(*copy, nullptr, source, 0, to.width, to.height);
            continue;
        }
        GlProgram& program = ProgramFor(blit.Material->Shader());
        const ShaderInfo* info = ShaderRegistry::Find(program.Name());
        const int passes = info ? std::max(1, info->PassCount) : 1;
        // A given pass is limited to the last one: with 3 passes, 5 runs pass 2. A negative pass
        // runs all of them in turn, each reading the same source.
        if (blit.Pass >= 0) {
            DrawQuad(program, &*blit.Material, source, std::min(blit.Pass, passes - 1), to.width, to.height);
        } else {
            for (int p = 0; p < passes; ++p) DrawQuad(program, &*blit.Material, source, p, to.width, to.height);
        }
    }
    Bind(dest, px, py, pw, ph);
    // The layer's colours are already multiplied by their alpha from blending over transparent
    // black. Ordinary alpha blending would multiply a second time and darken soft edges.
    SetBlend(BlendMode::Premultiplied);
    DrawQuad(*copy, nullptr, {layer.color, pw, ph}, 0, pw, ph);
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
GlRenderBackend::~GlRenderBackend() = default;

Result<std::unique_ptr<GlRenderBackend>> GlRenderBackend::Create(SDL_Window* window, const std::filesystem::path& shaderFolder) {
    if (!window) return MakeError(ErrorCode::InvalidArgument, "no window for the GL backend");
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    impl->shaderFolder = shaderFolder;
    // On failure the unique_ptr destroys Impl, which frees the context and whatever Init had made.
    if (auto s = impl->Init(); !s) return s.Err();
    log::Log::Info("GL backend: {}; {} shader programs; DXT {}, ETC2 {}", impl->description, impl->programs.size(),
                   impl->s3tc ? "native" : "decoded", impl->etc2 ? "native" : "decoded");
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

// Draws a whole frame into the offscreen screen target; nothing is visible until Present. Staging
// comes first because the cameras and overlays all draw from the same uploaded buffers.
void GlRenderBackend::Render(const DrawList& list) {
    Impl& s = *m;
    SDL_GL_MakeCurrent(s.window, s.context);
    ++s.frame;
    s.stats = {};
    int w = list.ScreenWidth, h = list.ScreenHeight;
    // A list without a usable size takes the window's size in pixels.
    if (w < 1 || h < 1) SDL_GL_GetDrawableSize(s.window, &w, &h);
    s.EnsureTarget(s.screen, w, h);
    s.Bind(s.screen, 0, 0, s.screen.width, s.screen.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    std::vector<std::vector<Range>> cameraRanges;
    std::vector<Range> overlayRanges;
    s.Stage(list, cameraRanges, overlayRanges);
    for (std::size_t c = 0; c < list.Cameras.size(); ++c) s.ExecuteCamera(list.Cameras[c], cameraRanges[c]);
    if (!list.Overlays.empty()) {
        s.Bind(s.screen, 0, 0, s.screen.width, s.screen.height);
        // Overlay vertices are in screen pixels with y pointing up: (0, 0) is the bottom left
        // corner. The wide depth range keeps vertices with large z values from being clipped.
        const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(s.screen.width), 0.0f,
                                            static_cast<float>(s.screen.height), -100000.0f, 100000.0f);
        s.DrawCommands(list.Overlays, overlayRanges, pixels, s.screen.width, s.screen.height);
    }
    glDisable(GL_SCISSOR_TEST);
    // After drawing, so no range or binding of this frame still refers to what is deleted.
    if (s.frame % 60 == 0) s.Sweep();
    // Reads one error flag per frame, so errors are reported with the frame and not with the call
    // that caused them.
    if (GLenum error = glGetError(); error != GL_NO_ERROR)
        log::Log::Error("OpenGL error 0x{:04x} in frame {}", static_cast<unsigned>(error), list.Frame);
    s.rendered = true;
}

// Copies the last rendered frame to the window and swaps. Does nothing before the first Render,
// when the screen target does not exist yet.
void GlRenderBackend::Present() {
    Impl& s = *m;
    if (!s.rendered) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.screen.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test also applies to glBlitFramebuffer and would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    // Stretches the frame if the window's size differs from it; at equal size nearest filtering
    // copies pixels exactly.
    glBlitFramebuffer(0, 0, s.screen.width, s.screen.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      w == s.screen.width && h == s.screen.height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(s.window);
}

// True means that the format goes to GL without block decoding on the CPU. A false answer does not
// prevent drawing: Upload decodes DXT and ETC itself, and PVRTC is drawn white.
bool GlRenderBackend::SupportsTextureFormat(TextureFormat format) const {
    switch (format) {
        case TextureFormat::DXT1:
        case TextureFormat::DXT3:
        case TextureFormat::DXT5: return m->s3tc;
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
        case TextureFormat::ETC2_RGBA1:
        case TextureFormat::ETC2_RGBA8: return m->etc2;
        case TextureFormat::PVRTC_RGB2:
        case TextureFormat::PVRTC_RGBA2:
        case TextureFormat::PVRTC_RGB4:
        case TextureFormat::PVRTC_RGBA4: return false;
        default: return true;
    }
}

Result<ScreenImage> GlRenderBackend::ReadScreen() {
    Impl& s = *m;
    if (!s.rendered) return MakeError(ErrorCode::State, "no frame has been rendered yet");
    SDL_GL_MakeCurrent(s.window, s.context);
    ScreenImage image;
    image.Width = s.screen.width;
    image.Height = s.screen.height;
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.screen.fbo);
    glReadPixels(0, 0, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Blending and clear colours can leave any alpha in the target. The window shows only colour,
    // so the image is made opaque to match. Rows run bottom to top, as glReadPixels delivers them.
    for (Color32& c : image.Pixels) c.a = 255;
    return image;
}

// Reads the frame back and writes it as a PNG. Fails, without touching the file, when no frame has
// been rendered yet.
Status GlRenderBackend::Screenshot(const std::filesystem::path& path) {
    auto image = ReadScreen();
    if (!image) {
        log::Log::Error("Screenshot {}: {}", path.string(), image.Message());
        return image.Err();
    }
    auto s = ImageCodec::WritePng(path, *image);
    if (s) log::Log::Info("Screenshot {} ({} x {})", path.string(), image->Width, image->Height);
    return s;
}

// False for a shader that ProgramFor would replace with the default.
bool GlRenderBackend::HasProgram(std::string_view shader) const { return m->programs.count(std::string(shader)) > 0; }

std::vector<std::string> GlRenderBackend::ProgramNames() const {
    std::vector<std::string> names;
    for (const auto& [name, p] : m->programs) names.push_back(name);
    // Sorted because the map's own order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

const GlFrameStats& GlRenderBackend::LastFrameStats() const { return m->stats; }

std::string GlRenderBackend::Describe() const { return m->description; }

}  // namespace platform::render::gl
