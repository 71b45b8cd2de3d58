/*
 * Runs the login from the splash screen to the first game scene as a chain of requests, each
 * started from the answer to the one before. After the platform sign-in is asked for come the
 * tracking consent, the server token and the package group, then two account logins: a short
 * start-up login and, once a play mode is chosen, the full login. isStartupLogin tells which of
 * the two is running. Failed requests go through RetryLater with a failure counter of their kind.
 * The screen also serves as modal interface meanwhile, so its modal layer has to be set before the
 * chain shows anything.
 */
#include "app/LoginScreen.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <utility>

#include "api/ApiManager.h"
#include "api/CatalogueRecords.h"
#include "api/NetworkManager.h"
#include "api/QuestionnaireRecords.h"
#include "api/TrackingConsentPrefs.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/LoginManager.h"
#include "app/PushTokenManager.h"
#include "base/AudioManager.h"
#include "data/AssetCipher.h"
#include "data/DeviceInfoUtil.h"
#include "data/DownloadManager.h"
#include "data/FileIOManager.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/DramaManifest.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/storage/Resources.h"
#include "platform/ui/CanvasScaler.h"
#include "ui/AttributionManager.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"
#include "ui/TitleBgmPlayer.h"
#include "ui/UIDataValues.h"
#include "ui/UIManager.h"

