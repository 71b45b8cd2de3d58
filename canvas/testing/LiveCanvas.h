// The game scene's stage with small canvases, textures and curve files served from memory, for
// the tests of the live canvas (objects, entities, the manager, motion).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/CanvasEntity.h"
#include "canvas/CanvasManager.h"
#include "canvas/testing/StageFixture.h"
#include "data/testing/CountingProvider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace canvas_test {

// An uncompressed 32-bit TGA, rows bottom first, each pixel white with the given alpha.
inline std::vector<std::uint8_t> Tga(int width, int height,
                                     const std::vector<std::uint8_t>& alphaBottomFirst) {
    std::vector<std::uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = static_cast<std::uint8_t>(width);
    b[13] = static_cast<std::uint8_t>(width >> 8);
    b[14] = static_cast<std::uint8_t>(height);
    b[15] = static_cast<std::uint8_t>(height >> 8);
    b[16] = 32;
    b[17] = 8;
    for (std::uint8_t a : alphaBottomFirst) b.insert(b.end(), {255, 255, 255, a});
    return b;
}

// The bytes of a file of the source tree (the demo content), empty when it cannot be read.
inline std::vector<std::uint8_t> SourceFile(const std::string& relative) {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LiveCanvas : public StageFixture {
protected:
    using Entity = game::CanvasEntity;
    using Manager = game::CanvasManager;
    using Object = game::CanvasObject;
    using GameObject = platform::scene::GameObject;

    void SetUp() override {
        StageFixture::SetUp();
        provider = game::testing::CountingProvider::Install();
    }

    void Put(const std::string& name, std::string_view text) {
        provider->Files[name] = std::vector<std::uint8_t>(text.begin(), text.end());
    }
    void Put(const std::string& name, std::vector<std::uint8_t> bytes) {
        provider->Files[name] = std::move(bytes);
    }

    // A 720 x 1280 canvas with the layers bg (background camera) and ch (character camera)
    // unless the body brings its own, then the body's nodes.
    bool LoadCanvas(std::string_view body, std::string_view layers =
                                               "<layer name=\"bg\" camera=\"background\"/>"
                                               "<layer name=\"ch\" camera=\"character\"/>") {
        Put("canvas/test.xml",
            "<canvas w=\"720\" h=\"1280\">" + std::string(layers) + std::string(body) + "</canvas>");
        return Manager::Load("canvas/test.xml");
    }

    // AddObject (id, node id) and the build that the next wait point would run.
    Entity& Add(const std::string& id, const std::string& nodeId) {
        EXPECT_TRUE(Manager::AddObject(id, nodeId)) << id << " of " << nodeId;
        Manager::ApplyLoad();
        return Present(Manager::FindObject(id), "object " + id);
    }

    // The objects of the subtree (pre-order) whose display name is `name`.
    static std::vector<Object*> Named(Object& root, const std::string& name) {
        std::vector<Object*> out;
        root.ForEach([&](Object& o) {
            if (o.Node->name == name) out.push_back(&o);
        });
        return out;
    }

    // The leaf objects (direct children of engine objects) of the subtree, pre-order.
    static std::vector<GameObject*> Leaves(Object& root) {
        std::vector<GameObject*> out;
        root.ForEach([&](Object& o) {
            for (const auto& [layer, object] : o.Transform.Objects) {
                if (!object) continue;
                const platform::scene::Transform& t = object->GetTransform();
                for (int i = 0; i < t.ChildCount(); ++i) out.push_back(&t.GetChild(i).GetGameObject());
            }
        });
        return out;
    }

    template <class T>
    static std::vector<T*> LeafComponents(Object& root) {
        std::vector<T*> out;
        for (GameObject* leaf : Leaves(root))
            if (T* c = leaf->GetComponent<T>()) out.push_back(c);
        return out;
    }

    game::testing::CountingProvider* provider = nullptr;
};

}  // namespace canvas_test
