// GameTextScrollerItemUI: one speech bubble of the dialogue log: an optional speaker plate with
// the name on a coloured plate, the message text typed letter by letter when the template turns
// typing on, and its grow-in, slide and shrink-away animations. GameTextScrollerUI makes and
// owns the bubbles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gamescreen/IGameText.h"
#include "gamescreen/TypewriterText.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

class GameTextScrollerItemUI : public TRUIGameComponent {
    PF_COMPONENT(GameTextScrollerItemUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<GameTextScrollerItemUI>& s);

    // A plate picture for a name colour key.
    struct NameColorImage {
        std::string name;
        std::shared_ptr<platform::render::Sprite> sprite;
    };

    static constexpr int NamePadLength = 10;  // names shorter than this are padded with spaces

    platform::Ref<platform::scene::RectTransform> m_speakerBox;
    platform::Ref<platform::ui::Text> m_speakerName;
    platform::Ref<platform::ui::Text> m_context;
    platform::Ref<platform::ui::Image> m_textBg;
    platform::Ref<platform::ui::Image> m_speakerBg;
    std::vector<NameColorImage> m_nameColorImages;
    // The template's colour entries as two parallel lists; Initialize adds them to the above.
    std::vector<std::string> m_nameColorKeys;
    std::vector<std::shared_ptr<platform::render::Sprite>> m_nameColorSprites;
    bool UseTypeAnimation = false;  // set by the template

    void Initialize(UIData args, UICompleteCallback callback) override;
    void OnDestroy() override;
    void Update() override;

    void SetSpeakerName(const std::string& name);
    void ChangeSpeakerBg(const std::string& colorKey);
    void ChangePotision(DialogPosition position);
    void SetContext(const std::string& text, bool typing, float secondsPerChar);
    void RestartAnimation();
    void CompleteTypeAnimation();

    void StartNewAnimation(float seconds);
    void StartLogAnimation(float targetY, float seconds);
    void StartRemoveAnimation(float seconds);
    void OnLogAnimation(float y);
    void CompleteNewAnimation();
    void CompleteLogAnimation();
    // Also destroys the bubble.
    void CompleteRemoveAnimation();
    void SetGroupAlpha(float alpha);

    float DialogBoxAlpha() const { return m_dialogBoxAlpha; }
    void SetDialogBoxAlpha(float alpha);
    std::string GetSpeakerName() const;
    std::string GetContext() const;
    // The bubble's own height, as the log stacks bubbles.
    float Height() const;
    float AnchoredY() const;
    void SetAnchoredY(float y);
    float GroupAlpha() const;

    bool TypeWriting() const { return m_typeWriting; }
    bool NewAnimation() const { return m_newAnimation; }
    bool LogAnimation() const { return m_logAnimation; }
    bool RemoveAnimatin() const { return m_removeAnimation; }

    // The bubble's tween names: the base name followed by its instance id.
    std::string TweenName(const char* base) const;

private:
    void StartTypeAnimation(float secondsPerChar);
    void OnTypeLetter(int step);
    void OnTypeLetterEnd();
    void StopTween(const char* base);

    TypewriterText m_typewriter;
    float m_typeSpeed = 0;
    float m_typeElapsed = 0;
    float m_typeDuration = 0;  // VisibleLength x seconds per character
    int m_typeLength = 0;
    int m_typeStep = 0;
    platform::Ref<platform::ui::CanvasGroup> m_canvasGroup;
    float m_dialogBoxAlpha = 1;
    float m_logTargetY = 0;
    glm::vec3 m_baseScale{1, 1, 1};
    bool m_typeWriting = false;
    bool m_newAnimation = false;
    bool m_logAnimation = false;
    bool m_removeAnimation = false;
};

}  // namespace game
