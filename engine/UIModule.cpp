/*
 * Turns text, popup, loading, fade, flash and quake keywords into scene state and shows that state
 * through the story screen, the page host and the camera. Text and the hide flags are permanent
 * and act only where they differ from the applied state; the rest are one-time requests in the
 * immediate part. Two flags, IsShowingPopup and IsLoadingOpen, carry what is open from one apply
 * to the next.
 */
#include "engine/UIModule.h"

#include <cstdlib>

#include "base/MessagePresenter.h"
#include "data/ResourceProvider.h"
#include "data/UserDataManager.h"
#include "engine/RunningStory.h"
#include "engine/StoryPageHost.h"
#include "engine/StoryScreen.h"
#include "platform/formats/Xml.h"
#include "platform/log/Log.h"

namespace game {

namespace {

// Keeps a missing argument (none) apart from one that was given but empty.
std::optional<std::string> Arg(const std::vector<std::string>& args, std::size_t i) {
    if (i < args.size()) return args[i];
    return std::nullopt;
}

// A decimal number, or none when the text is not one.
std::optional<float> StrictFloat(const std::string& text) {
    // For empty text strtof stops at the start, which is also the end, so the test below would
    // accept it as 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // Anything left over refuses the whole text: "2s" gives none, not 2.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// A decimal number, 0 when malformed.
float LenientFloat(const std::string& text) { return StrictFloat(text).value_or(0.0f); }

}  // namespace

bool UIModule::ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                                   SceneState& state, CommandEngine&) {
    if (name == "content") {
        auto& ui = state.GetPermanent<UIModuleState>();
        ui.Speaker = Arg(args, 0);
        ui.Text = Arg(args, 1);
        ui.CharacterId = Arg(args, 2);
        ui.Position = Arg(args, 3);
        // A new message brings back a text box hidden by "hide_text"; HideUI stays as it is.
        ui.HideText = false;
        // ApplyState sees no difference when the same speaker says the same text again; this
        // request still makes the text type anew.
        state.GetImmediate<UIModuleApply>().RestartText = true;
    } else if (name == "popup") {
        const auto named = ParseNamedArgs(args, 0, {"title", "content"});
        PopupRequest popup;
        if (auto it = named.find("title"); it != named.end()) popup.Title = it->second;
        if (auto it = named.find("content"); it != named.end()) popup.Content = it->second;
        state.GetImmediate<UIModuleApply>().Popup = std::move(popup);
        // Of the commands here, only the popup also asks for an apply.
        SceneStateManager::RequestApply();
    } else if (name == "fadein") {
        // "fadein" and "fadeout" share one field, so the later of the two in a step wins.
        state.GetImmediate<UIModuleApply>().Fade = FadeDirection::IN;
    } else if (name == "fadeout") {
        state.GetImmediate<UIModuleApply>().Fade = FadeDirection::OUT;
    } else if (name == "flash") {
        const auto named = ParseNamedArgs(args, 0, {});
        auto& apply = state.GetImmediate<UIModuleApply>();
        apply.Flash = true;
        // White unless told otherwise. A colour key left out keeps 1, while one whose value is
        // malformed becomes 0.
        apply.FlashColor = {1, 1, 1};
        const char* keys[] = {"r", "g", "b"};
        for (std::size_t i = 0; i < 3; ++i)
            if (auto it = named.find(keys[i]); it != named.end())
                apply.FlashColor[i] = LenientFloat(it->second);
    } else if (name == "quake") {
        QuakeRequest quake;
        // With fewer than three arguments the request goes out with the default values of
        // QuakeRequest.
        if (args.size() >= 3) {
            const std::optional<float> time = StrictFloat(args[0]);
            const std::optional<float> power = StrictFloat(args[2]);
            if (!time || !power) {
                // Accepted so that no other module takes it, and the runner goes on.
                platform::log::Log::Warning("quake: time \"{}\" or power \"{}\" is not a number; no quake",
                                            args[0], args[2]);
                return true;
            }
            quake.Time = *time;
            // A lower-case "v" anywhere in the word picks PORTRAIT; any other word, even "V",
            // gives HORIZONTAL.
            quake.Axis = args[1].find('v') != std::string::npos ? CameraManager::QuakeAxis::PORTRAIT
                                                                : CameraManager::QuakeAxis::HORIZONTAL;
            quake.Power = *power;
        }
        state.GetImmediate<UIModuleApply>().Quake = quake;
    } else if (name == "show_loading") {
        state.GetImmediate<UIModuleApply>().ShowLoading = true;
    } else if (name == "hide_loading") {
        state.GetImmediate<UIModuleApply>().HideLoading = true;
    } else if (name == "hide_text") {
        // Without an argument the command hides; with one, the argument decides, so the same
        // keyword can also show the box again.
        state.GetPermanent<UIModuleState>().HideText = args.empty() || ParseBoolArg(args[0], false);
    } else if (name == "hide_ui") {
        state.GetPermanent<UIModuleState>().HideUI = args.empty() || ParseBoolArg(args[0], false);
    } else {
        return false;
    }
    return true;
}

// Presents the permanent part by difference and then the requests of the immediate part. The
// applied state is brought up to date even without a screen, so a change met then is not presented
// again once a screen exists.
void UIModule::ApplyState(CommandEngine&, SceneState& newState, SceneState& appliedState) {
    static const UIModuleState kNoState;
    static const UIModuleApply kNoApply;
    const UIModuleState* found = newState.permanent.Find<UIModuleState>();
    const UIModuleState& next = found ? *found : kNoState;
    const UIModuleApply* foundApply = newState.immediate.Find<UIModuleApply>();
    const UIModuleApply& apply = foundApply ? *foundApply : kNoApply;
    UIModuleState& old = appliedState.GetPermanent<UIModuleState>();
    StoryScreen* screen = StoryScreen::Current();

    // Only text and speaker count as a new message; a change of CharacterId or Position alone
    // shows nothing. The raw script text is compared, before tags are replaced.
    if (next.Text != old.Text || next.Speaker != old.Speaker) {
        std::string displayName = next.Speaker.value_or(std::string());
        const std::string displayText = RunningStory::ReplaceTextTags(next.Text.value_or(std::string()));
        // Init clears the table, so the first message after it loads the names. LoadNicknames
        // leaves a table even when it fails, which makes the lookup below valid.
        if (!Nicknames) LoadNicknames();
        if (!displayName.empty()) {
            auto it = Nicknames->find(displayName);
            // The player name is put in after the lookup, so it is replaced inside a nickname as
            // well.
            displayName = RunningStory::ReplacePlayerName(it != Nicknames->end() ? it->second : displayName);
        }
        const std::string characterId = next.CharacterId.value_or(std::string());
        const UserDataManager* users = UserDataManager::Instance();
        // The plate colour is looked up by the speaker as the script names it, not by the nickname
        // shown.
        const std::string plateColor =
            users ? users->GetNamePlateColor(characterId, next.Speaker.value_or(std::string()))
                  : std::string();
        if (screen) {
            // The new message is added first, so that the name and text set after it go to that
            // message.
            screen->AddTextDialog(displayName, plateColor, characterId,
                                  next.Position.value_or(std::string()));
            screen->ChangeSpeakerText(displayName);
        }
        old.Speaker = next.Speaker;
        if (screen) screen->ChangeText(displayText, true);
        old.Text = next.Text;
    }
    if (next.HideText != old.HideText) {
        if (screen) screen->SetTextBoxHidden(next.HideText);
        old.HideText = next.HideText;
    }
    if (next.HideUI != old.HideUI) {
        if (screen) screen->SetUIHidden(next.HideUI);
        old.HideUI = next.HideUI;
    }
    StoryPageHost* host = StoryPageHost::Current();
    if (apply.Popup) {
        // Raised before the message is shown, so an OK that ran at once would still leave it
        // lowered. The OK action holds `this`, so the module must still exist when it runs.
        IsShowingPopup = true;
        const std::string message = apply.Popup->Content.value_or(std::string());
        const std::string title = apply.Popup->Title.value_or(std::string());
        auto onOk = [this] { IsShowingPopup = false; };
        if (host)
            host->ShowMessage(message, title, onOk, {});
        else
            MessagePresenter::Show(message, title, onOk);
    }
    if (apply.ShowLoading && host) {
        // One loading screen at a time: a second request keeps the open one, which the next
        // "hide_loading" closes.
        if (!IsLoadingOpen) host->ShowLoading();
        IsLoadingOpen = true;
    }
    // Handled after the show request, so a step with both ends with the loading screen closed,
    // whichever command came first. Without an open one the request does nothing.
    if (apply.HideLoading && IsLoadingOpen && host) {
        host->HideLoading();
        IsLoadingOpen = false;
    }
    if (apply.Fade && screen) screen->Fade(*apply.Fade == FadeDirection::IN, FadeSeconds);
    if (apply.Flash && screen) {
        // Parts missing from a shorter colour count as 1: a colour of just 0.5 flashes as 0.5, 1,
        // 1.
        const auto component = [&](std::size_t i) {
            return i < apply.FlashColor.size() ? apply.FlashColor[i] : 1.0f;
        };
        screen->Flash(component(0), component(1), component(2));
    }
    if (apply.Quake)
        if (CameraManager* camera = CameraManager::Instance())
            camera->Quake(apply.Quake->Time, apply.Quake->Axis, apply.Quake->Power);
    // Comes after ChangeText, so the typing that restarts is that of the text set above.
    if (apply.RestartText && screen) screen->RestartTextAnimation();
}

// Lowers the flag whatever the argument; a message still on screen is not closed here.
void UIModule::Force(bool) { IsShowingPopup = false; }

// IsLoadingOpen is left alone, so a loading screen opened earlier can still be closed by
// "hide_loading".
void UIModule::Init() {
    Nicknames.reset();
    IsShowingPopup = false;
}

void UIModule::StateFromJSON(const std::string& text, SceneState& state) {
    state.permanent.FromJson<UIModuleState>(text);
    state.immediate.FromJson<UIModuleApply>(text);
}

void UIModule::LoadNicknames() {
    // Made before anything can fail: after an early return the table is empty but present, names
    // show as written, and no further load is tried until Init.
    Nicknames.emplace();
    const std::optional<std::string> text = ResourceProvider::LoadText("canvas");
    if (!text || text->empty()) return;
    auto document = platform::formats::Xml::Parse(*text);
    if (!document) return;
    const platform::formats::XmlNode root = document->Root();
    if (root.Name() != "canvas") return;
    for (const platform::formats::XmlNode& character : root.Children("character")) {
        const std::string name = character.Attribute("name");
        const std::string nickname = character.Attribute("nickname");
        // Entries lacking either attribute are skipped; for a name listed twice the later nickname
        // wins.
        if (name.empty() || nickname.empty()) continue;
        (*Nicknames)[name] = nickname;
    }
}

}  // namespace game
