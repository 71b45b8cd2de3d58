// Small UI trees for the ui and input tests: an overlay canvas with a raycaster, plain
// boxes (a graphic that draws its rect), and the testing library's Recorder for the pointer
// events an object receives.
#pragma once

#include <string>
#include <vector>

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/ITextContent.h"

namespace uitest {

using platform::scene::GameObject;
using platform::scene::RectTransform;

// A graphic that draws its rect; also shows a text, for the probes.
class Box : public platform::ui::Graphic, public platform::ui::ITextContent {
    PF_COMPONENT(Box, platform::ui::Graphic)
public:
    Box() = default;
    std::string text;
    std::string GetTextContent() const override { return text; }
    void SetTextContent(const std::string& t) override { text = t; }
};

// Records the pointer events an object gets in its `events`.
using platform::testing::Recorder;

class UiTest : public platform::testing::TestEngine {
protected:
    using TestEngine::TestEngine;

    // An overlay canvas (with a raycaster) over the whole screen.
    GameObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject& go = CreateObject(name, true);
        auto& c = go.AddComponent<platform::ui::Canvas>();
        c.SetSortingOrder(sortingOrder);
        go.AddComponent<platform::ui::GraphicRaycaster>();
        return go;
    }
    // A box of `size` centred at `pos` (from the parent's centre).
    GameObject& MakeBox(const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size) {
        GameObject& go = CreateObject(name, true, &parent.GetTransform());
        auto& rt = Rect(go);
        rt.SetAnchoredPosition(pos);
        rt.SetSizeDelta(size);
        go.AddComponent<Box>();
        return go;
    }
    // A full-size child without a graphic.
    GameObject& MakeStretch(const std::string& name, GameObject& parent) {
        GameObject& go = CreateObject(name, true, &parent.GetTransform());
        auto& rt = Rect(go);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({0, 0});
        return go;
    }
    static RectTransform& Rect(GameObject& go) { return dynamic_cast<RectTransform&>(go.GetTransform()); }
    // Screen point of a position relative to the screen centre.
    glm::vec2 Centre(glm::vec2 offset = {0, 0}) const {
        return glm::vec2(540, 960) + offset;
    }
};

}  // namespace uitest
