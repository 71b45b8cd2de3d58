/*
 * Turns the calls an image effect makes into BlitCmd records without drawing anything itself. A
 * single static state holds the output vector, the effect tag and the current target, shared by
 * all the calls. A Recording must be alive first, and SetEffect has to run before each effect's
 * calls so that their commands carry its name and id. SetRenderTarget adds no command; it only
 * changes where a later Clear goes.
 */
#include "platform/render/Graphics.h"

#include "platform/log/Log.h"

namespace platform::render {

namespace {

struct RecorderState {
    std::vector<BlitCmd>* out = nullptr;
    std::string effect;
    int effectId = 0;
    std::shared_ptr<RenderTexture> target;
};

RecorderState& State() {
    static RecorderState s;
    return s;
}

bool IsRecording(const char* call) {
    if (State().out) return true;
    log::Log::Warning("Graphics::{} outside a camera's image effects is ignored", call);
    return false;
}

}  // namespace

Graphics::Recording::Recording(std::vector<BlitCmd>& out) { State() = RecorderState{&out, {}, 0, nullptr}; }

// Resetting nulls the output pointer, so later calls are refused, and releases the shared
// reference to the last target.
Graphics::Recording::~Recording() { State() = RecorderState{}; }

void Graphics::Recording::SetEffect(std::string name, int id, std::shared_ptr<RenderTexture> target) {
    State().effect = std::move(name);
    State().effectId = id;
    State().target = std::move(target);
}

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                    const Material* material, int pass) {
    if (!IsRecording("Blit")) return;
    BlitCmd cmd;
    cmd.Op = PassOp::Blit;
    cmd.Effect = State().effect;
    cmd.EffectId = State().effectId;
    cmd.Source = source;
    cmd.Dest = dest;
    // The command keeps the Snapshot result, not the raw pointer, which may be gone when the list
    // is executed.
    if (material) cmd.Material = material->Snapshot();
    cmd.Pass = pass;
    State().out->push_back(std::move(cmd));
    State().target = dest;
}

void Graphics::SetRenderTarget(const std::shared_ptr<RenderTexture>& target) {
    if (!IsRecording("SetRenderTarget")) return;
    State().target = target;
}

void Graphics::Clear(bool clearDepth, bool clearColor, const Color& color) {
    if (!IsRecording("Clear")) return;
    BlitCmd cmd;
    cmd.Op = PassOp::Clear;
    cmd.Effect = State().effect;
    cmd.EffectId = State().effectId;
    cmd.Dest = State().target;
    cmd.ClearColor = clearColor;
    cmd.ClearDepth = clearDepth;
    cmd.ClearTo = color;
    State().out->push_back(std::move(cmd));
}

}  // namespace platform::render