namespace game {

using platform::Ref;
using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

namespace {

// UTF-8 text of deciphered bytes: a byte-order mark and the cipher's trailing NUL padding go.
std::string ManifestText(const std::vector<std::uint8_t>& bytes) {
    // The mark is skipped at the front and NUL bytes are dropped at the back; the loop stops at
    // begin, so input of nothing but NULs gives an empty string. For EF BB BF 3C 61 00 00, begin
    // is 3 and end drops from 7 to 5, which leaves the two characters "<a".
    std::size_t begin = 0, end = bytes.size();
    if (end >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) begin = 3;
    while (end > begin && bytes[end - 1] == 0) --end;
    return std::string(reinterpret_cast<const char*>(bytes.data()) + begin, end - begin);
}

}  // namespace

// These two statics outlive a single screen, so a reset has to put them back: the platform sign-in
// is asked for again, and free space is measured on the device again.
PF_STATIC_RESET(LoginScreen_Statics, [] {
    LoginScreen::IsPlatformLogin = false;
    LoginScreen::AvailableSpace = nullptr;
});

// Creation and the start routine

void LoginScreen::Awake() { ShowSplashScreen(); }

void LoginScreen::ShowSplashScreen() {
    // The flag is set before the load, so a splash that failed to load is reported once and not
    // tried again by a later call.
    if (m_splashShown) return;
    m_splashShown = true;
    TRUIBase* splash =
        TRUIManager::LoadUIBase(EngineV1PrefabTable::SPLASH_SCREEN(), &GetTransform(), nullptr, false);
    if (!splash) {
        Log::Error("LoginScreen: the splash screen '{}' did not load", EngineV1PrefabTable::SPLASH_SCREEN());
        return;
    }
    splash->GetTransform().SetSiblingIndex(0);
}

void LoginScreen::Start() {
    // A second chain beside the first would send the logins twice and share its flags and
    // counters, so the start routine is begun once per screen.
    if (m_started) return;
    m_started = true;
    StartRoutine(StartUp());
}

void LoginScreen::OnDestroy() {
    // The loading modal of a screen that is gone would stay up for ever.
    if (TRUIBase* loading = loadingModal.Get(); loading && loading->GetGameObject().ActiveSelf())
        loading->HideImmediately();
}

// The order matters here. The modal layer is taken from the UI manager and this screen is
// registered as modal interface before Login runs, because Login shows the loading modal at once
// and its later steps open dialogs. Without a UI manager the chain still starts, with the modal
// layer left unset.
Routine LoginScreen::StartUp() {
    platform::scene::Transform* parent = GetTransform().Parent();
    platform::scene::Transform* grandparent = parent ? parent->Parent() : nullptr;
    // The canvas scaler is looked for two levels above this screen; if a level or the component is
    // missing, the scaling stays as it is.
    if (auto* scaler =
            grandparent ? grandparent->GetGameObject().GetComponent<platform::ui::CanvasScaler>() : nullptr)
        scaler->SetMatchWidthOrHeight(DeviceInfoUtil::GetCanvasMatchRatio());
    if (UIManager* ui = UIManager::Instance()) {
        m_modalObj = ui->m_ModalObj;
        m_WindowWrapObj = ui->m_windowObj;
    } else {
        Log::Error("LoginScreen: no UI manager; its dialogs cannot open");
    }
    if (!MVPConfigAsset::Load()) Log::Warning("LoginScreen: the build configuration is missing");
    Init();
    GlobalSceneManager::RegisterModalInterface(this);
    Login();
    // The volumes are set before this routine first yields. The title music starts behind a timed
    // wait, so it finds them in place.
    if (UserDataManager* users = UserDataManager::Instance()) {
        const UserLocalData& local = users->UserLocal();
        AudioManager::SetVolume(AudioGroupType::BGM, local.BGMVolume());
        AudioManager::SetVolume(AudioGroupType::VOICE, local.VoiceVolume());
        AudioManager::SetVolume(AudioGroupType::SFX, local.SFXVolume());
    }
    // There is nothing left to wait for, but a yield is what makes this function a coroutine.
    co_yield Wait::NextFrame();
}

// The sign-in, the token and the packages

void LoginScreen::Login() {
    // IsPlatformLogin is static, so a login screen loaded later in the run skips the sign-in. It
    // must then clear the pending flag, or TavrelLogin would wait for an answer that nobody is
    // going to give.
    if (IsPlatformLogin) {
        isPlatformLoginPending = false;
    } else {
        // Set before the request, because the answer can come inside it: without a login manager,
        // answered() runs a few lines below. Set afterwards, it would overwrite that answer and
        // hold TavrelLogin back for good.
        isPlatformLoginPending = true;
        // The screen may be gone when an answer arrives. Callbacks in this file therefore hold a
        // Ref and ask it for the screen again, rather than capturing this.
        Ref<LoginScreen> self(this);
        // Success and failure alike: a failed sign-in does not stop the chain.
        auto answered = [self] {
            LoginScreen* screen = self.Get();
            if (!screen) return;
            screen->isPlatformLoginPending = false;
            screen->StartRoutine(screen->PlayBgmOutGame());
        };
        if (LoginManager* login = LoginManager::Instance()) {
            login->PlatformLogin(PlatformLoginType::GGPS, answered, answered);
        } else {
            Log::Warning("LoginScreen: no login manager; the platform sign-in is skipped");
            answered();
        }
        // Marks that the sign-in was asked for, not that it succeeded: a failed one is not
        // repeated by the next login screen either.
        IsPlatformLogin = true;
    }
    ShowLoading(false, LoadingStyle::Title);
    // Coming back from an ending, the token and the package request are skipped and the account
    // login follows directly. The flag is cleared so that it holds for this one visit.
    if (GlobalSceneManager* scenes = GlobalSceneManager::Instance(); scenes && scenes->fromEnding) {
        scenes->fromEnding = false;
        CheckTavrelLogin();
        return;
    }
    // Either a stored mark or a status the platform already holds is enough to go on without the
    // question.
    if (TrackingConsentPrefs::GetShowedAttAuthorization() ||
        TrackingConsentPrefs::IsTrackingAuthorizationDetermined()) {
        OauthLogin();
        return;
    }
    Ref<LoginScreen> self(this);
    // The token request waits until the question is answered, but the answer itself is ignored:
    // consent and refusal go on alike. The mark is stored even when the screen has gone meanwhile,
    // so the question is not put again.
    TrackingConsentPrefs::RequestTrackingAuthorization([self](std::int32_t) {
        TrackingConsentPrefs::SetShowedAttAuthorization(1);
        if (LoginScreen* screen = self.Get()) screen->OauthLogin();
    });
}

// Started from the sign-in's answer, whether that was a success or a failure; since the routine
// belongs to this screen, it is the screen that has to live through the delay.
Routine LoginScreen::PlayBgmOutGame() {
    co_yield Wait::Seconds(BgmDelaySeconds);
    TitleBgmPlayer::Play();
}

void LoginScreen::OauthLogin() {
    LoginManager* login = LoginManager::Instance();
    if (!login) {
        // Without the manager the chain ends here, with the loading modal still up.
        Log::Error("LoginScreen: no login manager to get the login token");
        return;
    }
    Ref<LoginScreen> self(this);
    // The manager asks again after each failure, with growing waits, until it has a token.
    login->OauthLogin([self] {
        LoginScreen* screen = self.Get();
        if (!screen) return;
        // Takes down the loading modal that Login put up before the chain went on.
        screen->HideLoading();
        screen->SelectPackageGroup();
    });
}

// Sorts the server's list into a solo slot (0) and a group slot (1) and names the package to start
// with. A group package is preferred as current. For a solo A and a group B in either order, Names
// is {A, B} and Current is B, not solo; for A alone, Current is A, solo. Of several entries of one
// kind the last takes the slot. An empty list leaves Current unset.
LoginScreen::PackageChoice LoginScreen::ChoosePackages(const std::vector<DramaPackageInfo>& list) {
    PackageChoice choice;
    bool group = false;
    for (const DramaPackageInfo& entry : list) {
        if (entry.IsSolo) {
            choice.Names[0] = entry.PackageName;
        } else {
            choice.Names[1] = entry.PackageName;
            choice.Current = entry.PackageName;
            choice.CurrentIsSolo = false;
            group = true;
        }
    }
    // Reached with solo entries alone: the first of them becomes current, while slot 0 holds the
    // last.
    if (!group && !list.empty()) {
        choice.Current = list.front().PackageName;
        choice.CurrentIsSolo = list.front().IsSolo;
    }
    return choice;
}

// Asks which packages belong to this install and then begins the start-up login. A failed request
// is sent again by RetryLater, so the chain does not go on without an answer.
void LoginScreen::SelectPackageGroup() {
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Error("LoginScreen: no API manager to ask for the package group");
        return;
    }
    Ref<LoginScreen> self(this);
    api->RequestDramaGroup(
        DeviceInfoUtil::GetPackageName(),
        [self](const std::optional<std::vector<DramaPackageInfo>>& list) {
            LoginScreen* screen = self.Get();
            if (!screen) return;
            screen->m_packageFailures = 0;
            GameManager* game = GameManager::Instance();
            // An answer without a list leaves the game manager's package names as they were, and
            // the login goes on with those.
            if (list && game) {
                const PackageChoice choice = ChoosePackages(*list);
                // An empty list has no current package: the package name then stays, but the name
                // list below is still replaced.
                if (choice.Current) game->SetPackageName(*choice.Current, choice.CurrentIsSolo);
                game->SetPackageNameList({choice.Names[0], choice.Names[1]});
            }
            // Must be set before the call below, which reads it to choose between the start-up
            // login and the full one.
            screen->isStartupLogin = true;
            screen->CheckTavrelLogin();
        },
        [self] {
            if (LoginScreen* screen = self.Get())
                screen->RetryLater(screen->m_packageFailures, [self] {
                    if (LoginScreen* again = self.Get()) again->SelectPackageGroup();
                });
        });
}

