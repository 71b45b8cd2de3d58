/*
 * Shows one currency balance as an icon and a number. Prepare does the set-up once, from Awake or
 * from an earlier call to one of the setters. The number reaches the text through Write, either
 * from UpdateParam, which Update calls each frame in Update mode, or from SetAssetNum with an
 * amount the owner chooses. SetAssetNum can also start the pop, a routine held in numAnimation;
 * while it runs, clicks on the add button are ignored.
 */
#include "ui/AssetInfo.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "base/SceneHelpers.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/UIData.h"

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;

void AssetInfo::Describe(platform::scene::Schema<AssetInfo>& s) {
    s.Field("m_isRuby", &AssetInfo::m_isRuby);
    s.Field("SyncTiming", &AssetInfo::SyncTiming);
    s.Method("OnClickAddAsset", &AssetInfo::OnClickAddAsset);
    s.Method("AssetAdd", &AssetInfo::OnClickAddAsset);
    s.RequiresChild(NameIconRuby);
    s.RequiresChild(NameIconTicket);
    s.RequiresChild(NameText);
    s.RequiresChild(NameAddButton);
}

void AssetInfo::Awake() { Prepare(); }

void AssetInfo::Prepare() {
    if (m_prepared) return;
    // Set before the work, because SetRubyFlag and UpdateParam below call Prepare again and would
    // otherwise recurse without end.
    m_prepared = true;
    platform::scene::Transform* root = &GetGameObject().GetTransform();
    AssetIconRuby = platform::Ref<platform::scene::Transform>(SceneHelpers::Child(root, NameIconRuby, true));
    AssetIconTicket =
        platform::Ref<platform::scene::Transform>(SceneHelpers::Child(root, NameIconTicket, true));
    TextAssetNum =
        platform::Ref<platform::ui::Text>(SceneHelpers::Child<platform::ui::Text>(root, NameText, true));
    BtnAssetAdd = platform::Ref<platform::ui::Button>(
        SceneHelpers::Child<platform::ui::Button>(root, NameAddButton, true));
    if (!AssetIconRuby || !AssetIconTicket || !TextAssetNum || !BtnAssetAdd)
        platform::log::Log::Error("The currency counter '{}' lacks one of {}, {}, {} and {}",
                                  GetGameObject().Name(), NameIconRuby, NameIconTicket, NameText,
                                  NameAddButton);
    if (AssetIconRuby) AssetIconRuby->GetGameObject().SetActive(false);
    if (AssetIconTicket) AssetIconTicket->GetGameObject().SetActive(false);
    if (BtnAssetAdd) {
        const platform::Ref<AssetInfo> self(this);
        BtnAssetAdd->OnClick.Add([self] {
            if (self) self->OnClickAddAsset();
        });
        // Checked once: a counter made while the partner is awaited keeps its button off.
        BtnAssetAdd->SetInteractable(!ModalFacade::IsShowModal<ModalWaitingScenario>());
    }
    if (TextAssetNum) TextAssetNum->SetContent("");
    SetRubyFlag(m_isRuby);
    UpdateParam();
}

void AssetInfo::SetRubyFlag(bool isRuby) {
    Prepare();
    m_isRuby = isRuby;
    if (AssetIconRuby) AssetIconRuby->GetGameObject().SetActive(isRuby);
    if (AssetIconTicket) AssetIconTicket->GetGameObject().SetActive(!isRuby);
}

void AssetInfo::UpdateParam() {
    Prepare();
    UserDataManager* user = UserDataManager::Instance();
    // Until a user status exists the text keeps what it had, which is nothing right after Prepare.
    if (!user || !user->HasUserStatus()) return;
    const std::int32_t amount = m_isRuby ? user->UserStatus().Ruby : user->UserStatus().Ticket;
    Write(amount);
    if (!TextAssetNum) return;
    // Four digits and more shrink to fit the frame.
    const bool bestFit = amount > 999;
    if (TextAssetNum->ResizeTextForBestFit() != bestFit) TextAssetNum->SetResizeTextForBestFit(bestFit);
}

void AssetInfo::SetAssetNum(std::int32_t amount, bool animate, std::function<void()> onFinished) {
    Prepare();
    // The running pop is stopped before it reaches its last lines, which is why its onFinished is
    // dropped.
    if (numAnimation.IsValid()) {
        StopRoutine(numAnimation);
        numAnimation = {};
    }
    // The pop takes the scale it finds as its resting size. Without this reset, a pop stopped at
    // 1.5 would make the next one run from 3.0 down to 1.5 and stay there.
    if (TextAssetNum) TextAssetNum->GetTransform().SetLocalScale(glm::vec3(1.0f));
    Write(amount);
    // An inactive counter cannot run the pop; its owner still hears that it is done.
    if (animate && TextAssetNum && GetGameObject().ActiveInHierarchy()) {
        numAnimation = StartRoutine(OnAssetNumAnimation(std::move(onFinished)));
        return;
    }
    if (onFinished) onFinished();
}

void AssetInfo::OnClickAddAsset() {
    if (IsPopping()) return;
    auto shop = std::make_shared<UIDataMap>();
    (*shop)["tab"] = std::string(m_isRuby ? "ruby" : "ticket");
    ModalFacade::ShowShop(std::move(shop), true);
}

void AssetInfo::Update() {
    if (SyncTiming == AssetSyncTiming::Update) UpdateParam();
}

void AssetInfo::Write(std::int32_t amount) {
    // Recorded even when there is no text, so ShownNum still reports the amount.
    m_shown = amount;
    if (!TextAssetNum) return;
    std::string text = std::to_string(amount);
    // In Update mode this is reached every frame; the comparison leaves an unchanged text alone.
    if (TextAssetNum->Content() != text) TextAssetNum->SetContent(std::move(text));
}

Routine AssetInfo::OnAssetNumAnimation(std::function<void()> onFinished) {
    const platform::Ref<platform::ui::Text> text = TextAssetNum;
    const glm::vec3 size = text->GetTransform().LocalScale();
    const glm::vec3 big = 2.0f * size;
    float t = 0;
    while (t < PopSeconds) {
        if (!text) co_return;
        // With a resting scale of 1 the text stands at 2.0 when t is 0, at 1.5 after half a second
        // and at 1.25 after three quarters.
        text->GetTransform().SetLocalScale(glm::mix(big, size, std::clamp(t / PopSeconds, 0.0f, 1.0f)));
        t += platform::loop::Time::DeltaTime();
        co_yield Wait::NextFrame();
    }
    // The last step in the loop is drawn with t still below PopSeconds, so the exact resting size
    // is set here.
    if (text) text->GetTransform().SetLocalScale(size);
    // Cleared before the callback, so onFinished finds IsPopping false and can call SetAssetNum
    // without that stopping this very routine.
    numAnimation = {};
    if (onFinished) onFinished();
}

}  // namespace game
