/*
 * Keeps the speech bubbles in m_items, newest at the front, and turns each message into a bubble
 * that is added, animated and stacked under the newer ones. AddDialog has to come first for a
 * message: it makes the bubble, drops the one over the limit and starts the moves, while
 * SetSpeakerName and SetContext then fill whichever bubble Newest finds. Stack positions and the
 * content height both come from the bubbles' own heights, so a change to the list is followed by a
 * new measurement. RestoreLogHistory runs the same path for past messages and then puts the
 * bubbles straight at their resting places.
 */
#include "gamescreen/GameTextScrollerUI.h"

#include <algorithm>
#include <cctype>

#include "base/AspectRatioUtil.h"
#include "canvas/CanvasManager.h"
#include "data/UserDataManager.h"
#include "engine/CommandV1.h"
#include "engine/RunningStory.h"
#include "gamescreen/GameUIManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"

namespace game {

namespace {

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The plate colour key of a speaker, where the user data offers one.
template <class U = UserDataManager>
std::string NamePlateColor(const std::string& objectId, const std::string& speakerId) {
    // Being a template makes this check depend on U, so a user data class without
    // GetNamePlateColor compiles and simply yields an empty key. A missing instance gives the same
    // result.
    if constexpr (requires(U & u) { u.GetNamePlateColor(objectId, speakerId); }) {
        if (U* user = U::Instance()) return user->GetNamePlateColor(objectId, speakerId);
    }
    return {};
}

// The displayed name of a speaker id: its player's name tags replaced while a story runs.
std::string DisplayedName(const std::string& speakerId) {
    return RunningStory::Current() ? RunningStory::ReplacePlayerName(speakerId) : speakerId;
}

// The text with the canvas's text tags replaced, in the table's order.
std::string ReplaceTextTags(std::string text) {
    // The search resumes behind the inserted text, so a replacement that contains its own tag is
    // not expanded again: with "A" replaced by "AA", the text "A" becomes "AA" and the search goes
    // on at 2. Text put in by one tag is still seen by the tags after it.
    for (const auto& [tag, replacement] : CanvasManager::SwapTextTags()) {
        // An empty tag is found at every position, so the loop below would never end.
        if (tag.empty()) continue;
        for (std::size_t at = text.find(tag); at != std::string::npos;
             at = text.find(tag, at + replacement.size()))
            text.replace(at, tag.size(), replacement);
    }
    return text;
}

}  // namespace

void GameTextScrollerUI::Describe(platform::scene::Schema<GameTextScrollerUI>& s) {
    s.Ref("m_scrollRect", &GameTextScrollerUI::m_scrollRect);
}

void GameTextScrollerUI::Initialize(UIData args, UICompleteCallback callback) {
    TRUIGameComponent::Initialize(std::move(args), std::move(callback));
    if (!m_scrollRect) return;
    // Paired with RemoveIgnore in OnDestroy.
    if (GameUIManager* ui = GameUIManager::Instance(); ui && ui->TapEvent)
        ui->TapEvent->AddIgnore(m_scrollRect->GetGameObject());
    m_viewRect = m_scrollRect->GetTransform().AsRect();
    m_content = m_scrollRect->Content();
    if (m_content) m_lastContentPosition = m_content->AnchoredPosition();
    // An id of 0 means no listener yet, so a second Initialize does not subscribe twice. The
    // callback holds a Ref and tests it before the call.
    if (m_scrollListener == 0) {
        platform::Ref<GameTextScrollerUI> self(this);
        m_scrollListener = m_scrollRect->OnValueChanged.Add([self](glm::vec2 v) {
            if (self) self->OnScrollValueChanged(v);
        });
    }
    if (m_viewRect && AspectRatioUtil::GetAspectMode() == AspectMode::NineToNineteenPointFive)
        m_viewRect->SetSizeDelta({0, TallViewHeight});
    // Comes after the view's size is set, because the view height is the lower limit of the
    // content height.
    ResizeContent();
    SetScrollRate(0);
}

void GameTextScrollerUI::OnDestroy() {
    if (!m_scrollRect) return;
    if (m_scrollListener != 0) m_scrollRect->OnValueChanged.Remove(m_scrollListener);
    if (GameUIManager* ui = GameUIManager::Instance(); ui && ui->TapEvent)
        ui->TapEvent->RemoveIgnore(m_scrollRect->GetGameObject());
}

void GameTextScrollerUI::OnScrollValueChanged(glm::vec2) {
    if (!m_content) return;
    // The position is recorded on every change, also those that are no drag, so that a later drag
    // is measured from where the content really was.
    const glm::vec2 now = m_content->AnchoredPosition();
    const glm::vec2 d = now - m_lastContentPosition;
    m_lastContentPosition = now;
    // Only the player's drag of the log is no tap. The view also moves its content by itself
    // (bubbles growing in, the content clamped or springing back), which a tap made meanwhile
    // must survive.
    if (!m_scrollRect || !m_scrollRect->IsDragging()) return;
    // Compares squared lengths, which saves the root: 1e-10 stands for a move of 0.00001 units.
    if (d.x * d.x + d.y * d.y >= 1e-10f)
        if (GameUIManager* ui = GameUIManager::Instance(); ui && ui->TapEvent)
            ui->TapEvent->SetTouchCancel(true);
}

std::optional<platform::scene::Rect> GameTextScrollerUI::NewestBubbleWorldRect() const {
    const GameTextScrollerItemUI* item = Newest();
    if (!item || !GetGameObject().ActiveInHierarchy() || !item->GetGameObject().ActiveSelf())
        return std::nullopt;
    const auto* rect = item->GetTransform().AsRect();
    const platform::scene::Transform* parent = rect ? rect->Parent() : nullptr;
    if (!parent) return std::nullopt;
    const platform::scene::Rect local = rect->GetRect();
    const glm::vec3 at = rect->LocalPosition();
    // The corners are offset by the local position and sent through the parent, not through the
    // bubble's own transform, which would bring in the scale of a running grow-in. The min and abs
    // below keep the rectangle's size positive even if the parent mirrors an axis.
    const glm::vec3 a = parent->TransformPoint(at + glm::vec3(local.xMin(), local.yMin(), 0));
    const glm::vec3 b = parent->TransformPoint(at + glm::vec3(local.xMax(), local.yMax(), 0));
    return platform::scene::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                 std::abs(b.y - a.y)};
}

