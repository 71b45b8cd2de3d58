/*
 * Runs a two-stage bundle download from buttons and ends by switching scene. Start unloads what an
 * earlier visit left, disables and binds the buttons, and requests the version list, whose arrival
 * enables them. A load button goes through Load, which fetches an image bundle, and then
 * LoadScenes, which fetches the scene bundle, registers its scenes and opens NextScene. Both
 * stages keep their request in m_download, which Update polls for the progress display and Load
 * checks before starting another. A failed request ends in ShowError.
 */
#include "devtools/ImageTestGame.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/IContentBundles.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

using platform::log::Log;
using platform::services::ContentBundle;
using platform::services::Services;

namespace {

// The store's list as the log shows it: its lines kept, anything else unprintable escaped, and
// no more than a screenful.
std::string ShownList(const std::string& text) {
    constexpr std::size_t kMaxShown = 4096;
    std::string shown;
    std::size_t start = 0;
    // Each pass takes one line and steps over its newline: for "a\nb" the first line ends at 1,
    // start becomes 2, and "b" ends at the text's size, 3. A trailing newline adds nothing, and
    // empty lines at the very start are dropped, because the separator is written only once shown
    // has text.
    while (start < text.size() && shown.size() < kMaxShown) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (!shown.empty()) shown += '\n';
        shown += platform::Text::Printable(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    // The loop tests the size before it adds a line, so the last line can overshoot the limit and
    // is cut here.
    if (shown.size() > kMaxShown) shown.resize(kMaxShown);
    return shown;
}

}  // namespace

void ImageTestGame::Describe(platform::scene::Schema<ImageTestGame>& s) {
    s.Ref("clearCacheButton", &ImageTestGame::clearCacheButton);
    s.Ref("loadHDButton", &ImageTestGame::loadHDButton);
    s.Ref("loadSDButton", &ImageTestGame::loadSDButton);
    s.Ref("percentageText", &ImageTestGame::percentageText);
    s.Ref("errorText", &ImageTestGame::errorText);
    s.Ref("progress", &ImageTestGame::progress);
    s.Method("LoadHD", &ImageTestGame::LoadHD);
    s.Method("LoadSD", &ImageTestGame::LoadSD);
    s.Method("ClearCache", &ImageTestGame::ClearCache);
}

void ImageTestGame::Start() {
    platform::loop::Application::SetTargetFrameRate(60);
    auto& bundles = Services::ContentBundles();
    // A fresh start of the scene: what an earlier visit loaded goes, its objects with it.
    for (const char* name : {HDBundle, SDBundle, ScenesBundle}) {
        // The scene names are read from the loaded bundle, so they have to be taken out of
        // SceneManager before the unload below.
        if (auto loaded = bundles.LoadedBundle(name))
            for (const std::string& scene : loaded->Scenes)
                platform::scene::SceneManager::RemoveBundleScene(scene);
        bundles.UnloadBundle(name, true);
    }
    // The buttons stay off until the version callback below turns them on.
    SetButtonsInteractable(false);
    if (percentageText) percentageText->SetEnabled(false);
    if (errorText) errorText->SetEnabled(false);

    platform::Ref<ImageTestGame> self(this);
    const std::pair<platform::Ref<platform::ui::Button>*, void (ImageTestGame::*)()> bindings[] = {
        {&clearCacheButton, &ImageTestGame::ClearCache},
        {&loadHDButton, &ImageTestGame::LoadHD},
        {&loadSDButton, &ImageTestGame::LoadSD}};
    // Each entry points to a Ref member, so *button is the Ref and may be empty; a missing button
    // costs a warning and the others are still bound. The handler copies method through an init
    // capture because C++17 lambdas cannot capture a structured binding directly.
    for (const auto& [button, method] : bindings) {
        if (!*button) {
            Log::Warning("Image test: a button of the scene is missing");
            continue;
        }
        (*button)->OnClick.Add([self, method = method] {
            if (self) (self.Get()->*method)();
        });
    }
    bundles.RequestVersions(
        [self](const std::string& versions) {
            // The list is logged even when the component is gone; only the buttons need self.
            Log::Info("Received versions:\n{}", ShownList(versions));
            if (self) self->SetButtonsInteractable(true);
        },
        [self](const std::string& error) {
            if (self) self->ShowError(error);
        });
}

void ImageTestGame::Update() {
    // Null until the first Load. A finished request stays in m_download, so its last progress
    // remains on display.
    if (!m_download) return;
    // Clamped so that the fill and the number stay within 0 to 1 and 0% to 100%. A progress of
    // 0.999 gives 99.9 + 0.001, rounded down to 99%.
    const float shown = std::clamp(m_download->Progress(), 0.0f, 1.0f);
    if (progress) progress->SetFillAmount(shown);
    // A whole number of per cent, never ahead of the bytes (a hair of rounding slack).
    if (percentageText)
        percentageText->SetContent(std::to_string(static_cast<int>(std::floor(shown * 100.0f + 1e-3f))) +
                                   "%");
}

void ImageTestGame::LoadHD() { Load(HDBundle); }

void ImageTestGame::LoadSD() { Load(SDBundle); }

void ImageTestGame::ClearCache() {
    if (!Services::ContentBundles().ClearCache())
        Log::Warning("Image test: the bundle cache was not emptied");
}

void ImageTestGame::SetButtonsInteractable(bool on) {
    for (auto* button : {&clearCacheButton, &loadHDButton, &loadSDButton})
        if (*button) (*button)->SetInteractable(on);
}

void ImageTestGame::Load(const char* imageBundle) {
    // One load at a time: a second press would fetch the same bundle into the same cache file.
    if (m_download && !m_download->IsDone()) {
        Log::Info("Image test: a download is in progress; {} waits for it to end", imageBundle);
        return;
    }
    if (percentageText) percentageText->SetEnabled(true);
    if (errorText) errorText->SetEnabled(false);
    platform::Ref<ImageTestGame> self(this);
    m_download = Services::ContentBundles().DownloadBundle(
        imageBundle,
        [self](const ContentBundle&) {
            if (self) self->LoadScenes();
        },
        [self](const std::string& error) {
            if (self) self->ShowError(error);
        });
}

// Replaces the image request in m_download, so the progress display now follows the second
// download and Load's check covers this stage too.
void ImageTestGame::LoadScenes() {
    platform::Ref<ImageTestGame> self(this);
    m_download = Services::ContentBundles().DownloadBundle(
        ScenesBundle,
        [self](const ContentBundle& bundle) {
            // The scenes are registered before the load because NextScene is expected among them.
            // Registration happens even if the component is gone; only the scene switch is then
            // skipped.
            for (const std::string& scene : bundle.Scenes)
                platform::scene::SceneManager::AddBundleScene(scene);
            if (!self) return;
            platform::scene::SceneManager::LoadSceneAsync(NextScene, false);
        },
        [self](const std::string& error) {
            if (self) self->ShowError(error);
        });
}

void ImageTestGame::ShowError(const std::string& error) {
    // The log receives the error whether or not the scene has an error text, and in escaped form.
    if (errorText) {
        errorText->SetEnabled(true);
        errorText->SetContent("Error: " + error);
    }
    Log::Error("{}", platform::Text::Printable(error));
}

}  // namespace game