// The account login

void LoginScreen::CheckTavrelLogin() {
    Ref<LoginScreen> self(this);
    // The flag is copied now because OnTavrelLoginSucceeded clears it before the continuation
    // runs. Read at that point, it would send a finished start-up login down the path of the full
    // login and skip the questionnaire and the play-mode choice.
    const bool startup = isStartupLogin;
    std::function<void()> continuation = [self, startup] {
        LoginScreen* screen = self.Get();
        if (!screen) return;
        if (startup)
            screen->OnStartUpLoginComplete();
        else
            screen->OnLoginChainComplete();
    };
    const NetworkManager* network = NetworkManager::Instance();
    // A user the network manager already knows logs in directly. A new one chooses a language
    // first, so that the choice is there before the texts are requested.
    if (network && network->IsInitializedUser()) {
        StartTavrelLogin(std::move(continuation));
        return;
    }
    // The loading modal has to go, since the language window may need the player's input.
    HideLoading();
    LanguageSelect([self, continuation] {
        if (LoginScreen* screen = self.Get()) screen->StartTavrelLogin(continuation);
    });
}

void LoginScreen::StartTavrelLogin(std::function<void()> onFinish) {
    StartRoutine(TavrelLogin(std::move(onFinish)));
}

// Sends the start-up login or the full login once what it depends on has been answered. The waits
// poll once per frame; they end for failed answers too, because a failed platform sign-in also
// clears the pending flag.
Routine LoginScreen::TavrelLogin(std::function<void()> onFinish) {
    while (isPlatformLoginPending) co_yield Wait::NextFrame();
    const bool startup = isStartupLogin;
    // The full login sends the push token: it waits until the token request has answered.
    if (!startup)
        while (PushTokenManager* push = PushTokenManager::Instance()) {
            // The loop also ends when there is no push token manager, so the login does not depend
            // on one.
            if (push->IsTokenAnswered()) break;
            co_yield Wait::NextFrame();
        }
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Error("LoginScreen: no API manager to log in");
        co_return;
    }
    Ref<LoginScreen> self(this);
    // onFinish is copied into both callbacks: success passes it on, and failure needs it to start
    // the same login again.
    auto succeeded = [self, startup, onFinish] {
        if (LoginScreen* screen = self.Get()) screen->OnTavrelLoginSucceeded(startup, onFinish);
    };
    auto failed = [self, onFinish] {
        LoginScreen* screen = self.Get();
        if (!screen) return;
        screen->HideLoading();
        // The repeat goes through StartTavrelLogin, so it checks the waits again and reads
        // isStartupLogin afresh; a failed login has not changed that flag.
        screen->RetryLater(screen->m_loginFailures, [self, onFinish] {
            if (LoginScreen* again = self.Get()) again->StartTavrelLogin(onFinish);
        });
    };
    if (startup)
        api->RequestStartupLogin(std::move(succeeded), std::move(failed));
    else
        api->RequestLogin(std::move(succeeded), std::move(failed));
}

// Both logins end here. The full login goes straight on to the texts. The start-up login first
// reports to attribution, clears isStartupLogin and checks the user's language, which may bring up
// the language window before the texts are loaded.
void LoginScreen::OnTavrelLoginSucceeded(bool startup, const std::function<void()>& onFinish) {
    m_loginFailures = 0;
    UserDataManager* users = UserDataManager::Instance();
    Ref<LoginScreen> self(this);
    auto textsAndTimers = [self, onFinish] {
        LoginScreen* screen = self.Get();
        if (!screen) return;
        // With the texts already on the device, onFinish runs inside this call, so the timers may
        // be started after the next step of the chain has begun.
        screen->RequestI18nMaster(onFinish);
        if (UserDataManager* timers = UserDataManager::Instance()) timers->ActivateAllTimer();
    };
    if (!startup) {
        HideLoading();
        textsAndTimers();
        return;
    }
    if (AttributionManager* attribution = AttributionManager::Instance()) {
        // The user id is set before Initialize and SendLogin, so that the login is reported under
        // it; without user data the id is "0".
        attribution->SetCustomerUserId(std::to_string(users ? users->UserStatus().UserId : 0));
        attribution->Initialize();
        attribution->SendLogin();
    }
    HideLoading();
    // From here on CheckTavrelLogin runs the full login: ChoosePlayMode relies on this when it
    // calls it a second time.
    isStartupLogin = false;
    const MasterDataManager* master = MasterDataManager::Instance();
    const std::int32_t lang = users ? users->UserStatus().Lang : 0;
    // A missing or empty language list counts as listed, because a window without languages could
    // not be answered. With languages 1 and 2 on offer, a user whose language is 3 is asked, and
    // one with 2 is not.
    const bool listed = !master || master->LanguageList().empty() ||
                        std::any_of(master->LanguageList().begin(), master->LanguageList().end(),
                                    [lang](const LanguageData& l) { return l.LanguageId == lang; });
    if (!listed) {
        ShowLanguageWindow(textsAndTimers);
        return;
    }
    textsAndTimers();
}

