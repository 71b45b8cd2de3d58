// CryptoDiallockItem: one wheel of the cipher puzzle's dial lock, with its value text
// ("TextDiallock") and its up and down buttons ("BtnDiallockUp", "BtnDiallockDown"), which it
// binds itself; each step wraps around the value list and plays the click sound. The page
// template nests it from "Prefabs/Items/Crypto/CryptoDiallockItem" once per wheel; the page
// checks the wheels with CheckCryptographAnswer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/CryptographData.h"
#include "platform/audio/AudioClip.h"
#include "ui/TRUIRoles.h"

namespace platform::ui {
class Text;
}

namespace game {

class CryptoDiallockItem : public TRUIComponent {
    PF_COMPONENT(CryptoDiallockItem, TRUIComponent)
public:
    static constexpr const char* TextName = "TextDiallock";
    static constexpr const char* UpName = "BtnDiallockUp";
    static constexpr const char* DownName = "BtnDiallockDown";
    // "DiallockUp" and "DiallockDown" are the buttons' names for the by-name binding.
    static void Describe(platform::scene::Schema<CryptoDiallockItem>& s);

    // Played on "ui_se" at every step; may be absent.
    std::shared_ptr<platform::audio::AudioClip> m_seBtnClick;

    using TRUIComponent::Init;
    // Keeps the values and the index and shows the value.
    void Init(const std::vector<std::string>& values, int startIndex);
    // One step forwards or backwards with wrap-around; nothing before Init.
    void OnClickUp();
    void OnClickDown();
    // The shown value; none without a list or with the index outside it.
    std::optional<std::string> GetValue() const;
    int GetIndex() const { return m_diallockIndex; }

    void Awake() override;

private:
    void Bind();
    void PlayClick();
    void ShowValue();

    platform::Ref<platform::ui::Text> m_text;
    std::optional<std::vector<std::string>> m_diallockDataList;  // none until Init
    int m_diallockIndex = 0;
    bool m_bound = false;
};

// The answer check of the input person: the code's entries (split at ",", empty ones counted)
// against the wheels' values in order (at most six wheels; a wheel without a value adds
// nothing). INCORRECT when the entered characters do not number the entries, else CORRECT
// only when every entry equals its wheel's value exactly. InputData is what the wheels show.
CryptographResult CheckCryptographAnswer(const std::string& diallockCode,
                                         const std::vector<std::optional<std::string>>& wheelValues);

}  // namespace game
