/*
 * Translates a UI in place. The first Load records each collected text together with its authored
 * content, which serves as the lookup key; each Load then writes the texts in the user's language
 * and swaps images whose sprite name matches a file in the current language's folder. Texts follow
 * the user's Lang setting, while the image folder follows the master data's current language.
 */
#include "ui/I18nComponent.h"

#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/templates/TemplateTypes.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The key is copied now because Apply overwrites the content; later calls still look up the
// authored key.
LocalizedText::LocalizedText(platform::ui::Text& text) : m_initialValue(text.Content()), m_component(&text) {}

platform::ui::Text* LocalizedText::component() const { return m_component.Get(); }

void LocalizedText::Apply(std::int32_t languageId) const {
    if (!m_component) return;
    const MasterDataManager* master = MasterDataManager::Instance();
    // Without master data the lookup falls back to the built-in texts.
    m_component->SetContent(master ? master->I18N(m_initialValue, languageId)
                                   : MasterDataManager::BuiltInText(m_initialValue, languageId));
}

// Templates set `type` as "target": a component's "type" key names its class.
void I18nComponent::Describe(platform::scene::Schema<I18nComponent>& s) {
    s.Field("target", &I18nComponent::type);
}

std::vector<ResFile> I18nComponent::LocalizedResourcesList() {
    std::string iso = "UNKNOW";
    if (const MasterDataManager* master = MasterDataManager::Instance())
        if (const LanguageData* language = master->CurrentLanguage()) iso = language->isoName;
    std::string folder = LOCALIZED_RESOURCES;
    // The closing slash keeps the match to a whole folder name: "en" does not pick up files under
    // "en-US/".
    folder.append("/").append(iso).append("/");
    std::vector<ResFile> out;
    for (const ResFile& file : PrefabManager::ResourcesList())
        if (file.filePath.find(folder) != std::string::npos) out.push_back(file);
    return out;
}

void I18nComponent::Load() {
    std::int32_t languageId = 0;
    if (UserDataManager* user = UserDataManager::Instance()) languageId = user->UserStatus().Lang;
    // Collected once only: on a second pass the texts would already hold translations, which would
    // be taken for keys.
    if (!m_initialized) {
        if (auto* own = GetComponent<platform::ui::Text>()) m_txtComponents.emplace_back(*own);
        if (type == I18nTarget::WITH_CHILDREN)
            for (platform::ui::Text* text :
                 GetGameObject().GetComponentsInChildren<platform::ui::Text>(true)) {
                const platform::scene::Transform* parent = text->GetTransform().Parent();
                // Leaves out a text only when its immediate parent carries a Dropdown; texts
                // deeper inside one are still collected.
                if (parent && parent->GetGameObject().GetComponent<platform::ui::Dropdown>()) continue;
                m_txtComponents.emplace_back(*text);
            }
    }
    for (const LocalizedText& text : m_txtComponents) text.Apply(languageId);
    ImageLocalization();
    m_initialized = true;
}

void I18nComponent::ImageLocalization() {
    for (platform::ui::Image* image : GetGameObject().GetComponentsInChildren<platform::ui::Image>(true)) {
        if (!image->Sprite()) continue;
        const std::string& name = image->Sprite()->Name();
        for (const ResFile& file : LocalizedResourcesList()) {
            // The first entry with the sprite's name decides. If its texture fails to load, the
            // image keeps its present sprite and no further entry is tried.
            if (file.fileName != name) continue;
            auto texture = platform::templates::LoadTextureResource(file.filePath);
            if (!texture) {
                platform::log::Log::Warning("I18nComponent: localised image {} did not load: {}",
                                            file.filePath, texture.Message());
                break;
            }
            // Pivot and pixels per unit carry over from the old sprite, so the copy is placed and
            // scaled alike. It also takes the same name, the one later calls match against.
            auto sprite = platform::render::Sprite::Create(*texture, image->Sprite()->Pivot(),
                                                           image->Sprite()->PixelsPerUnit(), name);
            if (sprite) image->SetSprite(*sprite);
            break;
        }
    }
}

}  // namespace game
