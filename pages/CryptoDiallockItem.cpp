/*
 * Runs one wheel of a dial lock and checks the values of a row of wheels against a comma-separated
 * code. Init gives the wheel its list and start index; the button handlers then move the index and
 * redraw the text from it. GetValue hands out the current entry, or none while there is nothing
 * valid to show. CheckCryptographAnswer keeps no state and works on such optional values, first
 * comparing lengths and then entry by entry.
 */
#include "pages/CryptoDiallockItem.h"

#include <algorithm>
#include <cstddef>

#include "base/AudioManager.h"
#include "pages/ItemSearch.h"
#include "platform/core/Text.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Wheel values past this count are ignored, so a code with more entries cannot be CORRECT.
constexpr std::size_t WheelCount = 6;

// The entries of a code; "a,,b" has three and "" one.
std::vector<std::string> SplitEntries(const std::string& code) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = code.find(',', start);
        if (comma == std::string::npos) {
            entries.push_back(code.substr(start));
            return entries;
        }
        entries.push_back(code.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

void CryptoDiallockItem::Describe(platform::scene::Schema<CryptoDiallockItem>& s) {
    s.Asset("m_seBtnClick", &CryptoDiallockItem::m_seBtnClick);
    s.Method("DiallockUp", &CryptoDiallockItem::OnClickUp);
    s.Method("DiallockDown", &CryptoDiallockItem::OnClickDown);
    s.RequiresChild(TextName).RequiresChild(UpName).RequiresChild(DownName);
}

void CryptoDiallockItem::Bind() {
    if (m_bound) return;
    // Awake and Init both call Bind, in whichever order they come; the flag keeps a later call
    // from blanking a value already shown.
    m_bound = true;
    if (auto* text = FindDescendantComponent<platform::ui::Text>(GetTransform(), TextName)) {
        m_text = platform::Ref<platform::ui::Text>(text);
        text->SetContent("");
    }
    platform::Ref<CryptoDiallockItem> self(this);
    const auto hook = [&self](platform::ui::Button* button, void (CryptoDiallockItem::*step)()) {
        if (!button) return;
        // The wheel answers its own buttons at once, in the frame of the click.
        button->OnClick.Clear();
        // The listener outlives this call, so it holds its own copy of the reference and tests it
        // before each step.
        button->OnClick.Add([self, step] {
            if (self) (self.Get()->*step)();
        });
    };
    hook(FindDescendantComponent<platform::ui::Button>(GetTransform(), UpName),
         &CryptoDiallockItem::OnClickUp);
    hook(FindDescendantComponent<platform::ui::Button>(GetTransform(), DownName),
         &CryptoDiallockItem::OnClickDown);
}

void CryptoDiallockItem::Awake() {
    Bind();
    m_diallockIndex = 0;
}

void CryptoDiallockItem::Init(const std::vector<std::string>& values, int startIndex) {
    Bind();
    m_diallockDataList = values;
    m_diallockIndex = startIndex;
    ShowValue();
}

void CryptoDiallockItem::PlayClick() {
    if (m_seBtnClick) AudioManager::Play(m_seBtnClick, "ui_se", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
}

void CryptoDiallockItem::ShowValue() {
    if (!m_diallockDataList || !m_text) return;
    const auto& list = *m_diallockDataList;
    // An index outside the list leaves the text as it was, while GetValue returns none for it.
    if (m_diallockIndex < 0 || m_diallockIndex >= static_cast<int>(list.size())) return;
    m_text->SetContent(list[static_cast<std::size_t>(m_diallockIndex)]);
}

void CryptoDiallockItem::OnClickUp() {
    if (!m_diallockDataList) return;
    PlayClick();
    const int count = static_cast<int>(m_diallockDataList->size());
    // With three values the index runs 0, 1, 2, 0. An empty list puts it at 0, which ShowValue and
    // GetValue still reject as out of range.
    if (++m_diallockIndex >= count) m_diallockIndex = 0;
    ShowValue();
}

void CryptoDiallockItem::OnClickDown() {
    if (!m_diallockDataList) return;
    PlayClick();
    const int count = static_cast<int>(m_diallockDataList->size());
    // With three values, a step down from 0 lands on 2; with an empty list the index becomes -1,
    // which counts as no value.
    if (--m_diallockIndex < 0) m_diallockIndex = count - 1;
    ShowValue();
}

std::optional<std::string> CryptoDiallockItem::GetValue() const {
    if (!m_diallockDataList) return std::nullopt;
    const auto& list = *m_diallockDataList;
    if (m_diallockIndex < 0 || m_diallockIndex >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(m_diallockIndex)];
}

CryptographResult CheckCryptographAnswer(const std::string& diallockCode,
                                         const std::vector<std::optional<std::string>>& wheelValues) {
    const std::vector<std::string> entries = SplitEntries(diallockCode);
    CryptographResult result;
    const std::size_t wheels = std::min(wheelValues.size(), WheelCount);
    // Stops at the shorter of wheels and entries, so InputData leaves out wheels beyond the code's
    // length. For the code "1,2,3", wheels showing 1 and 2 with the third empty give "12": two
    // characters against three entries, hence INCORRECT.
    for (std::size_t i = 0; i < wheels && i < entries.size(); ++i)
        if (wheelValues[i]) result.InputData += *wheelValues[i];
    // Every wheel value is one character: a longer value can never add up to the entries.
    if (platform::Text::Utf16Length(result.InputData) != entries.size()) {
        result.Result = CryptographResultType::INCORRECT;
        return result;
    }
    result.Result = CryptographResultType::CORRECT;
    // Equal length is not enough: "124" passes the length test for "1,2,3" but fails at the third
    // entry. The test of i against wheels comes first because it guards the read of wheelValues.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i >= wheels || !wheelValues[i] || *wheelValues[i] != entries[i]) {
            result.Result = CryptographResultType::INCORRECT;
            break;
        }
    return result;
}

}  // namespace game
