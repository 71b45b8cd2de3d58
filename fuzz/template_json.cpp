// Fuzz target: any bytes as a UI template and as a scene file, with a test widget that has a
// field of every kind and every registered platform component. Nothing may crash; a document
// that fails leaves no object behind, and one that instantiates builds exactly one root.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/boot/Boot.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/storage/Resources.h"
#include "platform/templates/AssetResolvers.h"
#include "platform/templates/Instantiate.h"
#include "platform/templates/TemplateAsset.h"

namespace fuzz_template {

using platform::Ref;
using platform::scene::Behaviour;
using platform::scene::GameObject;
using platform::scene::Schema;

enum class Kind { Off, On, Auto };
PF_ENUM_NAMES(Kind, Off, On, Auto)

struct Blob {
    std::string path;
};

// One field of every kind, so the fuzzer reaches every binding path.
class FuzzWidget : public Behaviour {
    PF_COMPONENT(FuzzWidget, Behaviour)
public:
    bool Flag = false;
    int Count = 0;
    float Speed = 0;
    std::string Label;
    Kind Mode = Kind::Off;
    glm::vec2 Size{0};
    glm::vec4 Tint{0};
    std::vector<int> Ints;
    Ref<GameObject> Target;
    std::vector<Ref<FuzzWidget>> Peers;
    std::shared_ptr<Blob> Asset;
    platform::templates::TemplatePtr Header;
    static void Describe(Schema<FuzzWidget>& s) {
        s.Field("Flag", &FuzzWidget::Flag)
            .Field("Count", &FuzzWidget::Count)
            .Field("Speed", &FuzzWidget::Speed)
            .Field("Label", &FuzzWidget::Label)
            .Field("Mode", &FuzzWidget::Mode)
            .Field("Size", &FuzzWidget::Size)
            .Field("Tint", &FuzzWidget::Tint)
            .Field("Ints", &FuzzWidget::Ints)
            .Ref("Target", &FuzzWidget::Target)
            .Ref("Peers", &FuzzWidget::Peers)
            .Asset("Asset", &FuzzWidget::Asset)
            .Template("Header", &FuzzWidget::Header);
    }
};

void Setup() {
    platform::log::Log::SetLevel(platform::log::Level::Off);
    // Every platform component too (Boot registers them), so inputs reach their fields and
    // their Awake.
    if (!platform::boot::Engine::HasCurrent()) {
        platform::boot::BootOptions options;
        options.Clock = std::make_unique<platform::loop::TestClock>();
        static auto engine = platform::boot::Boot(std::move(options));
    }
    platform::scene::TypeRegistry::Register<FuzzWidget>();
    platform::templates::AssetResolvers::Register<Blob>(
        [](const platform::templates::AssetLink& l) -> platform::Result<std::shared_ptr<Blob>> {
            if (l.Path.size() > 64) return platform::MakeError(platform::ErrorCode::NotFound, "no such blob");
            return std::make_shared<Blob>(Blob{l.Path});
        });
    // A nested template the inputs can name.
    platform::storage::Resources::AddVirtual(
        "Fuzz/Part.json", R"({"name": "Part", "components": [{"type": "FuzzWidget", "Target": {"ref": "/"}}],
                              "children": [{"name": "Label", "components": [{"type": "FuzzWidget"}]}]})");
    // A template whose root nests another one, with its own override.
    platform::storage::Resources::AddVirtual(
        "Fuzz/Wrap.json", R"({"template": "Fuzz/Part", "name": "Wrap", "set": {"Label:FuzzWidget.Count": 2}})");
}

int RootCount() {
    auto& world = platform::scene::World::Current();
    int n = 0;
    for (const auto& s : world.Scenes()) n += s->RootCount();
    return n;
}

}  // namespace fuzz_template

SORVANE_FUZZ_TARGET(template_json) {
    using namespace fuzz_template;
    static const bool ready = (Setup(), true);
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto& world = platform::scene::World::Current();

    for (bool scene : {false, true}) {
        auto parsed = platform::templates::TemplateAsset::Parse(scene ? "Fuzz/Scene.scene" : "Fuzz/Input", text, scene);
        if (!parsed) {
            SORVANE_FUZZ_CHECK(!parsed.Message().empty());
            continue;
        }
        const int before = RootCount();
        if (!scene) {
            auto made = platform::templates::Instantiate(**parsed);
            if (!made) {
                SORVANE_FUZZ_CHECK(RootCount() == before);
                continue;
            }
            SORVANE_FUZZ_CHECK(RootCount() == before + 1);
            world.DestroyImmediate(**made);
        } else {
            auto& target = world.CreateScene("FuzzScene");
            auto st = platform::templates::InstantiateScene(**parsed, target);
            if (!st) SORVANE_FUZZ_CHECK(target.RootCount() == 0);
            else SORVANE_FUZZ_CHECK(target.RootCount() == static_cast<int>((*parsed)->Roots().size()));
            world.UnloadScene(target);
        }
        SORVANE_FUZZ_CHECK(RootCount() == before);
    }
    world.DrainDestroyQueue();
}
