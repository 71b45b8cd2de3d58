// The partner-failure notice as the runner opens it through the in-game page host: the real
// template under "MODAL_PARTNER_FAILED" shows its notice for two seconds, hides itself and then
// reports its close once; set up again while open it restarts with its finish handler attached
// once, and a later notice behaves the same; a template without the item closes at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/LivePageStage.h"
#include "pages/CryptoTimeIsUpItem.h"
#include "pages/ModalPartnerFailed.h"
#include "platform/storage/Resources.h"
#include "ui/TRUIManager.h"

using namespace game;

namespace {

class PartnerFailedNotice : public game::testing::LivePageStage {
protected:
    ModalPartnerFailed* Show() {
        host.ShowPartnerFailed([this] { ++closes; });
        Step();
        for (const auto& [order, entry] : ui->Modals().Entries())
            if (auto* modal = dynamic_cast<ModalPartnerFailed*>(entry.ui.Get())) return modal;
        return nullptr;
    }
    bool Open() const {
        for (const auto& [order, entry] : ui->Modals().Entries())
            if (dynamic_cast<ModalPartnerFailed*>(entry.ui.Get())) return true;
        return false;
    }
    // How often a notice's finish reached its modal.
    int FinishesHandled() {
        int n = 0;
        for (const auto& m : Log().Messages())
            if (m.Text.find("The partner failure notice has been shown") != std::string::npos) ++n;
        return n;
    }
    int closes = 0;
};

TEST_F(PartnerFailedNotice, ShowsForTwoSecondsThenHidesAndReportsOnce) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ModalPartnerFailed* modal = Show();
        ASSERT_NE(modal, nullptr) << Log().Tail();
        CryptoTimeIsUpItem* item = modal->TimeIsUpItem();
        ASSERT_NE(item, nullptr) << "the template has the notice item";
        EXPECT_TRUE(item->GetGameObject().ActiveInHierarchy());
        Seconds(1.8);
        EXPECT_TRUE(Open());
        EXPECT_EQ(closes, round - 1);
        Seconds(0.4);
        EXPECT_FALSE(Open()) << "it hides itself";
        EXPECT_EQ(closes, round) << "its close reaches the opener once";
        EXPECT_EQ(FinishesHandled(), round);
        Seconds(2);
        EXPECT_EQ(closes, round);
    }
}

TEST_F(PartnerFailedNotice, SetUpAgainItRestartsWithItsHandlerAttachedOnce) {
    ModalPartnerFailed* modal = Show();
    ASSERT_NE(modal, nullptr) << Log().Tail();
    CryptoTimeIsUpItem* item = modal->TimeIsUpItem();
    ASSERT_NE(item, nullptr);
    int finishes = 0;
    item->OnDispFinish.Add([&] { ++finishes; });
    Seconds(1);
    TRUIManager::InitialiseUI(*modal, std::make_shared<UIDataMap>(), [this](const UIData&) { ++closes; });
    TRUIManager::InitialiseUI(*modal, std::make_shared<UIDataMap>(), [this](const UIData&) { ++closes; });
    Seconds(1.5);
    EXPECT_TRUE(Open()) << "the notice started again";
    EXPECT_EQ(finishes, 0);
    Seconds(0.7);
    EXPECT_FALSE(Open());
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(FinishesHandled(), 1) << "the modal's handler ran once: it was attached once";
    EXPECT_EQ(closes, 1) << "one close for the one notice";
}

TEST_F(PartnerFailedNotice, WithoutItsNoticeItemItClosesAtOnceSoTheRunnerGoesOn) {
    platform::storage::Resources::AddVirtual("Prefabs/Modals/ModalPartnerFailed.json",
                                             std::string(R"({ "name": "ModalPartnerFailed",
                                                 "components": [ { "type": "ModalPartnerFailed" } ] })"));
    Show();
    Step();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Log().Contains("has no CryptoTimeIsUpItem"));
}

}  // namespace
