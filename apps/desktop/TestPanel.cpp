/*
 * Creates the panel from its template, then turns clicks and scrolling into visible changes and
 * log lines. Awake looks up the parts by path and hooks the button, OnDestroy unhooks it, and in
 * between Update polls the list for a new resting place. A part that is not found is logged and
 * its reference stays null; the later code tests for that, so the other parts keep working.
 */
#include "apps/desktop/TestPanel.h"

#include <cmath>
#include <string>

#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace desktop {

namespace {

using namespace platform;

// Gives null both for a missing path and for an object without the component, with one message for
// the two cases.
template <class T>
T* Find(const scene::Transform& root, const std::string& path) {
    scene::Transform* t = root.Find(path);
    T* c = t ? t->GetGameObject().GetComponent<T>() : nullptr;
    if (!c)
        log::Log::Error("Test panel: {} has no {} at \"{}\"", TestPanel::TemplatePath, T::StaticTypeName(),
                        path);
    return c;
}

}  // namespace

// Expects a row of zero or more. Row 5 takes base 1 at 75 %, so {200, 160, 40} becomes {150, 120,
// 30}; row 12 would repeat row 0.
render::Color32 TestPanel::RowColour(int row) {
    // Four hues, each at full, three-quarter and half brightness.
    static constexpr render::Color32 kBase[4] = {
        {200, 60, 60, 255}, {200, 160, 40, 255}, {60, 170, 170, 255}, {160, 70, 200, 255}};
    const render::Color32 b = kBase[row % 4];
    const int shade = 100 - 25 * ((row / 4) % 3);  // 100 %, 75 %, 50 %
    auto scale = [shade](std::uint8_t v) { return static_cast<std::uint8_t>(v * shade / 100); };
    return {scale(b.r), scale(b.g), scale(b.b), 255};
}

TestPanel* TestPanel::Build(boot::Engine& /*engine*/) {
    auto made = templates::Instantiate(TemplatePath);
    if (!made) {
        log::Log::Error("Test panel: {}", made.Message());
        return nullptr;
    }
    auto& panel = (*made)->AddComponent<TestPanel>();
    log::Log::Info("Test panel built from {}: a button and a list of {} rows", TemplatePath, RowCount);
    return &panel;
}

void TestPanel::Awake() {
    const scene::Transform& root = GetTransform();
    m_buttonImage = Find<ui::Image>(root, "BtnTest");
    m_label = Find<ui::Text>(root, "BtnTest/Label");
    m_list = Find<ui::ScrollRect>(root, "List");
    // Read after m_list is set, since ListOffset goes through it; the starting position then
    // counts as already reported.
    m_reportedOffset = ListOffset();
    m_button = Find<ui::Button>(root, "BtnTest");
    // The handler captures a bare this, so the id is kept for OnDestroy to remove it.
    if (m_button) m_clickListener = m_button->OnClick.Add([this] { OnClicked(); });
}

void TestPanel::OnDestroy() {
    if (m_button) m_button->OnClick.Remove(m_clickListener);
}

float TestPanel::ListOffset() const {
    const ui::ScrollRect* list = m_list.Get();
    return list && list->Content() ? list->Content()->AnchoredPosition().y : 0.0f;
}

void TestPanel::OnClicked() {
    ++m_clicks;
    if (m_buttonImage) m_buttonImage->SetColor(ClickedColour.ToColor());
    if (m_label) m_label->SetContent("Clicked " + std::to_string(m_clicks));
    log::Log::Info("Test panel: button clicked ({})", m_clicks);
}

void TestPanel::Update() {
    // Reported once the list comes to rest, not on every step of a drag.
    const ui::ScrollRect* list = m_list.Get();
    if (!list || list->IsDragging() || list->Velocity() != glm::vec2(0.0f)) return;
    const float offset = ListOffset();
    // Compared with the last reported offset, not the last frame's, so small moves add up until
    // they reach half a unit.
    if (std::abs(offset - m_reportedOffset) < 0.5f) return;
    m_reportedOffset = offset;
    // An offset of 250 gives 2, logged as row 3 because the log counts rows from one.
    const int top = static_cast<int>(std::floor(offset / RowHeight));
    log::Log::Info(
        "Test panel: list scrolled to {:.0f} (row {} at the top, "
        "normalized {:.3f})",
        offset, top + 1, list->VerticalNormalizedPosition());
}

}  // namespace desktop
