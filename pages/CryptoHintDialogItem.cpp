/*
 * Shows one hint in one of three layouts and loads the pictures that scripts name. Open stores the
 * hint, finds the children through Remap, tries to load the picture and only then picks the
 * layout, so the choice follows what could be loaded and not what the hint asks for.
 * LoadScriptPicture turns a name into bytes, a texture and at last a sprite, and gives null as
 * soon as one step fails.
 */
#include "pages/CryptoHintDialogItem.h"

#include "data/MasterDataManager.h"
#include "data/ResourceProvider.h"
#include "data/TextureCache.h"
#include "pages/CryptoHintBtnItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/ItemSearch.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/DialogItem.h"

namespace game {

using platform::log::Log;
using platform::ui::Image;
using platform::ui::Text;

void CryptoHintDialogItem::SetParent(CryptographPageWindow* page) {
    m_parent = platform::Ref<CryptographPageWindow>(page);
}

CryptographPageWindow* CryptoHintDialogItem::Parent() const { return m_parent.Get(); }

// Runs at every Open, so it must bear repetition: the references are simply replaced, while
// listeners need the check below.
void CryptoHintDialogItem::Remap() {
    const auto& root = GetTransform();
    m_title = platform::Ref<Text>(FindDescendantComponent<Text>(root, NameTitle));
    m_text1 = platform::Ref<Text>(FindDescendantComponent<Text>(root, NameText1));
    m_text3 = platform::Ref<Text>(FindDescendantComponent<Text>(root, NameText3));
    m_image2 = platform::Ref<Image>(FindDescendantComponent<Image>(root, NameImage2));
    m_image3 = platform::Ref<Image>(FindDescendantComponent<Image>(root, NameImage3));
    DialogItem* frame = GetGameObject().GetComponentInChildren<DialogItem>(true);
    m_dialogItem = platform::Ref<DialogItem>(frame);
    // A parent that the frame already has is kept.
    if (frame && !frame->m_Parent) frame->m_Parent = platform::Ref<TRUIBase>(this);
    auto* close = FindDescendantComponent<platform::ui::Button>(root, NameClose);
    // m_close still holds the button of the previous Remap. Without the comparison each opening
    // would add one more listener, and a single tap would call OnClickClose several times.
    if (close && close != m_close.Get()) {
        close->OnClick.Add([self = platform::Ref<CryptoHintDialogItem>(this)] {
            if (self) self->OnClickClose();
        });
    }
    m_close = platform::Ref<platform::ui::Button>(close);
}

std::string CryptoHintDialogItem::TitleKey(const CryptographHintData& hint) {
    std::string key = CryptoHintBtnItem::TitleKey(hint);
    // The button leaves its title empty for an unknown number, while the dialog falls back to a
    // general heading.
    return key.empty() ? std::string("GSD11_HINT") : key;
}

std::string CryptoHintDialogItem::PictureResourceName(const std::string& name) {
    const auto slash = name.rfind('/');
    // Only the part after the last slash is searched, so a dot in a folder does not count:
    // "a.b/pic" becomes "a.b/pic.png", while "a.b/pic.jpg" stays as it is.
    const bool hasExtension = name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
    return hasExtension ? name : name + ".png";
}

std::shared_ptr<platform::render::Sprite> CryptoHintDialogItem::LoadScriptPicture(const std::string& name,
                                                                                  std::string_view what) {
    // No name means no picture, which is no error and is not logged.
    if (name.empty()) return nullptr;
    // The name comes from a script: it stays a resource name, never a path elsewhere.
    const std::string resource = PictureResourceName(name);
    // The check sees the name with its extension added, exactly as it is passed to LoadBytes.
    if (!ResourceProvider::IsSafeName(resource)) {
        Log::Error("{}: the picture name \"{}\" is not a resource name; not shown", what, name);
        return nullptr;
    }
    auto bytes = ResourceProvider::LoadBytes(resource);
    if (!bytes) {
        Log::Warning("{}: no picture \"{}\"", what, resource);
        return nullptr;
    }
    auto texture = TextureCache::Decode(*bytes);
    // Two cases end here: a failed decode, which carries a message, and a result that holds no
    // texture, which has none to print.
    if (!texture || !*texture) {
        Log::Error("{}: the picture \"{}\" cannot be read{}{}", what, resource, texture ? "" : ": ",
                   texture ? "" : texture.Message());
        return nullptr;
    }
    auto sprite = platform::render::Sprite::Create(*texture, {0.5f, 0.5f}, 100.0f, resource);
    if (!sprite) {
        Log::Error("{}: picture \"{}\": {}", what, resource, sprite.Message());
        return nullptr;
    }
    return *sprite;
}

namespace {

// The picture at its own pixel size.
void ShowPicture(Image* image, const std::shared_ptr<platform::render::Sprite>& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    // The size is set only for a rect transform and a real sprite; otherwise it stays as it was.
    if (auto* rect = image->GetGameObject().GetTransform().AsRect(); rect && sprite)
        rect->SetSizeDelta({sprite->GetRect().width, sprite->GetRect().height});
}

void SetText(Text* text, const std::string& content) {
    if (text) text->SetContent(content);
}

// Switches the whole object of a text or image component; a part that was not found is skipped.
template <class T>
void Show(const platform::Ref<T>& part, bool on) {
    if (T* p = part.Get()) p->GetGameObject().SetActive(on);
}

}  // namespace

void CryptoHintDialogItem::Open(const CryptographHintData& hint) {
    m_hint = hint;
    TRUIComponent::Open();
    // Must come before the parts are written, because their references are filled here.
    Remap();
    SetText(m_title.Get(), MasterDataManager::Localised(TitleKey(hint)));
    std::shared_ptr<platform::render::Sprite> picture;
    if (!hint.HintImagePath.empty())
        picture = LoadScriptPicture(hint.HintImagePath, "Hint " + std::to_string(hint.HintNo));
    // A picture that cannot be shown leaves the hint's text, as for a hint without one.
    if (picture && !hint.HintText.empty())
        m_dialogType = HintDialogType::TYPE3;
    else if (picture)
        m_dialogType = HintDialogType::TYPE2;
    else
        m_dialogType = HintDialogType::TYPE1;
    // All four parts are set each time, since the dialog may still show the layout of an earlier
    // hint. A hint with text whose picture failed to load is TYPE1: m_text1 goes on, the other
    // three go off.
    Show(m_text1, m_dialogType == HintDialogType::TYPE1);
    Show(m_image2, m_dialogType == HintDialogType::TYPE2);
    Show(m_text3, m_dialogType == HintDialogType::TYPE3);
    Show(m_image3, m_dialogType == HintDialogType::TYPE3);
    switch (m_dialogType) {
        case HintDialogType::TYPE1: SetText(m_text1.Get(), hint.HintText); break;
        case HintDialogType::TYPE2: ShowPicture(m_image2.Get(), picture); break;
        case HintDialogType::TYPE3:
            SetText(m_text3.Get(), hint.HintText);
            ShowPicture(m_image3.Get(), picture);
            break;
    }
}

void CryptoHintDialogItem::OnClickClose() {
    // The frame is known only after Remap; before that, closing hides the dialog directly.
    if (DialogItem* frame = m_dialogItem.Get())
        frame->OnClickClose();
    else
        Hide();
}

}  // namespace game