// Empty refs are skipped, so this is the first live bubble, not necessarily the front entry.
GameTextScrollerItemUI* GameTextScrollerUI::Newest() const {
    for (const auto& item : m_items)
        if (item) return item.Get();
    return nullptr;
}

DialogPosition GameTextScrollerUI::ParsePosition(const std::string& position, bool swap) {
    const std::string word = Lower(position);
    DialogPosition p = word == "left"    ? DialogPosition::Left
                       : word == "right" ? DialogPosition::Right
                                         : DialogPosition::Center;
    // Swapping is applied after parsing: "LEFT" with swap gives Right, while Center and unknown
    // words stay centred.
    if (swap && p == DialogPosition::Left) return DialogPosition::Right;
    if (swap && p == DialogPosition::Right) return DialogPosition::Left;
    return p;
}

GameTextScrollerItemUI* GameTextScrollerUI::CreateItem(DialogKind kind) {
    const std::string path = kind == DialogKind::TALK
                                 ? EngineV1PrefabTable::GAME_TEXT_SCROLLER_TALK_ITEM_UI()
                                 : EngineV1PrefabTable::GAME_TEXT_SCROLLER_NARRATION_ITEM_UI();
    auto* item = TRUIManager::LoadUIBase<GameTextScrollerItemUI>(path, m_content.Get(), nullptr, true);
    if (!item) return nullptr;
    // Sibling order follows m_items, where the new bubble also goes to the front. It stays
    // inactive until AddDialog opens it.
    item->GetTransform().SetAsFirstSibling();
    item->GetGameObject().SetActive(false);
    return item;
}

