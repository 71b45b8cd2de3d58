#include "ui/AssetInfo.h"

#include <string>

#include "data/UserDataManager.h"
#include "platform/boot/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/tween/Tweens.h"

namespace game {

namespace {
constexpr const char* CountTween = "assetCount";
}

void AssetInfo::Describe(platform::scene::Schema<AssetInfo>& s) {
    s.Ref("BtnAssetAdd", &AssetInfo::BtnAssetAdd);
    s.Ref("AssetIconRuby", &AssetInfo::AssetIconRuby);
    s.Ref("AssetIconTicket", &AssetInfo::AssetIconTicket);
    s.Ref("AssetNumText", &AssetInfo::AssetNumText);
    s.Field("SyncTiming", &AssetInfo::SyncTiming);
}

void AssetInfo::SetRubyFlag(bool ruby) {
    m_ruby = ruby;
    if (AssetIconRuby) AssetIconRuby->GetGameObject().SetActive(ruby);
    if (AssetIconTicket) AssetIconTicket->GetGameObject().SetActive(!ruby);
}

void AssetInfo::UpdateParam() {
    std::int32_t amount = 0;
    if (UserDataManager* user = UserDataManager::Instance())
        amount = m_ruby ? user->UserStatus().Ruby : user->UserStatus().Ticket;
    Show(amount);
}

void AssetInfo::SetAssetNum(std::int32_t amount, bool animate, std::function<void()> callback) {
    auto& tweens = platform::boot::Engine::Current().GetTweens();
    tweens.Stop(GetGameObject(), CountTween);
    m_counting = false;
    if (!animate) {
        Show(amount);
        if (callback) callback();
        return;
    }
    m_counting = true;
    platform::Ref<AssetInfo> self(this);
    tweens.IntValue(GetGameObject(), m_shown, amount, CountSeconds)
        .SetName(CountTween)
        .OnUpdate([self](int value) {
            if (self) self->Show(value);
        })
        .OnComplete([self, callback] {
            if (self) self->m_counting = false;
            if (callback) callback();
        });
}

void AssetInfo::Show(std::int32_t amount) {
    m_shown = amount;
    if (AssetNumText) AssetNumText->SetContent(std::to_string(amount));
}

void AssetInfo::Update() {
    if (SyncTiming == AssetSyncTiming::Update && !m_counting) UpdateParam();
}

}  // namespace game
