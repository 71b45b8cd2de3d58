// I18nComponent: turns a UI authored with localisation keys into the user's language when the
// UI first starts. Every collected text's authored content is looked up as a key in the
// localised-text master data, and every image whose sprite has a copy in the content's folder
// for the current language shows that copy. TRUIManager::InitialiseUI adds one to every UI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/scene/Component.h"
#include "ui/PrefabManager.h"

namespace platform::ui {
class Text;
}  // namespace platform::ui

namespace game {

// Which texts an I18nComponent collects: its own object's only, or every one below it.
enum class I18nTarget : std::int32_t { ATTACHED_COMPONENT_ONLY = 0, WITH_CHILDREN = 1 };
PF_ENUM_NAMES(I18nTarget, ATTACHED_COMPONENT_ONLY, WITH_CHILDREN)

// One collected text and the key it was authored with.
class LocalizedText {
public:
    explicit LocalizedText(platform::ui::Text& text);

    const std::string& InitialValue() const { return m_initialValue; }
    platform::ui::Text* component() const;
    // Writes the language's value for the key (the key itself when there is none); a text
    // destroyed since collection is skipped.
    void Apply(std::int32_t languageId) const;

private:
    std::string m_initialValue;
    platform::Ref<platform::ui::Text> m_component;
};

class I18nComponent : public platform::scene::Behaviour {
    PF_COMPONENT(I18nComponent, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<I18nComponent>& s);

    static constexpr const char* LOCALIZED_RESOURCES = "Custom/localized";
    // The resource-list entries under "Custom/localized/<iso code>/" of the current language
    // ("UNKNOW" without one); filtered anew on every call.
    static std::vector<ResFile> LocalizedResourcesList();

    I18nTarget type = I18nTarget::WITH_CHILDREN;  // "target" in templates

    bool Initialized() const { return m_initialized; }
    const std::vector<LocalizedText>& TxtComponents() const { return m_txtComponents; }

    void Start() override { Load(); }
    // Collects the texts once, then writes them in the user's language and swaps the images.
    void Load();
    // Every image below the object with a localised copy of its sprite shows the copy.
    void ImageLocalization();

private:
    bool m_initialized = false;
    std::vector<LocalizedText> m_txtComponents;
};

}  // namespace game
