// AvatarPagesFixture: the out-game UI with a FakeAvatarScreen for the avatar page tests: the
// local player and the partner in the room, the game's character list (its data template) and the
// helpers that open a page and read the open message dialog.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "data/MasterDataManager.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/AvatarScreen.h"
#include "outgame/IAvatarScreen.h"
#include "outgame/testing/FakeAvatarScreen.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabManager.h"
#include "ui/UIDataValues.h"
#include "ui/testing/UITestManager.h"

namespace game::testing {

class AvatarPagesFixture : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        screen.AddPlayer("user_a", 1, true);
        screen.AddPlayer("user_b", 2, false);
        screen.SetPartner(AvatarSyncState::SyncCompleted);
        // The game's own character list: a heroine and a hero of two looks each.
        auto& holder = CreateObject("AvatarData", true);
        platform::Ref<platform::scene::GameObject> data =
            PrefabManager::LoadPrefab(game::AvatarScreen::DataTemplate, &holder.GetTransform());
        ASSERT_TRUE(data);
        manager = data->GetComponent<AvatarCharacterDataManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->AvatarDatas().size(), 2u);
        ASSERT_EQ(manager->m_avatarDatas[0]->m_spriteStyles.size(), 2u);
        screen.dataManager = manager;
        screen.setting.genderIdentities = AvatarGender::Female;
        screen.setting.avatarIndex = 0;
        screen.setting.defaultNameIndex = 2;
        screen.setting.characterID = "chara_0";
        screen.setting.looksID = 1;
        screen.looksId = 1;
        screen.characterData = manager->m_avatarDatas[0].Get();
    }

    template <class T>
    T* Open(AvatarPage page, UIData args = nullptr) {
        screen.ChangeWindow(page, std::move(args));
        Frames(2);
        return dynamic_cast<T*>(UIManager::GetActiveWindow());
    }

    // The message dialog on screen: its title; none without one.
    std::optional<std::string> OpenMessageTitle() {
        auto* modal = ModalFacade::FindOpenModal<ModalMessage>();
        if (!modal || !modal->GetGameObject().ActiveInHierarchy()) return std::nullopt;
        const std::optional<std::any> value = modal->Data().GetItem(ModalMessage::PARAM_TITLE_TEXT);
        return value ? ui_data::AsText(*value) : std::string();
    }
    // Answers the open message dialog.
    void AnswerMessage(bool ok) {
        auto* modal = ModalFacade::FindOpenModal<ModalMessage>();
        ASSERT_NE(modal, nullptr);
        if (ok)
            modal->OnClickOk();
        else
            modal->OnClickCancel();
        Frames(30);
    }
    static std::string Text(const char* key) { return MasterDataManager::Localised(key); }

    FakeAvatarScreen screen;
    AvatarCharacterDataManager* manager = nullptr;
};

}  // namespace game::testing
