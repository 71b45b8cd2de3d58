// ChoicePageItem: one horizontal page of the choice page and its three layouts, which decide
// where each option button sits. The choice page creates them and adds the buttons in order.
#pragma once

#include <string>
#include <vector>

#include "pages/ChoiceBtnItem.h"
#include "platform/core/Object.h"
#include "ui/TRUIBase.h"

namespace game {

class ChoicePageItem : public TRUIBase {
    PF_COMPONENT(ChoicePageItem, TRUIBase)
public:
    static constexpr const char* ButtonFolder = "Items/ChoiceSelect/Button/";

    void Init() override;
    // Places a button from "Items/ChoiceSelect/Button/<templateName>"; the base places nothing
    // and returns null.
    virtual ChoiceBtnItem* AddButton(const std::string& templateName, const ChoiceParam& param);
    virtual void InitComponent() {}

    // Loads, initialises and lists the button under parent; null (logged) when the template
    // is missing.
    ChoiceBtnItem* CreateButton(const std::string& templateName, platform::scene::Transform* parent,
                                const ChoiceParam& param);
    void DisableButtonInteractableAll();
    void DisableButtonAll();
    // Every button has finished appearing (true without buttons).
    bool IsFinishAnim() const;

    // Buttons in the order added; those destroyed since read null.
    std::vector<platform::Ref<ChoiceBtnItem>> ChoiceBtnList;
};

// One vertical list under the page item itself.
class ChoiceVerticalOneRowPageItem : public ChoicePageItem {
    PF_COMPONENT(ChoiceVerticalOneRowPageItem, ChoicePageItem)
public:
    // Distance between the centres of two buttons, in canvas units.
    static constexpr float RowSpacing = 170;
    ChoiceBtnItem* AddButton(const std::string& templateName, const ChoiceParam& param) override;
};

// Two columns: even buttons on "LeftSide", odd ones on "RightSide".
class ChoiceVerticalTwoRowPageItem : public ChoicePageItem {
    PF_COMPONENT(ChoiceVerticalTwoRowPageItem, ChoicePageItem)
public:
    static constexpr float RowSpacing = 170;
    ChoiceBtnItem* AddButton(const std::string& templateName, const ChoiceParam& param) override;
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

// The first button on "TopSide", every later one on "BottomSide".
class ChoiceThreePiecePageItem : public ChoicePageItem {
    PF_COMPONENT(ChoiceThreePiecePageItem, ChoicePageItem)
public:
    static constexpr float ColumnSpacing = 440;
    ChoiceBtnItem* AddButton(const std::string& templateName, const ChoiceParam& param) override;
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

}  // namespace game
