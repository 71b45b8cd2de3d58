// Fuzz target: any bytes as a skeleton file and as a texture atlas file. Nothing may crash. A
// skeleton that parses is built into each of its armatures, with an atlas that has a region for
// every display, and each animation is played on two layers, advanced in small and huge steps,
// jumped to its end and drawn: one quad at most per slot.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/boot/Boot.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/World.h"
#include "platform/skeleton/Skeleton.h"

namespace fuzz_skeleton {

using namespace platform;
using namespace platform::skeleton;

void Setup() {
    log::Log::SetLevel(log::Level::Off);
    if (!boot::Engine::HasCurrent()) {
        boot::BootOptions options;
        options.Clock = std::make_unique<loop::TestClock>();
        static auto engine = boot::Boot(std::move(options));
    }
}

// Regions for every display path of the data, laid out on a 256 x 256 image.
std::shared_ptr<TextureAtlasData> AtlasFor(const SkeletonData& data) {
    auto atlas = std::make_shared<TextureAtlasData>();
    atlas->Width = atlas->Height = 256;
    float x = 0;
    for (const ArmatureData& a : data.Armatures)
        for (const SkinData& s : a.Skins)
            for (const auto& [slot, displays] : s.Displays)
                for (const DisplayData& d : displays) {
                    if (atlas->Regions.Contains(d.Path) || atlas->Regions.Size() >= 4096) continue;
                    TextureRegion r;
                    r.Name = d.Path;
                    r.X = static_cast<float>(static_cast<int>(x) % 240);
                    r.Width = r.Height = 16;
                    r.Trimmed = (atlas->Regions.Size() % 2) == 1;
                    r.FrameX = -1;
                    r.FrameWidth = r.FrameHeight = 18;
                    atlas->Regions.Set(d.Path, std::move(r));
                    x += 16;
                }
    atlas->Material = std::make_shared<render::Material>("UI/Default", "fuzz");
    return atlas;
}

int CollectQuads(Armature& a) {
    render::DrawList list;
    std::vector<render::RendererItem> items;
    render::RendererOutput out(list, items);
    a.Collect(out);
    SORVANE_FUZZ_CHECK(list.Vertices.size() % 4 == 0);
    SORVANE_FUZZ_CHECK(list.Indices.size() == list.Vertices.size() / 4 * 6);
    return static_cast<int>(list.Vertices.size() / 4);
}

void Exercise(Armature& a) {
    const ArmatureData& data = a.Data();
    const int slots = static_cast<int>(data.Slots.size());
    SORVANE_FUZZ_CHECK(CollectQuads(a) <= slots);
    int events = 0;
    a.Events.Add([&](const AnimationEvent& e) {
        SORVANE_FUZZ_CHECK(e.State != nullptr);
        // A listener that plays again, as the canvas's completion callbacks may.
        if (++events % 7 == 0) {
            AnimationConfig c;
            c.Animation = e.State->Data().Name;
            c.PlayTimes = 1;
            a.Play(c);
        }
    });
    const std::size_t count = std::min<std::size_t>(data.Animations.size(), 8);
    for (std::size_t i = 0; i < count; ++i) {
        AnimationConfig c;
        c.Animation = data.Animations[i].Name;
        c.Layer = static_cast<int>(i % 2);
        c.Group = i % 3 ? "g" : "";
        c.ResetToPose = i % 2 == 0;
        c.FadeInTime = i % 4 == 3 ? 0.1f : -1;
        AnimationState* s = a.Play(c);
        SORVANE_FUZZ_CHECK(s != nullptr);
        s->SetWeight(i % 5 == 4 ? 0.5f : 1.0f);
        for (float step : {0.0f, 1.0f / 60, 0.25f, 3.0f, 1e6f}) a.AdvanceTime(step);
        SORVANE_FUZZ_CHECK(CollectQuads(a) <= slots);
        s->GotoAndStopByProgress(1);
        a.AdvanceTime(0.001f);
        (void)a.Bounds();
    }
    for (Slot* s : a.Slots()) s->SetDisplayIndex(s->DisplayIndex() + 1);
    a.AdvanceTime(0.5f);
    SORVANE_FUZZ_CHECK(CollectQuads(a) <= slots);
}

}  // namespace fuzz_skeleton

SORVANE_FUZZ_TARGET(skeleton_json) {
    using namespace fuzz_skeleton;
    static const bool ready = (Setup(), true);
    (void)ready;
    auto json = formats::Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return;

    auto atlas = Factory::ParseTextureAtlasData(*json, "fuzz");
    if (!atlas) SORVANE_FUZZ_CHECK(!atlas.Message().empty());

    auto skeleton = Factory::ParseSkeletonData(*json, "fuzz");
    if (!skeleton) {
        SORVANE_FUZZ_CHECK(!skeleton.Message().empty());
        return;
    }
    Factory factory;
    factory.AddSkeletonData(*skeleton, "fuzz");
    factory.AddTextureAtlasData(AtlasFor(**skeleton), "fuzz");
    auto& world = scene::World::Current();
    const std::size_t armatures = std::min<std::size_t>((*skeleton)->Armatures.size(), 4);
    for (std::size_t i = 0; i < armatures; ++i) {
        Armature* a = factory.BuildArmatureComponent((*skeleton)->Armatures[i].Name, "fuzz");
        SORVANE_FUZZ_CHECK(a != nullptr);
        Exercise(*a);
        world.DestroyImmediate(a->GetGameObject());
    }
    world.DrainDestroyQueue();
}