// Languages and texts

void LoginScreen::LanguageSelect(std::function<void()> onFinish) {
    // The list is asked for once per screen. Later calls, and the repeat after a failed request,
    // go straight to onFinish.
    if (isLanguageListRequested) {
        onFinish();
        return;
    }
    isLanguageListRequested = true;
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Error("LoginScreen: no API manager to ask for the languages");
        onFinish();
        return;
    }
    Ref<LoginScreen> self(this);
    api->RequestLanguageList(
        [self, onFinish] {
            LoginScreen* screen = self.Get();
            const MasterDataManager* master = MasterDataManager::Instance();
            // The chain ends here if the screen or the master data is gone; onFinish is not
            // called.
            if (!screen || !master) return;
            const std::vector<LanguageData>& languages = master->LanguageList();
            // A single language is no choice: it is sent to the server without a window, and
            // onFinish follows its answer.
            if (languages.size() == 1) {
                screen->RequestLanguageSelect(languages.front().LanguageId, onFinish);
                return;
            }
            if (languages.empty()) {
                // A window without languages could never be answered.
                Log::Warning("LoginScreen: the server offers no language; going on without a choice");
                onFinish();
                return;
            }
            // The choice is sent, then logged in once with onFinish after it, which logs in again.
            screen->ShowLanguageWindow([self, onFinish] {
                if (LoginScreen* shown = self.Get()) shown->StartTavrelLogin(onFinish);
            });
        },
        [self, onFinish] {
            // The flag is set: the chain goes on without a language choice.
            if (LoginScreen* screen = self.Get()) screen->LanguageSelect(onFinish);
        });
}

// Opens the list of languages and calls onClose after the server has accepted the pick. A rejected
// pick opens the window again after a wait, so the player can choose differently. Without master
// data nothing opens and onClose is not called.
void LoginScreen::ShowLanguageWindow(std::function<void()> onClose) {
    const MasterDataManager* master = MasterDataManager::Instance();
    if (!master) return;
    // The list as offered: the index a pick reports refers to it.
    const std::vector<LanguageData> languages = master->LanguageList();
    std::vector<std::string> titles;
    titles.reserve(languages.size());
    for (const LanguageData& language : languages) titles.push_back(language.Title);
    // The preselection is passed by title, the same text that stands in the options, not by
    // language id.
    const LanguageData* preselect = master->GetDefaultLanguage();
    Ref<LoginScreen> self(this);
    auto choice = std::make_shared<UIDataMap>();
    (*choice)["message"] = std::string(LanguageMessage);
    (*choice)["defaultValue"] = preselect ? preselect->Title : std::string();
    (*choice)["onSelect"] = UIIndexAction([self, languages, onClose](int index) {
        LoginScreen* screen = self.Get();
        ApiManager* api = ApiManager::Instance();
        if (!screen || !api) return;
        // An index outside the offered list opens the window again, because the window is gone
        // after a pick and the chain would otherwise stand still.
        if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) {
            Log::Error("LoginScreen: language choice {} is not in the list of {}", index, languages.size());
            screen->ShowLanguageWindow(onClose);
            return;
        }
        // Covers the time until the server answers; both answers below take it down again.
        screen->ShowLoading(true, LoadingStyle::Normal);
        api->RequestLanguageSelect(
            languages[static_cast<std::size_t>(index)].LanguageId,
            [self, onClose] {
                LoginScreen* shown = self.Get();
                if (!shown) return;
                shown->m_languageSelectFailures = 0;
                // onClose is handed to HideLoading, so that the next step begins after the loading
                // modal has closed and does not put up a window under it.
                shown->HideLoading(onClose);
            },
            [self, onClose] {
                // The list closed itself on the pick: it opens again, so that the chain goes on.
                LoginScreen* shown = self.Get();
                if (!shown) return;
                shown->HideLoading();
                // Shares its counter with RequestLanguageSelect, so failed language choices from
                // both ways add up to one growing delay.
                shown->RetryLater(shown->m_languageSelectFailures, [self, onClose] {
                    if (LoginScreen* again = self.Get()) again->ShowLanguageWindow(onClose);
                });
            });
    });
    (*choice)["options"] = std::move(titles);
    (*choice)["allowHide"] = false;
    // The last argument aside, the window is loaded into the same modal layer as the loading
    // modal, which is why the loading modal has to be hidden before the list is shown again.
    if (!TRUIManager::LoadUIBase(ModalPrefabTable::MODAL_LANGUAGE(), m_modalObj.Get(), std::move(choice),
                                 true))
        Log::Error("LoginScreen: the language list did not open");
}

