// AvatarPagesFixture: the out-game UI with a FakeAvatarScreen for the avatar page tests: the
// local player and the partner in the room, two characters (a heroine of three looks and a hero
// of two, each look a sprite of its own size) and the helpers that open a page and read the
// open message dialog.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "data/MasterDataManager.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/IAvatarScreen.h"
#include "outgame/testing/FakeAvatarScreen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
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
        auto& data = CreateObject("AvatarData");
        manager = &data.AddComponent<AvatarCharacterDataManager>();
        AddCharacter(data, "heroine", AvatarGender::Female, {{200, 400}, {210, 410}, {220, 420}});
        AddCharacter(data, "hero", AvatarGender::Male, {{300, 500}, {310, 510}});
        screen.dataManager = manager;
        screen.setting.genderIdentities = AvatarGender::Female;
        screen.setting.avatarIndex = 0;
        screen.setting.defaultNameIndex = 2;
        screen.setting.characterID = "chara_0";
        screen.setting.looksID = 1;
        screen.looksId = 1;
        screen.characterData = manager->m_avatarDatas[0].Get();
    }

    void AddCharacter(platform::scene::GameObject& parent, const std::string& id, AvatarGender gender,
                      std::initializer_list<std::pair<int, int>> looks) {
        auto& object = CreateObject(id, false, &parent.GetTransform());
        auto& character = object.AddComponent<AvatarCharacterData>();
        character.m_characterID = id;
        character.m_avatarIndex = static_cast<int>(manager->m_avatarDatas.size());
        character.m_genderIdentities = gender;
        for (const auto& [w, h] : looks) {
            auto texture =
                platform::render::Texture::Create(w, h, platform::render::TextureFormat::RGBA32, false);
            auto sprite =
                platform::render::Sprite::Create(*texture, platform::scene::Rect{0, 0, float(w), float(h)});
            character.m_spriteStyles.push_back(*sprite);
        }
        manager->m_avatarDatas.emplace_back(&character);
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
