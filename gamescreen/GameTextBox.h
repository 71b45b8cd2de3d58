// GameTextBox: the plain text display of a running chapter: a speaker line and the current text,
// typed at one character every 0.01 s. It stands where the game screen's speech-bubble log is
// not built; GameUIManager creates it.
#pragma once

#include <string>

#include "gamescreen/IGameText.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace game {

class GameTextBox : public platform::scene::Behaviour, public IGameText {
    PF_COMPONENT(GameTextBox, platform::scene::Behaviour)
public:
    static constexpr float SecondsPerCharacter = 0.01f;

    // Makes the box's two texts under `parent` (a UI object) and the box on a child "TextBox".
    static GameTextBox& Create(platform::scene::GameObject& parent);

    bool TypeWriting() const override { return m_shown < m_length; }
    void CompleteTypeAnimation() override;
    void AddTextDialog(const std::string& displayName, const std::string& nameColor,
                       const std::string& characterId, const std::string& positionKey) override;
    void ChangeSpeakerText(const std::string& name) override;
    void ChangeText(const std::string& text, bool flag) override;
    void RestartTextAnimation() override;
    void RefreshState(bool paused, bool hidden) override;

    const std::string& Speaker() const { return m_speaker; }
    const std::string& FullText() const { return m_text; }
    // The part of the text typed so far.
    std::string ShownText() const;

    void Update() override;

private:
    void Show();

    std::string m_speaker;
    std::string m_text;
    int m_length = 0;  // characters (code points) of m_text
    int m_shown = 0;
    float m_elapsed = 0;
    bool m_paused = false;
    platform::Ref<platform::ui::Text> m_speakerText;
    platform::Ref<platform::ui::Text> m_bodyText;
};

}  // namespace game