// The way without a window: the language is already fixed, so a failure sends the same id again
// instead of asking the player.
void LoginScreen::RequestLanguageSelect(std::int32_t languageId, std::function<void()> onFinish) {
    ApiManager* api = ApiManager::Instance();
    if (!api) return;
    ShowLoading(true, LoadingStyle::Normal);
    Ref<LoginScreen> self(this);
    api->RequestLanguageSelect(
        languageId,
        [self, onFinish] {
            LoginScreen* screen = self.Get();
            if (!screen) return;
            screen->m_languageSelectFailures = 0;
            screen->HideLoading(onFinish);
        },
        [self, languageId, onFinish] {
            LoginScreen* screen = self.Get();
            if (!screen) return;
            screen->HideLoading();
            screen->RetryLater(screen->m_languageSelectFailures, [self, languageId, onFinish] {
                if (LoginScreen* again = self.Get()) again->RequestLanguageSelect(languageId, onFinish);
            });
        });
}

// Makes the texts of the user's language available, then calls onFinish. Texts that can be loaded
// from the device spare the request, and onFinish then runs before this returns. A failed request
// repeats the whole method, so the local texts are tried again and the language is read afresh.
void LoginScreen::RequestI18nMaster(std::function<void()> onFinish) {
    MasterDataManager* master = MasterDataManager::Instance();
    UserDataManager* users = UserDataManager::Instance();
    ApiManager* api = ApiManager::Instance();
    if (!master || !users || !api) return;
    const std::int32_t lang = users->UserStatus().Lang;
    if (master->LoadLocalI18n(lang)) {
        m_i18nFailures = 0;
        onFinish();
        return;
    }
    Ref<LoginScreen> self(this);
    api->RequestI18nMaster(
        lang,
        [self, onFinish] {
            if (LoginScreen* screen = self.Get()) screen->m_i18nFailures = 0;
            // Runs even when the screen is gone; the continuations passed in by the login check
            // for the screen themselves.
            onFinish();
        },
        [self, onFinish] {
            if (LoginScreen* screen = self.Get())
                screen->RetryLater(screen->m_i18nFailures, [self, onFinish] {
                    if (LoginScreen* again = self.Get()) again->RequestI18nMaster(onFinish);
                });
        });
}

// After the logins

void LoginScreen::OnStartUpLoginComplete() {
    // This step leads to the questionnaire or, with the tutorial finished, to the play mode; it
    // runs after the start-up login and the texts.
    Ref<LoginScreen> self(this);
    // Answers kept after a failed send go first: a questionnaire they answer is not asked again.
    FirstQuestionnairePageWindow::ResendKeptAnswers([self] {
        if (LoginScreen* screen = self.Get()) screen->AfterStartUpLogin();
    });
}

void LoginScreen::AfterStartUpLogin() {
    const UserDataManager* users = UserDataManager::Instance();
    // Without user data the tutorial counts as unfinished, so the questionnaire step is taken.
    isFinishTutorial = users && users->GetIsFinishTutorial();
    if (isFinishTutorial) {
        ChoosePlayMode();
        return;
    }
    Ref<LoginScreen> self(this);
    // The page is opened below at once, without arguments. When the fetch is done,
    // SendQuestionnaire changes to the same page with the questionnaire, or calls back directly if
    // there is nothing to ask. AfterQuestionnaire follows in both cases.
    StartRoutine(SendQuestionnaire(FirstQuestionnaireId, *this, [self] {
        if (LoginScreen* screen = self.Get()) screen->AfterQuestionnaire();
    }));
    UIManager::ChangeWindow(QuestionnairePage, nullptr, nullptr);
}

void LoginScreen::AfterQuestionnaire() {
    const GameManager* game = GameManager::Instance();
    // Slot 0 is the solo package, as ChoosePackages fills it. Installs without one skip the title
    // tutorial.
    const bool solo = game && !game->PackageNameList.empty() && !game->PackageNameList[0].empty();
    if (!solo) {
        ChoosePlayMode();
        return;
    }
    // Once the page is open, the chain waits for it; ChoosePlayMode must not run as well, or the
    // login would go on behind the page.
    if (OpenWindow(TitleTutorialPage, nullptr, nullptr)) return;
    // Without its page the tutorial's start control is taken at once, so the chain goes on.
    Log::Warning("LoginScreen: the title tutorial cannot be shown; the chain goes on without it");
    ChoosePlayMode();
}

// Finds the login screen from one of its windows. The window's parent is the wrapper, and the
// search covers everything below the wrapper's parent. The result is null when the window does not
// hang two levels deep or no login screen is found there.
LoginScreen* LoginScreen::BesideWindow(const platform::scene::Component& window) {
    platform::scene::Transform* parent = window.GetTransform().Parent();
    platform::scene::Transform* grandparent = parent ? parent->Parent() : nullptr;
    return grandparent ? grandparent->GetGameObject().GetComponentInChildren<LoginScreen>(true) : nullptr;
}

// Chooses by which of the two packages are named. With both, the player decides on a page; with
// one, that package is set and the full login starts; with none, the login stops. The result tells
// the caller whether a page opened, the chain went on or neither happened.
LoginScreen::PlayModeChoice LoginScreen::ChoosePlayMode() {
    GameManager* game = GameManager::Instance();
    if (!game) {
        Log::Error("LoginScreen: no game manager to choose the play mode with");
        return PlayModeChoice::Failed;
    }
    // The list may hold fewer than two names, for instance when no package list was received, so
    // each slot is checked against the size first.
    const std::string solo = game->PackageNameList.size() > 0 ? game->PackageNameList[0] : std::string();
    const std::string group = game->PackageNameList.size() > 1 ? game->PackageNameList[1] : std::string();
    if (!solo.empty() && !group.empty()) {
        if (OpenWindow(SelectPlayModePage, nullptr, nullptr)) return PlayModeChoice::PageOpened;
        Log::Error("LoginScreen: the play-mode choice cannot be shown; the login stops here");
        return PlayModeChoice::Failed;
    }
    // Exactly one name is left to use from here on, since the case of two returned above.
    if (!solo.empty()) {
        game->SetPackageName(solo, true);
    } else if (!group.empty()) {
        game->SetPackageName(group, false);
    } else {
        Log::Error("LoginScreen: the install names no package; the login cannot go on");
        return PlayModeChoice::Failed;
    }
    if (UserDataManager* users = UserDataManager::Instance()) users->LoadUserLocalData();
    // The start-up login has cleared isStartupLogin by the time the chain gets here, so this
    // second call runs the full login and ends in OnLoginChainComplete.
    CheckTavrelLogin();
    return PlayModeChoice::Continued;
}

