// The per-frame motions of canvas objects: curve animations, animated moves, frame sequences,
// texture scrolls, the breathing displacement and the camera-scale fade. Each lives in the
// object's one FrameAction and keeps its state in the step's captured values.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "canvas/CanvasEntity.h"
#include "canvas/CanvasManager.h"
#include "canvas/CanvasNode.h"
#include "canvas/CanvasObject.h"
#include "data/CurveAnimation.h"
#include "data/TextureCache.h"
#include "platform/core/Text.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

namespace {

using platform::render::MaterialPtr;
using platform::render::SpriteRenderer;
using platform::scene::GameObject;

}  // namespace

// Runs this object's motion first, then the children's, then the speech step. The elapsed time dt
// is in milliseconds, the unit the motions below count in.
void CanvasObject::Tick(std::int32_t dt) {
    if (FrameAction) {
        const auto action = FrameAction;  // the step may replace or drop itself
        (*action)(dt);
    }
    if (Children && !Children->empty()) {
        // Iterates over a copy, so a step that adds or removes children cannot invalidate the
        // loop, and the shared pointers keep each child alive until its Tick returns.
        const auto keep = *Children;
        for (const auto& child : keep) child->Tick(dt);
    }
    TickSpeak(dt);
}

// There is one slot, so a new motion replaces the running one, whose finish callback is then not
// called. An empty function clears the slot.
void CanvasObject::SetFrameAction(FrameFunction action) {
    FrameAction = action ? std::make_shared<FrameFunction>(std::move(action)) : nullptr;
}

// ---- Curve animations

void CanvasObject::SetAnim(const std::string& name, Callback onFinish) {
    // An empty name stops whatever motion holds the slot, a move or frame sequence included, and
    // reports the finish at once. An animation that cannot be read, below, leaves the running
    // motion in place instead.
    if (name.empty()) {
        FrameAction.reset();
        if (onFinish) onFinish();
        return;
    }
    std::shared_ptr<CurveAnimation> animation = CanvasManager::GetAnimation(name);
    if (!animation) {
        if (onFinish) onFinish();
        return;
    }
    auto pos = animation->GetCurve<glm::vec2>("pos");
    auto rot = animation->GetCurve<float>("rot");
    auto scale = animation->GetCurve<float>("scale");
    auto alpha = animation->GetCurve<float>("alpha");
    // Position values are offsets from where the object stands now and scale values multiply its
    // present scale, while rotation and alpha are taken as they are. From x 100 and scale 2, curve
    // values 20 and 0.5 give x 120 and scale 1.
    const glm::vec2 startPos{Transform.Position.x, Transform.Position.y};
    const float startScale = Transform.Scale.y;
    SetFrameAction([this, animation, pos = std::move(pos), rot = std::move(rot), scale = std::move(scale),
                    alpha = std::move(alpha), startPos, startScale, t = std::int32_t{0},
                    onFinish = std::move(onFinish)](std::int32_t dt) mutable {
        // The end is tested before the time advances, so the step that passes the end is still
        // drawn: with Length 1000, a step from 990 to 1006 is evaluated and the next one finishes.
        // A looped animation never reports a finish.
        if (!animation->Looped && animation->Length < t) {
            // The slot is emptied before the callback, so a motion started by the callback is not
            // wiped. The closure itself survives the reset because the caller holds its own shared
            // pointer to it.
            FrameAction.reset();
            if (onFinish) onFinish();
        }
        t += dt;
        if (pos)
            if (auto v = pos->Evaluate(t)) Transform.SetPosition(startPos.x + v->x, startPos.y + v->y);
        if (rot)
            if (auto v = rot->Evaluate(t)) Transform.SetRotation(*v);
        if (scale)
            if (auto v = scale->Evaluate(t)) Transform.SetScale(startScale * *v);
        if (alpha)
            if (auto v = alpha->Evaluate(t)) {
                // Replaces the alpha of the material colour and keeps its red, green and blue.
                const float a = *v;
                ForEach([a](CanvasObject& object) {
                    object.ForEachLeaf([a](GameObject& leaf) {
                        if (auto* renderer = leaf.GetComponent<platform::render::Renderer>()) {
                            const MaterialPtr& m = renderer->Material();
                            platform::render::Color c = m->GetColor();
                            c.a = a;
                            m->SetColor(c);
                        }
                    });
                });
            }
    });
    // A step of 0 ms puts the object in its first pose at once instead of one frame late. The
    // local copy keeps the closure alive during the call, as in Tick.
    const auto first = FrameAction;
    (*first)(0);
}

