// The cipher page's hint dialogs on phone screens: the selection with two and with three hint
// buttons (one of them locked and disabled behind it), and the hint dialog with a long text and
// with text beside a picture: every shown text holds its content inside its rect and lies on the
// screen, and no two texts or buttons overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/testing/CountingProvider.h"
#include "data/testing/TextureFiles.h"
#include "gamescreen/GameUIManager.h"
#include "pages/CryptoHintDialogItem.h"
#include "pages/CryptoSelectHintDialogItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/testing/PageLayoutStage.h"
#include "platform/drive/UiQuery.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::CryptographHintData;
using platform::drive::UiQuery;
using ui_test::ScreenCase;

class CryptoHintLayout : public game::testing::PageLayoutStage {
protected:
    game::CryptographPageWindow* Open(std::vector<CryptographHintData> hints) {
        game::CryptographData puzzle;
        puzzle.IsInputPerson = true;
        puzzle.IsSoloPlay = true;
        puzzle.DiallockData = {"1", "2"};
        puzzle.DiallockCode = "1";
        puzzle.HintDataList = std::move(hints);
        ui->OpenCryptograph(
            puzzle, [](const game::CryptographResult&) {}, nullptr);
        Frames(2);
        auto* object = UiQuery::Find("CryptographPage");
        return object ? object->GetComponent<game::CryptographPageWindow>() : nullptr;
    }
    static CryptographHintData Hint(int no, bool answer, const std::string& text,
                                    const std::string& picture = "") {
        CryptographHintData hint;
        hint.HintNo = no;
        hint.IsAnswer = answer;
        hint.HintText = text;
        hint.HintImagePath = picture;
        return hint;
    }
    void ExpectReadable(game::TRUIBase& dialog) {
        ui_test::ExpectTemplateReadable(dialog.GetGameObject(), ui_test::ScreenRectOf(GetParam()));
    }
};

TEST_P(CryptoHintLayout, TheSelectionAndTheHintDialogReadWell) {
    auto* files = game::testing::CountingProvider::Install();
    game::testing::TgaFile picture;
    picture.Width = 300;
    picture.Height = 200;
    picture.Data.assign(300 * 200 * 4, 0x80);
    files->Files["images/clue.png"] = picture.Build();
    const std::string longText =
        "Count the sides of the box on the shelf, then the corners of the picture frame beside the "
        "door, and turn the wheels to those two numbers in that order.";

    for (std::size_t count : {2u, 3u}) {
        SCOPED_TRACE(count);
        std::vector<CryptographHintData> hints{Hint(1, false, longText), Hint(2, false, "Two."),
                                               Hint(3, true, "Four and two.", "images/clue")};
        hints.resize(count);
        game::CryptographPageWindow* page = Open(hints);
        ASSERT_NE(page, nullptr);
        // The first hint locked: the later buttons show their disabled faces.
        page->CryptoData()->HintDataList[0].IsLock = true;
        page->CryptoData()->HintDataList[0].UnlockRubyNum = 120;
        game::CryptoSelectHintDialogItem* select = page->SelectHintDialog();
        ASSERT_NE(select, nullptr);
        select->Open();
        Frames(2);
        ASSERT_EQ(select->Buttons().size(), count);
        ExpectReadable(*select);
        select->Hide();

        game::CryptoHintDialogItem* dialog = page->HintDialog();
        ASSERT_NE(dialog, nullptr);
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            dialog->Open(hints[i]);
            Frames(2);
            ExpectReadable(*dialog);
            dialog->Hide();
        }
        page->Hide();
        Frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, CryptoHintLayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160},
                                           ScreenCase{720, 1280}),
                         ui_test::ScreenCaseName);

}  // namespace