// Opens a page and reports whether it is really the one showing. A false answer leaves the next
// step to the caller: AfterQuestionnaire goes on without the page, ChoosePlayMode stops.
bool LoginScreen::OpenWindow(const std::string& path, UIData arguments, UICompleteCallback callback) {
    if (!UIManager::Instance()) {
        Log::Error("LoginScreen: no UI manager to open {}", path);
        return false;
    }
    // A page this build does not have is no fault of the run: the caller says what follows.
    if (!platform::storage::Resources::Exists(PrefabManager::NormalisePath(path), {".json"})) return false;
    UIManager::ChangeWindow(path, std::move(arguments), std::move(callback));
    // The result is read back from the UI manager: the page has to exist and be the active window,
    // as one that was created but lies behind another would leave the chain waiting unseen.
    TRUIBase* window = UIManager::FindWindow(path);
    if (window && UIManager::GetActiveWindow() == window) return true;
    Log::Error("LoginScreen: the window {} did not open", path);
    return false;
}

// Fetches a questionnaire and shows it if it still needs an answer. The callback runs once the
// page completes, or at once when nothing was received or it is already answered. Without a
// callback, completing the page goes back one window.
Routine LoginScreen::SendQuestionnaire(int questionId, platform::scene::Behaviour& host,
                                       std::function<void()> callback) {
    // Shared between this routine and the fetch's callback, which fills it while the routine is
    // suspended. It stays empty when no questionnaire arrives.
    auto store = std::make_shared<std::optional<QuestionnaireData>>();
    // Named, not temporaries of the yield: the compiler destroys those twice.
    std::function<void(std::optional<QuestionnaireData>)> keep =
        [store](std::optional<QuestionnaireData> received) { *store = std::move(received); };
    platform::routine::Routine fetch =
        FirstQuestionnairePageWindow::SendGetQuestionnaire(questionId, std::move(keep));
    co_yield Wait::For(std::move(fetch));
    (void)host;
    // The first star reaches the optional and the test asks whether it holds anything; this must
    // come before IsAnswered is read.
    if (!*store || (*store)->IsAnswered) {
        if (callback) callback();
        co_return;
    }
    auto questionnaire = std::make_shared<QuestionnaireData>(std::move(**store));
    // Written after the fetch, so the page works with the id that was asked for, whatever the
    // received data held.
    questionnaire->QuestionId = questionId;
    auto arguments = std::make_shared<UIDataMap>();
    (*arguments)[QuestionnaireKey] = questionnaire;
    UIManager::ChangeWindow(QuestionnairePage, std::move(arguments), [callback](const UIData&) {
        if (callback)
            callback();
        else
            UIManager::OnBackWindow();
    });
}

// Turns the manifest's characters into a list indexed by avatar index. Ids "a" at index 0 and "c"
// at index 2 give {"a", "", "c"}: gaps and missing ids become empty strings. Entries with a
// negative index are left out, and of two with the same index the later one stays. Without a
// usable index the result is nullopt, so the caller keeps the ids it has.
std::optional<std::vector<std::string>> LoginScreen::CharacterNodeIdsOf(const DramaManifest& manifest) {
    if (manifest.Characters.empty()) return std::nullopt;
    std::int32_t largest = -1;
    for (const ManifestEntry& character : manifest.Characters)
        largest = std::max(largest, character.AvatarIndex);
    if (largest < 0) return std::nullopt;
    // One more than the largest index, so that this index is itself a valid position.
    std::vector<std::string> ids(static_cast<std::size_t>(largest) + 1);
    for (const ManifestEntry& character : manifest.Characters)
        if (character.AvatarIndex >= 0)
            ids[static_cast<std::size_t>(character.AvatarIndex)] = character.Id.value_or("");
    return ids;
}

