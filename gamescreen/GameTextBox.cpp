/*
 * Types a message out over time beneath a speaker name. ChangeText stores the text and restarts
 * the typing, Update turns the elapsed time into a number of characters, and Show writes the
 * matching prefix to the screen. Lengths are counted in code points and become byte offsets only
 * when the prefix is cut, so a UTF-8 character is never split.
 */
#include "gamescreen/GameTextBox.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

using platform::scene::GameObject;
using platform::scene::RectTransform;

namespace {

// Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "é" is the two bytes
// C3 A9 and counts as 1.
int CodePoints(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The byte length of the first `count` code points.
std::size_t PrefixBytes(const std::string& s, int count) {
    // For "aéb" (61 C3 A9 62) and a count of 2, the loop stops at the third lead byte and returns
    // 3. A count at or past the end gives the whole size.
    std::size_t i = 0;
    for (int seen = 0; i < s.size(); ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
    }
    return i;
}

platform::ui::Text& MakeText(const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size,
                             int fontSize) {
    GameObject& o = GameObject::Create(name, true, &parent.GetTransform());
    // The cast is unchecked, so the parent must be a UI object whose children get a RectTransform.
    auto& rect = static_cast<RectTransform&>(o.GetTransform());
    rect.SetAnchoredPosition(pos);
    rect.SetSizeDelta(size);
    auto& text = o.AddComponent<platform::ui::Text>();
    text.SetFontSize(fontSize);
    text.SetColor(platform::render::Color::White());
    return text;
}

}  // namespace

GameTextBox& GameTextBox::Create(GameObject& parent) {
    GameObject& box = GameObject::Create("TextBox", true, &parent.GetTransform());
    auto& self = box.AddComponent<GameTextBox>();
    self.m_speakerText = MakeText("Speaker", box, {0, -560}, {960, 60}, 40);
    self.m_bodyText = MakeText("Message", box, {0, -720}, {960, 240}, 36);
    return self;
}

std::string GameTextBox::ShownText() const { return m_text.substr(0, PrefixBytes(m_text, m_shown)); }

void GameTextBox::Show() {
    if (m_speakerText) m_speakerText->SetContent(m_speaker);
    if (m_bodyText) m_bodyText->SetContent(ShownText());
}

void GameTextBox::CompleteTypeAnimation() {
    m_shown = m_length;
    Show();
}

void GameTextBox::AddTextDialog(const std::string& displayName, const std::string&, const std::string&,
                                const std::string&) {
    m_speaker = displayName;
    m_text.clear();
    // Equal counts make TypeWriting false, so Update rests until ChangeText brings a new text.
    // That call also resets the elapsed time.
    m_length = m_shown = 0;
    Show();
}

void GameTextBox::ChangeSpeakerText(const std::string& name) {
    m_speaker = name;
    Show();
}

void GameTextBox::ChangeText(const std::string& text, bool) {
    m_text = text;
    // Set before the restart, because TypeWriting compares the shown count with it.
    m_length = CodePoints(text);
    RestartTextAnimation();
}

void GameTextBox::RestartTextAnimation() {
    m_shown = 0;
    m_elapsed = 0;
    Show();
}

void GameTextBox::RefreshState(bool paused, bool hidden) {
    m_paused = paused;
    GetGameObject().SetActive(!hidden);
}

void GameTextBox::Update() {
    if (m_paused || !TypeWriting()) return;
    m_elapsed += platform::loop::Time::DeltaTime();
    // The small addend absorbs float error: a quotient of 2.99999 counts as 3 characters rather
    // than 2.
    const int due = static_cast<int>(std::floor(m_elapsed / SecondsPerCharacter + 1e-4f));
    if (due == m_shown) return;
    // A long frame can overshoot: with 5 characters and 0.08 s elapsed, 8 are due and 5 are shown.
    m_shown = std::min(due, m_length);
    Show();
}

}  // namespace game
