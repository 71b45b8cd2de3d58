/*
 * Creates the option buttons of one page and works out where they sit. A layout's AddButton picks
 * a parent, has CreateButton load and list the button there, then spreads all live buttons under
 * that parent again, because one more button shifts the centre of the row. The layouts with two
 * sides choose the side from m_count and push it outward when a button would cross the middle of
 * the page. The list is never pruned, so each loop over it skips entries whose button is gone.
 */
#include "pages/ChoicePageItem.h"

#include <cmath>
#include <memory>

#include "engine/ChoiceCommands.h"
#include "platform/log/Log.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "ui/TRUIManager.h"

namespace game {

using platform::scene::RectTransform;
using platform::scene::Transform;

namespace {

glm::vec2 ButtonSize(ChoiceBtnItem& button) {
    auto* rect = dynamic_cast<RectTransform*>(&button.GetGameObject().GetTransform());
    return rect ? rect->Size() : glm::vec2(0);
}

// Spreads the listed buttons along one axis, centred on their parent, in the order added. When
// the row is longer than `room` (the page item's extent on that axis; 0 for no limit), the
// buttons and their spacing shrink alike until it fits, so none hides another or leaves the page.
void Spread(const std::vector<ChoiceBtnItem*>& buttons, float spacing, bool vertical, float room) {
    if (buttons.empty()) return;
    // The first button's size stands for the whole row, so buttons of mixed sizes would be
    // measured by the first one.
    const glm::vec2 size = ButtonSize(*buttons.front());
    // From the outer edge of the first button to that of the last: three buttons 150 high at
    // spacing 170 take 150 + 2 * 170 = 490. In a room of 392 the scale becomes 0.8.
    const float length = (vertical ? size.y : size.x) + static_cast<float>(buttons.size() - 1) * spacing;
    const float scale = room > 0 && length > room ? room / length : 1.0f;
    // The middle as an index, 1 for three buttons and 0.5 for two. Three buttons at spacing 170
    // and scale 0.8 get the offsets -136, 0 and 136.
    const float mid = (static_cast<float>(buttons.size()) - 1) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Transform& t = buttons[i]->GetGameObject().GetTransform();
        const float offset = (static_cast<float>(i) - mid) * spacing * scale;
        // The vertical offset is negated so that the button added first ends up on top.
        t.SetLocalPosition(vertical ? glm::vec3(0, -offset, 0) : glm::vec3(offset, 0, 0));
        t.SetLocalScale(glm::vec3(scale, scale, 1));
    }
}

// The page item's own extent on one axis; 0 without a rect.
float Room(const ChoicePageItem& page, bool vertical) {
    const auto* rect = page.GetGameObject().GetTransform().AsRect();
    if (!rect) return 0;
    const glm::vec2 size = rect->Size();
    return vertical ? size.y : size.x;
}

// Keeps the order of the list and takes direct children only, so each side of a layout is spread
// on its own.
std::vector<ChoiceBtnItem*> ButtonsUnder(const std::vector<platform::Ref<ChoiceBtnItem>>& list,
                                         const Transform* parent) {
    std::vector<ChoiceBtnItem*> out;
    for (const auto& ref : list)
        if (ChoiceBtnItem* b = ref.Get(); b && b->GetGameObject().GetTransform().Parent() == parent)
            out.push_back(b);
    return out;
}

}  // namespace

void ChoicePageItem::Init() {
    TRUIBase::Init();
    InitComponent();
}

ChoiceBtnItem* ChoicePageItem::AddButton(const std::string&, const ChoiceParam&) { return nullptr; }

