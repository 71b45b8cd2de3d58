// The single text box from its template: the font preference, the padded name and its plate,
// the background alpha from the local settings, and typing that can be turned off.
#include <gtest/gtest.h>

#include "app/testing/GameTestEngine.h"
#include "data/UserDataManager.h"
#include "gamescreen/GameTextUI.h"
#include "platform/storage/Preferences.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"

using namespace game;
using platform::storage::Preferences;

namespace {

// Fixture whose tests load the box from its template and then use its public members directly,
// with no script or runner involved.
class SingleTextBox : public game::testing::GameTestEngine {
protected:
    // Each call creates its own parent and loads a new box under it, adding a TRUIManager just
    // when none is instantiated yet. A key absent from the prefab table gives null, so the tests
    // assert the result before using it.
    GameTextUI* Load() {
        auto& parent = CreateObject("Screen", true);
        if (!TRUIManager::IsInstantiated()) parent.AddComponent<TRUIManager>();
        const std::string* path = EngineV1PrefabTable::Table().Find("GAME_TEXT_UI");
        return path ? TRUIManager::LoadUIBase<GameTextUI>(*path, &parent.GetTransform(), nullptr, true)
                    : nullptr;
    }
};

}  // namespace

TEST_F(SingleTextBox, MissingFontPreferenceMeansSmallAndIsWritten) {
    // Removing the key first forces the missing-preference path, whatever was stored earlier.
    Preferences::DeleteKey("useBigFont");
    GameTextUI* box = Load();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->context->FontSize(), GameTextUI::smallFontSize);
    ASSERT_TRUE(Preferences::HasKey("useBigFont"));
    // The fallback of -1 differs from the expected 0, so a value that was not written cannot pass
    // as small.
    EXPECT_EQ(Preferences::GetInt("useBigFont", -1), 0);

    GameTextUI::SetUseBigFont(true);
    // The changed preference is checked on a newly loaded box, not on the one already open.
    EXPECT_EQ(Load()->context->FontSize(), GameTextUI::bigFontSize);
}

TEST_F(SingleTextBox, NamesArePaddedAndThePlateFitsThem) {
    GameTextUI* box = Load();
    ASSERT_NE(box, nullptr);
    box->SetSpeakerName("Rina");
    // Four letters plus six spaces make ten characters.
    EXPECT_EQ(box->GetSpeakerName(), "Rina      ");
    EXPECT_TRUE(box->speakerBox->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(box->speakerBox->SizeDelta().x, box->speakerName->PreferredWidth());
    // An empty name hides the plate; it is not padded into a blank one.
    box->SetSpeakerName("");
    EXPECT_FALSE(box->speakerBox->GetGameObject().ActiveSelf());
}

TEST_F(SingleTextBox, BackgroundsTakeTheDialogAlphaClamped) {
    GameTextUI* box = Load();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->textbg && box->speakerbg) << "found by their names";
    // 0.7 goes through unchanged, while 1.4 is cut to 1.0.
    for (float alpha : {0.7f, 1.4f}) {
        box->SetDialogBoxAlpha(alpha);
        EXPECT_FLOAT_EQ(box->textbg->GetColor().a, std::min(alpha, 1.0f)) << alpha;
        EXPECT_FLOAT_EQ(box->speakerbg->GetColor().a, std::min(alpha, 1.0f)) << alpha;
    }
}

TEST_F(SingleTextBox, TypesWithTheTypewriterOrShowsAtOnce) {
    GameTextUI* box = Load();
    ASSERT_NE(box, nullptr);
    box->SetContext("<b>Hi</b> there", true, 0.01f);
    EXPECT_TRUE(box->TypeWriting());
    box->CompleteTypeAnimation();
    EXPECT_FALSE(box->TypeWriting());
    EXPECT_EQ(box->GetContext(), "<b>Hi</b> there");

    box->AddDialog("x", "", "", "left");
    box->ClearDialog();
    EXPECT_EQ(box->GetContext(), "<b>Hi</b> there") << "the log operations leave the box as it is";

    // With the flag off, the true passed to SetContext no longer starts typing, and
    // RestartAnimation does not start it either.
    box->m_useTypeAnimation = false;
    box->SetContext("Whole", true, 0.01f);
    EXPECT_FALSE(box->TypeWriting());
    EXPECT_EQ(box->GetContext(), "Whole");
    box->RestartAnimation();
    EXPECT_FALSE(box->TypeWriting());
}