void CanvasObject::SetAnim(const std::string& name, const std::string& part) {
    // An empty part or this node's own name animates this object as a whole; otherwise the request
    // passes down to the children, and a branch without a match is left unchanged.
    if (part.empty() || Node->name == part) {
        SetAnim(name, Callback{});
        return;
    }
    CallChildren([&](CanvasObject& child) { child.CanvasObject::SetAnim(name, part); });
}

// ---- Placement and moves

void CanvasObject::SetPos(float x, float y, float scale) {
    // FrameAction is not touched, so a running motion that writes position or scale goes on from
    // the start values it captured.
    Transform.SetPosition(x, y);
    Transform.SetScale(scale);
}

void CanvasObject::SetPos(float x, float y, float scale, float duration, Callback onFinish) {
    // Besides finishing short moves at once, this keeps the total below at 1 ms or more, so the
    // step never divides by zero.
    if (duration < 0.001f) {
        SetPos(x, y, scale);
        if (onFinish) onFinish();
        return;
    }
    const auto total = static_cast<std::int32_t>(duration * 1000.0f);
    const glm::vec2 from{Transform.Position.x, Transform.Position.y};
    const glm::vec2 to{x, y};
    const float scaleFrom = std::max(Transform.Scale.y, 0.001f);
    // A target of 0 has no logarithm: the curve runs to 0.001 and the exact target is set
    // on arrival.
    const float ratio = std::log2(std::max(scale, 0.001f) / scaleFrom);
    SetFrameAction([this, total, from, to, scaleFrom, ratio, scale, elapsed = std::int32_t{0},
                    onFinish = std::move(onFinish)](std::int32_t dt) mutable {
        elapsed += dt;
        const float f = std::min(static_cast<float>(elapsed) / static_cast<float>(total), 1.0f);
        const float k = std::max(f, 0.0f);
        Transform.SetPosition(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
        // The scale moves by equal ratios, not equal differences, so a zoom looks even. From 1 to
        // 4 the ratio is 2, and halfway the scale is 2, not 2.5.
        Transform.SetScale(scaleFrom * std::exp2(f * ratio));
        // The test is strict: with a total of 500, a step landing on 500 already shows the target,
        // and the finish is reported by the next step that adds time.
        if (elapsed > total) {
            Transform.SetPosition(to.x, to.y);
            if (scale < 0.001f) Transform.SetScale(scale);
            FrameAction.reset();
            if (onFinish) onFinish();
        }
    });
}

// ---- Frame sequences

void CanvasObject::BuildSequence(CanvasEntity& entity, bool shown) {
    // The cast is unchecked, so this may be called only for an object whose node is a Sequence.
    const auto& sequence = static_cast<const CanvasData::Sequence&>(*Node);
    if (sequence.times.empty()) return;
    std::vector<std::int32_t> durations;
    std::string_view rest = sequence.times;
    for (;;) {
        const std::size_t cut = rest.find(';');
        const std::string_view entry = rest.substr(0, cut);
        const double seconds = platform::Text::ParseFloat(entry).value_or(0.0f);
        // The clamp keeps the value within 32 bits before the cast. The list "0.5;0.25" gives 500
        // and 250 ms, and an entry that does not parse counts as 0.
        auto ms = static_cast<std::int32_t>(std::clamp(seconds * 1000.0, -2.0e9, 2.0e9));
        // A duration of 0 is raised to 1 ms because the step takes the time modulo a duration.
        durations.push_back(ms == 0 ? 1 : ms);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    const std::optional<std::string> ownLayer = m_layer.empty() ? std::nullopt : std::optional(m_layer);
    LoadChildren(entity, shown, ownLayer);
    // With fewer than two durations or no children there is nothing to step through, so no motion
    // is started and the children stay as LoadChildren left them.
    if (durations.size() < 2 || !Children || Children->empty()) return;
    // A frame index beyond the last child hides them all, so surplus durations act as blank
    // frames.
    auto showOnly = [this](std::size_t frame) {
        for (std::size_t k = 0; k < Children->size(); ++k)
            (*Children)[k]->ShowObject(k == frame, std::nullopt);
    };
    showOnly(0);
    SetFrameAction([this, durations = std::move(durations), loop = sequence.loop, showOnly,
                    time = std::int32_t{0}, frame = std::size_t{0}](std::int32_t dt) mutable {
        time += dt;
        if (time < durations[frame]) return;
        ++frame;
        if (frame >= durations.size()) {
            // Without looping the step returns before showOnly, so the last frame stays visible.
            if (!loop) {
                FrameAction.reset();
                return;
            }
            frame %= durations.size();
        }
        if (Children) showOnly(frame);
        time %= durations[frame];
    });
}

// ---- Texture scroll

void CanvasObject::SetScrollAnim(float speedx, float speedy, float perspx, float perspy, float scalex,
                                 float scaley) {
    CanvasManager* manager = CanvasManager::Instance();
    if (!manager || !manager->ScrollMaterial) return;
    MaterialPtr m;
    ForEachLeaf([&](GameObject& leaf) {
        if (auto* renderer = leaf.GetComponent<SpriteRenderer>()) {
            renderer->SetMaterial(manager->ScrollMaterial);
            m = renderer->Material();
        }
    });
    if (!m) return;
    // Speeds are given per second and steps arrive in milliseconds: 0.5 moves the offset by 0.008
    // in a 16 ms step.
    const glm::vec2 speed = glm::vec2(speedx, speedy) / 1000.0f;
    // The sign picks which component shrinks: perspy -0.25 sets the first to 0.75, perspy 0.25 the
    // third. perspx does the same for the second and fourth, and 0 leaves them at 1.
    m->SetVector("_Perspective", {perspy < 0 ? 1 + perspy : 1, perspx < 0 ? 1 + perspx : 1,
                                  perspy > 0 ? 1 - perspy : 1, perspx > 0 ? 1 - perspx : 1});
    m->SetVector("_Scale", {1 / scalex, 1 / scaley, 0, 0});
    SetFrameAction([m, speed, offset = glm::vec2(0.0f)](std::int32_t dt) mutable {
        offset += speed * static_cast<float>(dt);
        // Drops whole units and keeps the sign, so 1.25 becomes 0.25 and -1.25 becomes -0.25. The
        // offset stays small and does not lose float precision over a long run.
        offset -= glm::trunc(offset);
        m->SetVector("_Offset", {offset.x, offset.y, 0, 0});
    });
}

// ---- Breathing

void CanvasObject::ApplyBreathAnim() {
    const auto* breath = dynamic_cast<const CanvasData::Breath*>(Node.get());
    CanvasManager* manager = CanvasManager::Instance();
    if (!breath || !manager || !manager->DisplaceMaterial) return;
    // Each channel gets its own random start between 0 and 9999 ms, so channels and objects with
    // equal speeds do not sway in step.
    std::array<std::int32_t, 4> phase{};
    for (std::int32_t& p : phase)
        p = CanvasManager::BreathRandom().Range(0, std::numeric_limits<int>::max()) % 10000;
    std::shared_ptr<platform::render::Texture> heightMap;
    if (TextureCache* cache = CanvasManager::Textures()) heightMap = cache->Load(breath->heightmap);

    struct Rect {
        glm::vec2 corner{0.0f}, size{0.0f};
    };
    // Keyed by node record, so the later pass over the live objects can find each rectangle
    // through the object's Node pointer.
    std::map<const CanvasData::Node*, Rect> rects;
    Rect base;
    breath->ForEach(
        [&](const CanvasData::Node& record, glm::vec2 origin, float s) {
            const auto* image = dynamic_cast<const CanvasData::Image*>(&record);
            if (!image) return;
            Rect r;
            r.size = glm::vec2(image->w, image->h) * s;
            r.corner = origin + glm::vec2(image->x, image->y) * s - r.size * image->GetPivot();
            rects[&record] = r;
            // The base becomes the new rectangle when it is no smaller in either direction and
            // larger in at least one, within 0.01. Against 100 x 100, 120 x 100 replaces it but
            // 120 x 80 does not; of equal ones the first stays.
            if (r.size.x > base.size.x - 0.01f && r.size.y > base.size.y - 0.01f &&
                (r.size.x > base.size.x + 0.01f || r.size.y > base.size.y + 0.01f))
                base = r;
        },
        glm::vec2(0.0f), 1.0f);

    struct Displaced {
        MaterialPtr material;
        glm::vec4 p, q;
    };
    std::vector<Displaced> materials;
    const MaterialPtr& displace = manager->DisplaceMaterial;
    ForEach([&](CanvasObject& object) {
        object.ForEachLeaf([&](GameObject& leaf) {
            auto* renderer = leaf.GetComponent<SpriteRenderer>();
            if (!renderer || !renderer->GetSprite() || !renderer->GetSprite()->GetTexture()) return;
            const auto& texture = renderer->GetSprite()->GetTexture();
            renderer->SetMaterial(displace);
            // Fetched after SetMaterial, so the values below go to the displacement material and
            // not to the one it replaced.
            MaterialPtr m = renderer->Material();
            const float tw = static_cast<float>(texture->Width());
            const float th = static_cast<float>(texture->Height());
            // Dividing by the texture size turns weights in texels into texture fractions: 5 on a
            // texture 500 wide is 0.01.
            const glm::vec4 p{breath->weightRX / tw, breath->weightRY / th, breath->weightGX / tw,
                              breath->weightGY / th};
            const glm::vec4 q{breath->weightBX / tw, breath->weightBY / th, breath->weightAX / tw,
                              breath->weightAY / th};
            m->SetTexture("_HeightTex", heightMap);
            auto rect = rects.find(object.Node.get());
            if (rect != rects.end() && base.size.x > 0 && base.size.y > 0) {
                // Places the image inside the base rectangle as fractions, so the parts share one
                // height map. With a base corner of -100 and size 200, an image at 0 with size 50
                // gets position 0.5 and size 0.25.
                const glm::vec2 at = (rect->second.corner - base.corner) / base.size;
                const glm::vec2 size = rect->second.size / base.size;
                m->SetVector("_HTCTransform", {at.x, at.y, size.x, size.y});
            }
            materials.push_back({std::move(m), p, q});
        });
    });
    if (materials.empty()) return;
    const glm::vec4 speeds{breath->speedR, breath->speedG, breath->speedB, breath->speedA};
    SetFrameAction([materials = std::move(materials), phase, speeds,
                    t = std::int32_t{0}](std::int32_t dt) mutable {
        t += dt;
        // One wave per channel, between -1 and 1, scales that channel's weights. At speed 1 a full
        // cycle takes about 3142 ms.
        glm::vec4 w;
        for (int c = 0; c < 4; ++c)
            w[c] = std::sin(speeds[c] * static_cast<float>(t + phase[static_cast<std::size_t>(c)]) * 0.002f);
        for (const Displaced& d : materials) {
            d.material->SetVector("_OffsetRG", {w[0] * d.p.x, w[0] * d.p.y, w[1] * d.p.z, w[1] * d.p.w});
            d.material->SetVector("_OffsetBA", {w[2] * d.q.x, w[2] * d.q.y, w[3] * d.q.z, w[3] * d.q.w});
        }
    });
}

// ---- Camera-scale fade

void CanvasObject::StartCameraAlpha() {
    const auto& fade = static_cast<const CanvasData::CameraAlpha&>(*Node);
    // An empty or reversed range starts no fade, which also keeps the division in the step away
    // from zero.
    if (!(fade.scaleTo > fade.scaleFrom)) return;
    // This motion ignores the elapsed time and has no end: it reads the camera scale at each step
    // until another motion takes the slot.
    SetFrameAction([this, from = fade.scaleFrom, to = fade.scaleTo, alphaFrom = fade.scaleAlphaFrom,
                    alphaTo = fade.scaleAlphaTo](std::int32_t) {
        // Outside the range the nearer end value holds. For a range of 1 to 3 and alpha 0 to 1, a
        // camera scale of 2 gives alpha 0.5.
        const float f = std::clamp((CanvasManager::CameraScale() - from) / (to - from), 0.0f, 1.0f);
        const float alpha = alphaFrom + (alphaTo - alphaFrom) * f;
        ForEach([alpha](CanvasObject& object) {
            object.ForEachLeaf([alpha](GameObject& leaf) {
                if (auto* renderer = leaf.GetComponent<SpriteRenderer>()) {
                    // Changes the renderer's own colour, unlike curve animations, which write
                    // alpha to the material.
                    platform::render::Color c = renderer->GetColor();
                    c.a = alpha;
                    renderer->SetColor(c);
                }
            });
        });
    });
}

}  // namespace game
