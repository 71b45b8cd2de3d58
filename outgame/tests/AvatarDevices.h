// Test support for the avatar scene with two devices in one process: the out-game UI, the
// in-process room service, each device's group manager and avatar screen. Device A opens its
// pages on the UI manager; device B's screen opens them on a root of its own (the UI manager is
// one per process), so both devices run the real pages side by side.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "outgame/AvatarScreen.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "ui/TRUIManager.h"
#include "ui/UIManager.h"
#include "ui/testing/UITestManager.h"

namespace avatar_test {

using game::AvatarScreen;
using game::AvatarSyncState;
using game::GroupScenarioManager;
using game::RealtimePlayer;

struct AvatarDevice {
    GroupScenarioManager* group = nullptr;
    AvatarScreen* screen = nullptr;
    // Every page path the screen opened, in order.
    std::vector<std::string> opened;
    // Device B's own pages, by path.
    std::map<std::string, platform::Ref<game::TRUIBase>> pages;
    platform::scene::Transform* root = nullptr;

    RealtimePlayer* Local() const { return group->Client()->GetLocalPlayer(); }
    // The partner as this device sees it; null while alone.
    RealtimePlayer* Partner() const { return game::testing::PartnerIn(*group->Client()); }
    int LocalState() const { return Local()->PlayerProperties.AvatarState.GetValue(); }
    int PartnerState() const {
        const RealtimePlayer* p = Partner();
        return p ? p->PlayerProperties.AvatarState.GetValue() : -1;
    }
    template <class T>
    T* Page(const std::string& path) const {
        if (const auto found = pages.find(path); found != pages.end())
            return dynamic_cast<T*>(found->second.Get());
        return nullptr;
    }
};

class AvatarDevicesTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        service.Install();
        roads.Install();
    }
    void TearDown() override {
        OutGameUITest::TearDown();
        service.Uninstall();
    }

    // A device's group manager, its session connected under the nickname; queued to meet in
    // the room at the next JoinQueued (the first queued creates it).
    GroupScenarioManager& AddGroupManager(const std::string& name, const std::string& nickName,
                                          bool join = true) {
        auto& group = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        auto session = std::make_unique<game::RealtimeSession>();
        game::testing::ConnectSession(*session, nickName);
        if (join) m_queued.push_back(session.get());
        group.SetClient(std::move(session));
        return group;
    }
    void Queue(GroupScenarioManager& group) { m_queued.push_back(group.Client()); }
    bool JoinQueued() {
        std::vector<game::RealtimeSession*> sessions = std::move(m_queued);
        m_queued.clear();
        const bool met = game::testing::MeetInRoom(
            sessions,
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); },
            game::testing::TestRoomName, 2,
            service.hub->Core().FindRoom(game::testing::TestRoomName) == nullptr);
        EXPECT_TRUE(met) << "the devices did not meet";
        return met;
    }

    enum class Pages { Recorded, OnUIManager, OnOwnRoot };
    // The device's avatar screen on an object of its own, reading the device's room. Recorded:
    // page changes are only recorded; OnUIManager: opened by the UI manager; OnOwnRoot: loaded
    // under the device's root, one object per path, as the window manager keeps them.
    void AddScreen(AvatarDevice& device, const std::string& name, Pages pages) {
        auto& root = CreateObject("Device" + name, true);
        device.root = &root.GetTransform();
        auto& screenObject = CreateObject("AvatarScreen" + name, true, device.root);
        device.screen = &screenObject.AddComponent<AvatarScreen>();
        device.screen->SetGroupManager(device.group);
        AvatarDevice* d = &device;
        device.screen->windowOpener = [d, pages](const std::string& path, game::UIData args) {
            d->opened.push_back(path);
            if (pages == Pages::Recorded) return;
            if (pages == Pages::OnUIManager) {
                game::UIManager::ChangeWindow(path, std::move(args), nullptr);
                return;
            }
            platform::Ref<game::TRUIBase>& page = d->pages[path];
            if (!page)
                page = platform::Ref<game::TRUIBase>(
                    game::TRUIManager::LoadUIBase(path, d->root, nullptr, false));
            if (!page) return;
            for (auto& [other, window] : d->pages)
                if (other != path && window && window->GetGameObject().ActiveSelf()) window->Hide();
            game::TRUIManager::InitialiseUI(*page, std::move(args), nullptr);
        };
    }

    // A (nickname "match-a") and B ("match-b") in one room, B entered first, so the entry
    // order and the table order differ.
    void MeetAB(bool join = true) {
        b.group = &AddGroupManager("B", "match-b");
        a.group = &AddGroupManager("A", "match-a", join);
        if (join) {
            ASSERT_TRUE(JoinQueued());
        }
    }

    game::testing::LoopbackService service;
    game::testing::FakeGroupRoads roads;
    AvatarDevice a, b;

private:
    std::vector<game::RealtimeSession*> m_queued;
};

}  // namespace avatar_test