// The end of the full login. It starts loading the character ids in the background and, without
// waiting for them, goes on to the free-space check and the game.
void LoginScreen::OnLoginChainComplete() {
    MasterDataManager* master = MasterDataManager::Instance();
    if (const DramaMasterData* drama =
            master ? master->GetDramaMasterData(DeviceInfoUtil::GetPackageName()) : nullptr) {
        // The login manager lives in the global scene, so a routine running on it survives the
        // change of scene that ends this screen. On the screen itself, the download would stop
        // with it.
        if (LoginManager* login = LoginManager::Instance())
            login->StartRoutine(LoadCharacterNodeIds(drama->DramaId));
        else
            StartRoutine(LoadCharacterNodeIds(drama->DramaId));
    }
    // Without master data a requirement of 1 is assumed.
    const int required = master ? master->GetIntConstant("required_free_space", 1) : 1;
    // AvailableSpace, when set, takes the place of the device's measurement.
    const int available = AvailableSpace ? AvailableSpace() : DeviceInfoUtil::GetAvailableSpace();
    if (HasRequiredSpace(available, required)) {
        StartGameAfterLogin();
        return;
    }
    Ref<LoginScreen> self(this);
    // Too little space brings a warning, not a stop: confirming the message starts the game all
    // the same.
    GlobalSceneManager::ShowMessageModal(MasterDataManager::Localised("NOT_ENOUGH_AVAILABLE_SPACE"), "",
                                         [self] {
                                             if (LoginScreen* screen = self.Get())
                                                 screen->StartGameAfterLogin();
                                         });
}

bool LoginScreen::HasRequiredSpace(int available, int required) {
    // Free space that cannot be measured is no reason to warn.
    return available == DeviceInfoUtil::UnknownAvailableSpace || available >= required;
}

// Gets the drama's manifest, from the device or by download, deciphers it and stores its character
// ids in the user data. Every way out before the last step leaves the ids stored earlier
// untouched, so a failure here does not hold up the game.
Routine LoginScreen::LoadCharacterNodeIds(std::int32_t dramaId) {
    const MasterDataManager* master = MasterDataManager::Instance();
    const DramaMasterData* drama = master ? master->GetDramaMasterData(dramaId) : nullptr;
    const ManifestData* listed = drama ? drama->GetManifestData(INT32_MAX) : nullptr;
    if (!listed) co_return;
    // Copied because the routine may be suspended during the download, and a pointer into the
    // master data need not hold over several frames.
    const ManifestData listedManifest = *listed;
    const std::string path = GameManager::GetDramaManifestPath(drama->PackageName, listedManifest.hash);
    if (path.empty()) co_return;
    std::error_code ec;
    // This form reports trouble through ec and does not throw; a path that cannot be examined
    // counts as missing and leads to the download.
    if (!std::filesystem::is_regular_file(path, ec)) {
        DownloadManager* downloads = DownloadManager::Instance();
        if (!downloads) co_return;
        // Three states: empty while the download runs, then true or false. The loop waits for a
        // value to appear, and the test after it looks at the value itself. It is shared because
        // the callbacks may outlive this routine.
        auto done = std::make_shared<std::optional<bool>>();
        platform::ValueMap parameters;
        parameters.Set("s3_encryption_key", platform::Value(listedManifest.encryption_key));
        parameters.Set("encryption_key", platform::Value(listedManifest.encryption_key));
        parameters.Set("retry", platform::Value(std::int32_t{5}));
        downloads->DownloadAsset(
            listedManifest.url, path, std::move(parameters), [done](auto&&...) { *done = true; },
            [done](auto&&...) { *done = false; });
        while (!*done) co_yield Wait::NextFrame();
        if (!**done) {
            Log::Warning("LoginScreen: the manifest of drama {} did not download; the character ids stay",
                         dramaId);
            co_return;
        }
    }
    FileIOManagerBase io;
    // Read from disk in both cases, so a fresh download and a manifest kept from before take the
    // same path from here.
    auto bytes = io.FileReadAllBytes(path);
    if (!bytes) {
        Log::Warning("LoginScreen: the manifest of drama {} does not read: {}", dramaId, bytes.Message());
        co_return;
    }
    auto plain = AssetCipher::Decrypt(*bytes, AssetCipher::GetKey(), listedManifest.encryption_key,
                                      AssetCipherMode::AES_256);
    if (!plain) {
        Log::Warning("LoginScreen: the manifest of drama {} does not decipher: {}", dramaId, plain.Message());
        co_return;
    }
    // The text is cleaned of its mark and padding first; a manifest that does not parse ends the
    // routine quietly.
    const std::optional<DramaManifest> manifest = DramaManifest::FromXml(ManifestText(*plain));
    if (!manifest) co_return;
    if (auto ids = CharacterNodeIdsOf(*manifest))
        if (UserDataManager* users = UserDataManager::Instance()) users->CharacterNodeIds = std::move(*ids);
}

// Picks the first scene after the login. Solo play hands over to the scene manager's solo start;
// group play goes to the first scene during the tutorial and to the matching scene afterwards.
void LoginScreen::StartGameAfterLogin() {
    GameManager* game = GameManager::Instance();
    GlobalSceneManager* scenes = GlobalSceneManager::Instance();
    if (!game || !scenes) {
        Log::Error("LoginScreen: no game or scene manager to start the game");
        return;
    }
    if (game->IsSolo) {
        // A chapter played to its end begins again from its first line, as the episode start
        // of the chapter does; resumed at its last line it would end at once.
        const MasterDataManager* master = MasterDataManager::Instance();
        // Looks at the default save slot of the drama's first listed episode alone; saves of other
        // episodes play no part here.
        const DramaMasterData* drama =
            master ? master->GetDramaMasterData(DeviceInfoUtil::GetPackageName()) : nullptr;
        if (drama && !drama->EpisodeList.empty())
            if (auto save = game->LoadSaveData(drama->DramaId, drama->EpisodeList.front().EpisodeId,
                                               GameManager::DEFAULT_SAVE_SLOT);
                save && save->ChapterId > 0 && save->Point >= save->ChapterId)
                game->RestartEndedChapter(std::move(save));
        // Comes after the check above, so that a chapter that was restarted is already in its new
        // state when the solo start begins.
        scenes->StartSoloScenario();
    } else if (GameManager::IsTutorial()) {
        GlobalSceneManager::LoadFirstScene([] {});
    } else {
        GlobalSceneManager::LoadMatchingScene([] {});
    }
}

