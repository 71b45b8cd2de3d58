/*
 * Turns the room id typed by the guest into a room name and joins that room. OpenPage finds and
 * empties the input, GetInputRoomName builds the name with the same helper the creating side uses,
 * and OnClickMatching joins and answers through callbacks: success opens the lobby, failure shows
 * a message and leaves the page open for another try. The debug list only fills the input, so a
 * picked room still has to be joined with the matching button.
 */
#include "outgame/MatchingFindPageWindow.h"

#include "api/ServerLogger.h"
#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "outgame/MatchingCreateOrFindPageWindow.h"
#include "outgame/MatchingScreen.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/InputField.h"
#include "ui/InputTextItem.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

void MatchingFindPageWindow::Describe(platform::scene::Schema<MatchingFindPageWindow>& s) {
    s.RequiresChild("InputTextItem");
    s.Ref("inputTextItem", &MatchingFindPageWindow::inputTextItem)
        .Method("OnClickMatching", &MatchingFindPageWindow::OnClickMatching)
        .Method("OnClickFind", &MatchingFindPageWindow::OnClickFind)
        .Method("OnClickBack", &MatchingFindPageWindow::OnClickBack);
}

void MatchingFindPageWindow::OpenPage() {
    if (!inputTextItem)
        inputTextItem = platform::Ref<InputTextItem>(
            SceneHelpers::Child<InputTextItem>(&GetTransform(), "InputTextItem", true));
    if (!inputTextItem) {
        Log::Error("MatchingFindPage: {} has no InputTextItem to type the room id in",
                   GetGameObject().Name());
        // The page stays open without an input; GetInputRoomName then gives none, and a matching
        // click ends in the empty-id message.
        return;
    }
    inputTextItem->SetPlaceHolderText(MasterDataManager::Localised("GSD05_J12_INPUTBOX_DEFAULT_TEXT"));
    // A space first: the field reports the change to empty even when it was empty already.
    inputTextItem->SetText(" ");
    inputTextItem->SetText("");
    // Set at each opening because OnClickFind may have switched the field to free text.
    inputTextItem->SetContentType(platform::ui::ContentType::IntegerNumber);
}

std::optional<std::string> MatchingFindPageWindow::GetInputRoomName() const {
    if (!inputTextItem) return std::nullopt;
    // Typing 42 gives a name ending in "_42", while the creating side's name for id 42 ends in
    // "_00042", so the two do not meet.
    const std::string typed = inputTextItem->Text();
    if (typed.empty()) return std::nullopt;
    // Used as typed: the partner's id must come with its leading zeros.
    return MatchingCreateOrFindPageWindow::MakeRoomIdString(typed);
}

void MatchingFindPageWindow::OnClickMatching() {
    const std::optional<std::string> name = GetInputRoomName();
    if (!name) {
        ShowMessage("GSD05_J12_DLG_5_TITLE", "GSD05_J12_DLG_5_DESC", nullptr);
        return;
    }
    // Kept in the page so that the failure callback can still log the name after this method has
    // returned.
    roomName = *name;
    ShowLoading();
    ServerLogger::LogMatchingRoomSearch(inputTextItem ? inputTextItem->Text() : std::string());
    platform::Ref<MatchingFindPageWindow> self(this);
    MatchingScreen::GroupManager()->JoinRoom(
        roomName,
        [self] {
            // The lobby opens even if this page is gone by now; only hiding the loading display
            // needs the page.
            UIManager::ChangeWindow(MatchingScreen::LobbyPage, nullptr, nullptr);
            if (self) self->HideLoading();
        },
        [self] {
            if (!self) return;
            Log::Info("Matching: the room {} could not be joined", self->roomName);
            self->HideLoading();
            ShowMessage("GSD05_J12_DLG_6_TITLE", "GSD05_J12_DLG_6_DESC", nullptr);
        });
}

void MatchingFindPageWindow::OnClickFind() {
    platform::Ref<MatchingFindPageWindow> self(this);
    MatchingScreen::ShowDebugRoomList([self](const std::string& name) {
        // The list may answer after the page or its input has gone, and the pick is then dropped.
        if (!self || !self->inputTextItem) return;
        // A test room's name is no number: the field takes any text until the page opens again,
        // so that the name stands as picked.
        self->inputTextItem->SetContentType(platform::ui::ContentType::Standard);
        self->inputTextItem->SetText(name);
    });
}

void MatchingFindPageWindow::OnClickBack() {
    UIManager::ChangeWindow(MatchingScreen::CreateOrFindPage, nullptr, nullptr);
}

}  // namespace game
