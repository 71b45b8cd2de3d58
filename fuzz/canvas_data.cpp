// Fuzz target: any bytes as the canvas file "canvas/main.xml", read by CanvasData::Load over
// an in-memory resource set that also holds two fixed canvases ("a.xml" includes "b.xml") and
// a skeletal atlas, so the input can include them and itself. Nothing may crash; a failed load
// leaves the canvas empty, a good one gives records whose lookups, walks and asset lists run.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/CanvasData.h"
#include "canvas/CanvasNode.h"
#include "data/ResourceProvider.h"
#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"

namespace {

// An in-memory provider stands in for files, so each input runs Load without touching the disk.
// The target fills the map, hands the provider over through the static SetProvider, and only then
// loads, since Load takes just a name. What follows depends on the result: a failure is checked
// for leftovers, a success has its getters, node lookups and tree walks run. Clearing the provider
// at the end keeps one input's files from reaching the next.
class MemoryProvider : public game::ResourceProvider {
public:
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, std::string, std::less<>> Files;
    std::optional<game::ResourceBytes> LoadResourceBytes(std::string_view name) override {
        auto it = Files.find(name);
        if (it == Files.end()) return std::nullopt;
        // The bytes are copied out, so the result doesn't depend on the map staying alive.
        return game::ResourceBytes(it->second.begin(), it->second.end());
    }
};

// Some attributes are left out here: the second image has a uiname but no name or path, and the
// anchor gives an x offset for aspect 0 (9:16) but none for aspect 1 (3:4).
constexpr const char* kFileA = R"(<canvas w="1" h="1" tex_cache_memory="1kb">
  <include path="b.xml"/>
  <layer name="a" camera="character" influence="0.5"/>
  <variants name="face" default="smile"><image name="smile" path="a.png"/><image uiname="cry"/></variants>
  <anchor name="pos" aspect0_w="9" aspect0_h="16" aspectOffset0_x="3" aspect1_w="3" aspect1_h="4"/>
</canvas>)";

constexpr const char* kFileB = R"(<canvas>
  <layer name="b" camera="background"/>
  <dragonbones name="hero" path="canvas/hero_ske.json" slotTags="eye:open,smile"/>
  <breath name="br" heightmap="h.png"><image path="body.png"/></breath>
</canvas>)";

constexpr const char* kAtlas = R"({"imagePath": "hero_tex.png"})";

}  // namespace

SORVANE_FUZZ_TARGET(canvas_data) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;

    // The reference is taken before the move, while the concrete type is still at hand; moving the
    // unique_ptr doesn't move the object.
    auto owned = std::make_unique<MemoryProvider>();
    MemoryProvider& provider = *owned;
    provider.Files["canvas/a.xml"] = kFileA;
    provider.Files["canvas/b.xml"] = kFileB;
    provider.Files["canvas/hero_tex.json"] = kAtlas;
    // The explicit size keeps zero bytes inside the input; a size of 0 gives a file that exists
    // but is empty.
    provider.Files["canvas/main.xml"] = std::string(reinterpret_cast<const char*>(data), size);
    game::ResourceProvider::SetProvider(std::move(owned));

    game::CanvasData canvas;
    const bool loaded = canvas.Load("canvas/main.xml");
    // This runs before the result is tested, so names recorded by a failed load are checked too.
    for (const std::string& include : canvas.Includes)
        SORVANE_FUZZ_CHECK(game::ResourceProvider::IsSafeName(include));
    if (!loaded) {
        SORVANE_FUZZ_CHECK(canvas.Nodes().empty());
        SORVANE_FUZZ_CHECK(canvas.Layers.empty());
        SORVANE_FUZZ_CHECK(canvas.RootAttributes().Values.empty());
    } else {
        (void)canvas.Width();
        (void)canvas.Height();
        (void)canvas.TexCacheMemory();
        for (const auto& layer : canvas.Layers) SORVANE_FUZZ_CHECK(!layer.name.empty());
        std::size_t listed = 0;
        for (const auto& node : canvas.GetNodes()) {
            SORVANE_FUZZ_CHECK(node != nullptr);
            const auto found = canvas.GetNode(node->id);
            // Ids are compared, not pointers, so a lookup that lands on another node with the same
            // id still passes.
            SORVANE_FUZZ_CHECK(found && found->id == node->id);
            (void)node->GetVars();
            node->ForEach(
                [](const game::CanvasData::Node& n, glm::vec2, float) {
                    // The pointer form of dynamic_cast gives null for other node types, so each
                    // getter runs only on its own kind.
                    if (const auto* anchor = dynamic_cast<const game::CanvasData::Anchor*>(&n)) {
                        (void)anchor->GetPosAndOffset();
                        (void)anchor->GetScale();
                    }
                    if (const auto* bones = dynamic_cast<const game::CanvasData::DragonBones*>(&n))
                        (void)bones->SlotTagList();
                    if (const auto* tags = dynamic_cast<const game::CanvasData::DragonBonesTags*>(&n))
                        (void)tags->TagsList();
                },
                {0, 0}, 1);
            for (const std::string& asset : node->GetAssetsList()) listed += asset.size();
        }
        (void)listed;
    }
    game::ResourceProvider::SetProvider(nullptr);
}
