// MVPConfigAsset: the build's configuration of services, ads, store links and free play
// modes, a built-in resource ("Individual/mvp_config"). Loaded once at start-up by the user
// data manager; the ad, attribution and device helpers, group play and the play-mode and
// survey pages read MVPConfigAsset::current. The keys are settings: never log them.
#pragma once

#include <optional>
#include <string>

#include "platform/formats/Json.h"

namespace game {

struct MVPConfigAsset {
    static constexpr const char* ResourcePath = "Individual/mvp_config";

    std::string PackageName;  // the default drama package group
    std::string RealtimeAppId;
    std::string AndroidAdUnitId;  // second rewarded-video network
    std::string iOSAdUnitId;
    std::string AndroidVideoAdsId;  // first rewarded-video network's game id
    std::string iOSVideoAdsId;
    std::string AttributionDevKey;
    std::string AppStoreAppId;
    std::string GooglePlayPurchasePublicKey;
    std::string AppStoreLinkURL;
    std::string GooglePlayLinkURL;
    std::string AppStoreLinkURL_menu;
    std::string GooglePlayLinkURL_menu;
    std::string QuestantURL;  // the survey page; the user id is appended
    // The legal pages the information dialog opens in the browser.
    std::string TermsPageURL;
    std::string PrivacyPolicyPageURL;
    std::string LicenseInfoPageURL;
    // The maker's pages on the three social networks the in-game menu links to.
    std::string FacebookPageURL;
    std::string InstagramPageURL;
    std::string TwitterPageURL;
    bool freeSoloScenario = false;
    bool freeGroupScenario = false;

    PF_JSON_FIELDS(PackageName, RealtimeAppId, AndroidAdUnitId, iOSAdUnitId, AndroidVideoAdsId, iOSVideoAdsId,
                   AttributionDevKey, AppStoreAppId, GooglePlayPurchasePublicKey, AppStoreLinkURL,
                   GooglePlayLinkURL, AppStoreLinkURL_menu, GooglePlayLinkURL_menu, QuestantURL, TermsPageURL,
                   PrivacyPolicyPageURL, LicenseInfoPageURL, FacebookPageURL, InstagramPageURL,
                   TwitterPageURL, freeSoloScenario, freeGroupScenario)

    // The loaded asset, or none. Kept for the whole run.
    static std::optional<MVPConfigAsset> current;

    // Loads the asset when none is loaded yet; true when it is there. A missing or unreadable
    // asset leaves current empty (logged).
    static bool Load();
};

}  // namespace game