void GameTextScrollerUI::AddDialog(const std::string& speaker, const std::string& nameColor,
                                   const std::string& objectId, const std::string& position) {
    if (!m_content) return;
    // An empty speaker selects the narration template. The name is used only for this choice;
    // showing it is left to SetSpeakerName.
    GameTextScrollerItemUI* item = CreateItem(speaker.empty() ? DialogKind::NARRATION : DialogKind::TALK);
    if (!item) return;
    item->Open();
    item->ChangeSpeakerBg(nameColor);
    const auto& swapped = CanvasManager::SwapLocationObjectIdList();
    const bool swap = std::find(swapped.begin(), swapped.end(), objectId) != swapped.end();
    item->ChangePotision(ParsePosition(position, swap));
    m_items.emplace_front(item);
    // Empty refs go before the count, so they take up no place under the limit.
    std::erase_if(m_items, [](const auto& i) { return !i; });
    GameTextScrollerItemUI* removed = nullptr;
    // Each call adds one bubble, so removing one is enough: ten plus the new one makes eleven, and
    // the back entry, the oldest, leaves. It is out of the list before the heights are summed,
    // even though it may still be shrinking on screen.
    if (static_cast<int>(m_items.size()) > MAX_ITEM_COUNT) {
        removed = m_items.back().Get();
        m_items.pop_back();
    }
    ChangeItemGroupAlpha();
    ResizeContent();
    if (GetGameObject().ActiveInHierarchy()) {
        if (m_addDialogRoutine) CanselAddDialogCoroutine();
        AddDialogRoutine(removed);
    } else {
        // With the log inactive no remove animation is started, so the bubble is destroyed here
        // and the rest are placed at once.
        if (removed) platform::scene::Destroy(removed->GetGameObject());
        LayoutItems();
    }
}

void GameTextScrollerUI::AddDialogRoutine(GameTextScrollerItemUI* removed) {
    m_addDialogRoutine = true;
    if (removed) removed->StartRemoveAnimation(RemoveSeconds);
    // Each bubble goes below the newer ones: at -(sum of their heights), which is
    // -(height x index) when the bubbles are alike and keeps talk and narration bubbles of
    // different heights from overlapping.
    float below = 0;
    bool newest = true;
    // With heights 100, 80 and 120 from the newest down, the second bubble slides to -100 and the
    // third to -180.
    for (const auto& item : m_items) {
        if (!item) continue;
        if (newest)
            item->StartNewAnimation(NewSeconds);
        else
            item->StartLogAnimation(-below, LogSeconds);
        newest = false;
        below += item->Height();
    }
    // The flag drops once the animations are started, not when they end, so it says nothing about
    // bubbles still moving.
    m_addDialogRoutine = false;
}

void GameTextScrollerUI::CanselAddDialogCoroutine() {
    if (!m_addDialogRoutine) return;
    m_addDialogRoutine = false;
    for (const auto& item : m_items)
        if (item) {
            item->CompleteNewAnimation();
            item->CompleteLogAnimation();
        }
}

// Has to run after each change of the list, since the bubble that was newest until then must be
// dimmed.
void GameTextScrollerUI::ChangeItemGroupAlpha() {
    bool first = true;
    for (const auto& item : m_items)
        if (item) {
            item->SetGroupAlpha(first ? 1.0f : 0.7f);
            first = false;
        }
}

void GameTextScrollerUI::ResizeContent() {
    if (!m_content) return;
    float total = 0;
    for (const auto& item : m_items)
        if (item) total += item->Height();
    const float view = m_viewRect ? m_viewRect->Size().y : 0.0f;
    const float height = std::max(view, total);
    // The content may stretch horizontally; only its height is set.
    const glm::vec2 size = m_content->SizeDelta();
    // The size delta is added to what the anchors already stretch, so that share is taken off. For
    // example, a content 500 high with a delta of 100 has a stretch of 400; for a height of 600
    // the delta becomes 200.
    const float stretch = m_content->Size().y - size.y;
    m_content->SetSizeDelta({size.x, height - stretch});
}

// Places the bubbles at once where AddDialogRoutine would slide them, the newest at 0.
void GameTextScrollerUI::LayoutItems() {
    float below = 0;
    for (const auto& item : m_items)
        if (item) {
            item->SetAnchoredY(-below);
            below += item->Height();
        }
}