// Retries

void LoginScreen::RetryLater(int& failures, std::function<void()> again) {
    // Counts up before the delay is worked out, so the first failure waits 1 s, the second 2 s and
    // the third 4 s. The counter belongs to one kind of request and is set back to 0 by its
    // success. The reference is used here alone and is not kept for the later call.
    ++failures;
    const double delay = LoginManager::RetryDelay(failures);
    Log::Warning("LoginScreen: a request of the login failed ({} in a row); sent again in {} s", failures,
                 delay);
    // The repeat runs from a routine and not from inside the failure, so a row of failures does
    // not nest calls. The routine belongs to this screen.
    StartRoutine(AfterSeconds(delay, std::move(again)));
}

Routine LoginScreen::AfterSeconds(double seconds, std::function<void()> action) {
    // Real time, so a changed or stopped game clock does not stretch the wait.
    co_yield Wait::SecondsRealtime(seconds);
    action();
}

// The modal interface

TRUIBase* LoginScreen::ShowLoading(bool /*hideOthers*/, LoadingStyle style) {
    // Styles other than Normal share the second loading prefab; the style itself is still passed
    // on below.
    const std::string path = style == LoadingStyle::Normal ? ModalPrefabTable::MODAL_LOADING()
                                                           : ModalPrefabTable::MODAL_LOADING_TYPE2();
    TRUIBase* modal = TRUIManager::LoadUIBase(path, m_modalObj.Get(), nullptr, false);
    if (!modal) return nullptr;
    TRUIManager::InitialiseUI(*modal, std::make_shared<UIDataMap>(), nullptr);
    TRUIManager::InitializeUILoading(*modal, style);
    // Remembered because HideLoading and OnDestroy act on this one modal. A later ShowLoading
    // replaces it.
    loadingModal = Ref<TRUIBase>(modal);
    return modal;
}

// Hides the loading modal and runs the callback in any case, so steps of the chain can be hung on
// it without knowing whether a modal is up. If one is open, the callback goes along with Hide; if
// none is, or it is already closing, the callback runs before this returns.
void LoginScreen::HideLoading(std::function<void()> callback) {
    TRUIBase* loading = loadingModal.Get();
    if (loading && loading->GetGameObject().ActiveSelf() && !loading->IsClosing()) {
        loading->Hide(std::move(callback));
        return;
    }
    if (callback) callback();
}

bool LoginScreen::ShowMessageModal(const std::string& message, const std::string& title,
                                   std::function<void()> ok, std::function<void()> /*cancel*/,
                                   bool /*hideOthers*/) {
    // On the UI manager's modal stack, so that the back key and the stack's queries see it.
    if (UIManager::Instance())
        return UIManager::ShowModal<ModalMessage>(
                   ModalPrefabTable::MODAL_MESSAGE(),
                   ModalMessage::MessageData(message, title, std::move(ok), {}), nullptr, true) != nullptr;
    // Without a UI manager the message is loaded straight into this screen's modal layer. The
    // answer tells whether the modal could be created, in both branches.
    return TRUIManager::LoadUIBase<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), m_modalObj.Get(),
                                                 ModalMessage::MessageData(message, title, std::move(ok), {}),
                                                 true) != nullptr;
}

void LoginScreen::ShowShop(UIData shopData) {
    // On the screen that takes modals now: the in-game one during a chapter, else the UI
    // manager's, else this screen's modal layer.
    if (!ModalFacade::ShowModal<ModalAssetShop>(ModalPrefabTable::MODAL_ASSET_SHOP(), std::move(shopData),
                                                nullptr, true))
        Log::Error("LoginScreen: the shop modal {} does not open", ModalPrefabTable::MODAL_ASSET_SHOP());
}

TRUIBase* LoginScreen::ShowModal(const std::string& path, UIData arguments, UICompleteCallback /*callback*/,
                                 bool /*hideOthers*/, const platform::scene::TypeInfo& kind) {
    // The expected kind goes along with the load, and the arguments are handed over in a second
    // step once the modal exists. A modal that did not load gives null and is not initialised.
    TRUIBase* modal = TRUIManager::LoadUIBase(path, m_modalObj.Get(), kind);
    if (modal) TRUIManager::InitialiseUI(*modal, std::move(arguments), nullptr);
    return modal;
}

TRUIBase* LoginScreen::ShowAnnounce(const std::string& path, UIData arguments, UICompleteCallback callback,
                                    const platform::scene::TypeInfo& kind) {
    // An announcement gets no layer of its own here: it opens like any other modal of this screen.
    return ShowModal(path, std::move(arguments), std::move(callback), false, kind);
}

// The login scene's root

void LoginSceneRoot::Awake() {
    // The login manager stands for the whole global scene here. Returning before the base class's
    // Awake keeps the scene's UI from being set up without the managers that the login chain
    // calls.
    if (!LoginManager::Instance()) {
        Log::Info("The login scene is loaded without the global scene's login manager: it stays empty");
        return;
    }
    SceneUIRoot::Awake();
}

}  // namespace game