ChoiceBtnItem* ChoicePageItem::CreateButton(const std::string& templateName, Transform* parent,
                                            const ChoiceParam& param) {
    auto args = std::make_shared<UIDataMap>();
    (*args)[ChoiceBtnItem::KeyParam] = param;
    auto* button = TRUIManager::LoadUIBase<ChoiceBtnItem>(ButtonFolder + templateName, parent, args, false);
    if (!button) {
        platform::log::Log::Error("No choice button template \"{}\"", templateName);
        return nullptr;
    }
    // Named by the option so that a drive script or a test can tap one option.
    if (param.ChoiceCommand)
        button->GetGameObject().SetName(templateName + "_" + std::to_string(param.ChoiceCommand->Id));
    // The button is already named when it is initialised, and it is listed before CreateButton
    // returns, because ButtonsUnder finds the buttons to spread through ChoiceBtnList.
    TRUIManager::InitialiseUI(*button, args, nullptr);
    ChoiceBtnList.emplace_back(button);
    return button;
}

void ChoicePageItem::DisableButtonInteractableAll() {
    for (const auto& ref : ChoiceBtnList)
        if (ChoiceBtnItem* b = ref.Get()) b->SetInteractable(false);
}

void ChoicePageItem::DisableButtonAll() {
    for (const auto& ref : ChoiceBtnList)
        if (ChoiceBtnItem* b = ref.Get()) b->ActivateChoice(false);
}

bool ChoicePageItem::IsFinishAnim() const {
    for (const auto& ref : ChoiceBtnList)
        // A button destroyed before it appeared counts as finished.
        if (const ChoiceBtnItem* b = ref.Get(); b && !b->IsFinishAnim()) return false;
    return true;
}

ChoiceBtnItem* ChoiceVerticalOneRowPageItem::AddButton(const std::string& templateName,
                                                       const ChoiceParam& param) {
    Transform* self = &GetGameObject().GetTransform();
    ChoiceBtnItem* button = CreateButton(templateName, self, param);
    if (button) Spread(ButtonsUnder(ChoiceBtnList, self), RowSpacing, true, Room(*this, true));
    return button;
}

ChoiceBtnItem* ChoiceVerticalTwoRowPageItem::AddButton(const std::string& templateName,
                                                       const ChoiceParam& param) {
    // Taken from the count before this button, so the first goes left.
    const bool left = m_count % 2 == 0;
    auto* side = GetElement<RectTransform>(left ? "LeftSide" : "RightSide");
    if (!side) {
        platform::log::Log::Error("Choice page item has no \"{}\"", left ? "LeftSide" : "RightSide");
        return nullptr;
    }
    ChoiceBtnItem* button = CreateButton(templateName, side, param);
    if (button) {
        Spread(ButtonsUnder(ChoiceBtnList, side), RowSpacing, true, Room(*this, true));
        const float w = ButtonSize(*button).x;
        glm::vec3 p = side->LocalPosition();
        // A button centred on its side reaches w / 2 towards the middle. With w = 500 and the left
        // side at x = -200 it would cross by 50, so the side moves to -250; a side already far
        // enough out stays.
        if (w > 2 * std::fabs(p.x)) {
            p.x = left ? -w / 2 : w / 2;
            side->SetLocalPosition(p);
        }
    }
    // Counted even when the template failed to load, so the options after it keep their sides.
    ++m_count;
    return button;
}

ChoiceBtnItem* ChoiceThreePiecePageItem::AddButton(const std::string& templateName,
                                                   const ChoiceParam& param) {
    const bool top = m_count == 0;
    auto* side = GetElement<RectTransform>(top ? "TopSide" : "BottomSide");
    if (!side) {
        platform::log::Log::Error("Choice page item has no \"{}\"", top ? "TopSide" : "BottomSide");
        return nullptr;
    }
    ChoiceBtnItem* button = CreateButton(templateName, side, param);
    if (button) {
        // Both sides are rows here, limited by the page item's width rather than by the side's
        // own.
        Spread(ButtonsUnder(ChoiceBtnList, side), ColumnSpacing, false, Room(*this, false));
        const float h = ButtonSize(*button).y;
        glm::vec3 p = side->LocalPosition();
        // The two-column rule turned upright: with h = 400 and the top side at y = 150, the side
        // moves up to 200.
        if (h > 2 * std::fabs(p.y)) {
            p.y = top ? h / 2 : -h / 2;
            side->SetLocalPosition(p);
        }
    }
    ++m_count;
    return button;
}

}  // namespace game