void GameTextScrollerUI::SetScrollRate(float value) {
    if (!m_content) return;
    const float y = std::clamp(value, 0.0f, 1.0f) * m_content->Size().y;
    m_content->SetAnchoredPosition({m_content->AnchoredPosition().x, y});
    // Recorded at once, so the next drag step is measured from here and does not include this
    // jump.
    m_lastContentPosition = m_content->AnchoredPosition();
}

void GameTextScrollerUI::ClearDialog() {
    CanselAddDialogCoroutine();
    // A bubble already pushed out by AddDialog is no longer in the list; its remove animation
    // destroys it.
    for (const auto& item : m_items)
        if (item) platform::scene::Destroy(item->GetGameObject());
    m_items.clear();
    ChangeItemGroupAlpha();
    ResizeContent();
    LayoutItems();
}

void GameTextScrollerUI::RestoreLogHistory(const std::vector<const MessageCommand*>& messages) {
    if (messages.empty()) return;
    // Keeps the latest messages: with 25 of them first is 15, and 15 to 24 are added oldest first,
    // so the last message ends up newest. A null entry is skipped without an older one taking its
    // place.
    const std::size_t first =
        messages.size() > static_cast<std::size_t>(MAX_LOG_COUNT) ? messages.size() - MAX_LOG_COUNT : 0;
    for (std::size_t i = first; i < messages.size(); ++i) {
        const MessageCommand* m = messages[i];
        if (!m) continue;
        const std::string objectId(m->CharacterId.value_or(""));
        const std::string speakerId(m->Speaker.value_or(""));
        // Looked up by the raw speaker id, before name tags are replaced.
        const std::string color = NamePlateColor(objectId, speakerId);
        const std::string name = m->Speaker ? DisplayedName(speakerId) : std::string();
        AddDialog(name, color, objectId, std::string(m->Position.value_or("")));
        SetSpeakerName(name);
        SetContext(ReplaceTextTags(std::string(m->Text.value_or(""))), false,
                   GameUIManager::SecondsPerCharacter);
    }
    // Running moves would land on targets from before the last additions: settle them.
    for (const auto& item : m_items)
        if (item) {
            item->CompleteNewAnimation();
            item->CompleteLogAnimation();
        }
    // AddDialog read each height before SetContext had filled the bubble, so the heights are read
    // again with the texts in place.
    ResizeContent();
    LayoutItems();
}

bool GameTextScrollerUI::TypeWriting() const {
    const GameTextScrollerItemUI* item = Newest();
    return item && item->TypeWriting();
}

// This and the calls below act on the newest bubble alone and do nothing when there is none; the
// getters then return an empty string.
void GameTextScrollerUI::SetSpeakerName(const std::string& name) {
    if (GameTextScrollerItemUI* item = Newest()) item->SetSpeakerName(name);
}
void GameTextScrollerUI::SetContext(const std::string& text, bool typing, float secondsPerChar) {
    if (GameTextScrollerItemUI* item = Newest()) item->SetContext(text, typing, secondsPerChar);
}
void GameTextScrollerUI::ChangePosition(const std::string& position, bool swap) {
    if (GameTextScrollerItemUI* item = Newest()) item->ChangePotision(ParsePosition(position, swap));
}
void GameTextScrollerUI::RestartAnimation() {
    if (GameTextScrollerItemUI* item = Newest()) item->RestartAnimation();
}
void GameTextScrollerUI::CompleteTypeAnimation() {
    if (GameTextScrollerItemUI* item = Newest()) item->CompleteTypeAnimation();
}
std::string GameTextScrollerUI::GetSpeakerName() const {
    const GameTextScrollerItemUI* item = Newest();
    return item ? item->GetSpeakerName() : "";
}
std::string GameTextScrollerUI::GetContext() const {
    const GameTextScrollerItemUI* item = Newest();
    return item ? item->GetContext() : "";
}

// Reaches every bubble in the list, not just the newest. The value is not kept here for bubbles
// added later.
void GameTextScrollerUI::SetDialogBoxAlpha(float alpha) {
    for (const auto& item : m_items)
        if (item) item->SetDialogBoxAlpha(alpha);
}

}  // namespace game
