/*
 * Draws one entry from the user's ad list by weight, fills the banner with it and opens its
 * address on a tap. Init drives the whole path: it hides the parts, picks through ChooseAd, shows
 * the texts at once and starts a download whose callback ends in ShowPicture. chosenAd carries the
 * pick from Init to OnClickAd, and m_generation ties a download to the Init that asked for it.
 */
#include "outgame/AdItem.h"

#include <algorithm>
#include <random>

#include "data/DownloadManager.h"
#include "data/MasterDataManager.h"
#include "platform/log/Log.h"
#include "platform/net/ITransport.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Schema.h"
#include "platform/services/IBrowser.h"
#include "platform/services/Services.h"

namespace game {

using platform::Ref;
using platform::log::Log;

namespace {

// The engine is static, so it is seeded once and later draws continue the same sequence. The
// distribution needs low <= high; ChooseAd keeps to this by returning early when the sum is below
// 1.
std::int64_t ProcessUniform(std::int64_t low, std::int64_t high) {
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::int64_t>(low, high)(engine);
}

}  // namespace

void AdItem::Describe(platform::scene::Schema<AdItem>& s) {
    s.Ref("m_Bg", &AdItem::m_Bg)
        .Ref("m_Button", &AdItem::m_Button)
        .Ref("m_Image", &AdItem::m_Image)
        .Ref("m_Title", &AdItem::m_Title)
        .Ref("m_Detail", &AdItem::m_Detail)
        .Method("OnClickAd", &AdItem::OnClickAd);
}

std::optional<std::size_t> AdItem::ChooseAd(const std::vector<AdData>& ads, const UniformInt& uniform) {
    if (ads.empty()) return std::nullopt;
    // The search runs from the given index to the end and does not wrap round. The callers turn an
    // empty result into index 0.
    const auto firstWithPackage = [&](std::size_t from) -> std::optional<std::size_t> {
        for (std::size_t i = from; i < ads.size(); ++i)
            if (!ads[i].PackageName.empty()) return i;
        return std::nullopt;
    };
    // Summed in 64 bits, so that large 32-bit weights cannot overflow. The loop below must clamp
    // weights in the same way, or its running sum would not end at this total.
    std::int64_t sum = 0;
    for (const AdData& ad : ads) sum += std::max<std::int32_t>(ad.Weight, 0);
    // No weight to draw from: an empty range would have no number in it.
    if (sum < 1) return firstWithPackage(0).value_or(0);
    // The generator is passed in by the caller, so its result is clamped: a value above the sum
    // would never be reached by the loop.
    const std::int64_t r = std::clamp<std::int64_t>(uniform(1, sum), 1, sum);
    std::int64_t running = 0;
    for (std::size_t i = 0; i < ads.size(); ++i) {
        running += std::max<std::int32_t>(ads[i].Weight, 0);
        // With weights 3, -2 and 5 the sum is 8 and the running sums are 3, 3 and 8: r = 3 stops
        // at index 0 and r = 4 at index 2. An entry without weight never stops the loop itself,
        // but can still be returned as the next one with a package name.
        if (running >= r) return firstWithPackage(i).value_or(0);
    }
    return 0;
}

bool AdItem::IsOpenableUrl(const std::string& url) { return platform::net::ITransport::IsWebAddress(url); }

void AdItem::Awake() {
    TRUIComponent::Awake();
    // "BtnOnClickAd" calls OnClickAd by name.
    GenericBtnsMap();
}

void AdItem::Init() {
    TRUIComponent::Init();
    // Raised before the early returns, so a picture still under way is dropped even when this
    // opening finds no ad.
    ++m_generation;
    if (m_Bg) m_Bg->GetGameObject().SetActive(false);
    if (m_Button) m_Button->GetGameObject().SetActive(false);
    if (m_Image) m_Image->GetGameObject().SetActive(false);
    if (m_Title) m_Title->GetGameObject().SetActive(false);
    if (m_Detail) m_Detail->GetGameObject().SetActive(false);
    chosenAd.reset();
    const UserDataManager* users = UserDataManager::Instance();
    if (!users || users->AdDataList.empty()) return;
    const std::optional<std::size_t> index = ChooseAd(users->AdDataList, ProcessUniform);
    if (!index) return;
    // A copy, so a later tap does not depend on the list staying as it is now.
    chosenAd = users->AdDataList[*index];

    // m_Image is left hidden here. If the picture is refused or never arrives, the texts and the
    // button still work without it.
    if (m_Bg) m_Bg->GetGameObject().SetActive(true);
    if (m_Button) m_Button->GetGameObject().SetActive(true);
    if (m_Title) {
        m_Title->GetGameObject().SetActive(true);
        m_Title->SetContent(MasterDataManager::Localised(chosenAd->Title));
    }
    if (m_Detail) {
        m_Detail->GetGameObject().SetActive(true);
        m_Detail->SetContent(MasterDataManager::Localised(chosenAd->Detail));
    }

    // The address comes from the server: only https (plain http to loopback under the test
    // setting) is fetched, as every transfer of the game.
    const std::string& url = chosenAd->Image;
    if (url.empty()) return;
    // CheckAddress gives the reason for a refusal as text; an empty text means the address may be
    // fetched.
    if (const std::string refused = platform::net::ITransport::CheckAddress(url); !refused.empty()) {
        Log::Warning("AdItem: the ad picture {} is not fetched: {}",
                     platform::net::ITransport::LogTarget(url), refused);
        return;
    }
    DownloadManager* downloads = DownloadManager::Instance();
    if (!downloads) {
        Log::Warning("AdItem: no download manager for the ad picture");
        return;
    }
    platform::ValueMap parameters;
    parameters.Set("retry", platform::Value(std::int32_t{5}));
    const Ref<AdItem> self(this);
    const int generation = m_generation;
    // The answer may come after the item is gone or after another Init, so both are tested on
    // arrival. If Init runs twice before the first picture is there, that callback holds
    // generation 1 while m_generation is 2, and its picture is ignored.
    downloads->DownloadTexture(url, std::move(parameters),
                               [self, generation](std::shared_ptr<platform::render::Texture> texture) {
                                   AdItem* item = self.Get();
                                   if (item && item->m_generation == generation)
                                       item->ShowPicture(std::move(texture));
                               });
}

void AdItem::ShowPicture(std::shared_ptr<platform::render::Texture> texture) {
    if (!texture || !m_Image) return;
    auto sprite = platform::render::Sprite::Create(std::move(texture), {0.5f, 0.5f}, 100.0f, "ad_picture");
    if (!sprite) {
        Log::Warning("AdItem: the ad picture makes no sprite: {}", sprite.Message());
        return;
    }
    m_Image->SetSprite(*sprite);
    m_Image->SetPreserveAspect(true);
    // Activated last, so the image is not shown before it has its sprite.
    m_Image->GetGameObject().SetActive(true);
}

void AdItem::OnClickAd() {
    if (!chosenAd) return;
    if (!IsOpenableUrl(chosenAd->Url)) {
        Log::Warning("AdItem: the ad address is not opened: only http and https addresses are");
        return;
    }
    platform::services::Services::Browser().OpenURL(chosenAd->Url);
}

}  // namespace game
