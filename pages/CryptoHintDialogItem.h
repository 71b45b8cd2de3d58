// CryptoHintDialogItem: the cipher page's dialog that shows one open hint as text, picture or
// both. The selection dialog opens it with the pressed hint; the page owns it and asks whether
// it is showing before the time-up notice may appear. Also holds the rule by which a picture
// named by a script is read: a plain resource name through the resource provider, or refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/CryptographData.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/TRUIRoles.h"

namespace platform::render {
class Sprite;
}  // namespace platform::render
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

namespace game {

class CryptographPageWindow;
class DialogItem;

// TYPE1 text only, TYPE2 picture only, TYPE3 text and picture.
enum class HintDialogType : std::int32_t { TYPE1 = 0, TYPE2 = 1, TYPE3 = 2 };
PF_ENUM_NAMES(HintDialogType, TYPE1, TYPE2, TYPE3)

class CryptoHintDialogItem : public TRUIComponent {
    PF_COMPONENT(CryptoHintDialogItem, TRUIComponent)
public:
    static constexpr const char* NameTitle = "TextTitle";
    static constexpr const char* NameText1 = "TextHintType1";
    static constexpr const char* NameImage2 = "ImageHintType2";
    static constexpr const char* NameText3 = "TextHintType3";
    static constexpr const char* NameImage3 = "ImageHintType3";
    // Closes the dialog; not a "Btn…" name, so that the page's own button binding leaves it alone.
    static constexpr const char* NameClose = "CloseButton";

    void SetParent(CryptographPageWindow* page);
    CryptographPageWindow* Parent() const;

    void Remap() override;
    using TRUIComponent::Open;
    // Shows the hint: its title, and the parts of its dialog type only.
    void Open(const CryptographHintData& hint);
    // Through the frame's closing animation when the dialog has one, else at once.
    void OnClickClose();

    HintDialogType DialogType() const { return m_dialogType; }
    const CryptographHintData& Hint() const { return m_hint; }

    // The localised-text key of a hint's title: "GSD11_ANSWER" for the answer, else
    // "GSD11_HINT1".."GSD11_HINT3" by its number, "GSD11_HINT" for any other number.
    static std::string TitleKey(const CryptographHintData& hint);

    // A picture that a script names (a clue or a hint): `name` must be a plain resource name
    // (ResourceProvider::IsSafeName; ".png" is added when it has no extension) and is read
    // through the current resource provider. Null, logged with `what`, when the name is refused
    // or the picture is missing or unreadable.
    static std::shared_ptr<platform::render::Sprite> LoadScriptPicture(const std::string& name,
                                                                       std::string_view what);
    // The resource name LoadScriptPicture reads for `name`.
    static std::string PictureResourceName(const std::string& name);

private:
    platform::Ref<CryptographPageWindow> m_parent;
    CryptographHintData m_hint;
    HintDialogType m_dialogType = HintDialogType::TYPE1;
    platform::Ref<DialogItem> m_dialogItem;
    platform::Ref<platform::ui::Text> m_title, m_text1, m_text3;
    platform::Ref<platform::ui::Image> m_image2, m_image3;
    platform::Ref<platform::ui::Button> m_close;
};

}  // namespace game
