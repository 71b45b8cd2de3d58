// The cipher page's hints on the story-page stage with the server client (PremiumStage): the
// page opened by the in-game UI manager with a puzzle whose hints the test gives, the hint
// selection dialog opened through the page's hint button, and the episode's hint products on
// the stand-in server. Products besides PremiumStage's: 3 "HINT_2" (20 rubies), 4 "HINT_ZERO"
// (0 rubies).
#pragma once

#include <string>
#include <vector>

#include "base/CryptographData.h"
#include "pages/CryptoHintBtnItem.h"
#include "pages/CryptoHintDialogItem.h"
#include "pages/CryptoSelectHintDialogItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/tests/PremiumStage.h"
#include "platform/drive/UiQuery.h"
#include "tools/standin/StandinProducts.h"
#include "ui/ModalMessage.h"

namespace game::testing {

template <class Base = PremiumStage>
class CryptoHintStageOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        this->Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().Products.Catalogue.push_back(standin::EpisodeProduct(3, "HINT_2", 2, 20));
            h.State().Products.Catalogue.push_back(standin::EpisodeProduct(4, "HINT_ZERO", 2, 0));
        });
    }

    static CryptographHintData Hint(int no, const char* key, bool answer = false, const char* text = "",
                                    const char* picture = "") {
        CryptographHintData hint;
        hint.HintNo = no;
        hint.HintKey = key;
        hint.IsAnswer = answer;
        hint.HintText = text;
        hint.HintImagePath = picture;
        return hint;
    }
    static CryptographData Puzzle(std::vector<CryptographHintData> hints, bool soloPuzzle = true) {
        CryptographData puzzle;
        puzzle.IsInputPerson = true;
        puzzle.DiallockData = {"1", "2", "3", "4"};
        puzzle.DiallockCode = "4,2";
        puzzle.LifeMax = 2;
        puzzle.LifeCurrent = 2;
        puzzle.TimeLimitSec = 0;
        puzzle.HintDataList = std::move(hints);
        puzzle.IsSoloPlay = soloPuzzle;
        puzzle.CommandId = 7;
        return puzzle;
    }

    // The page open on the puzzle; null when it did not open.
    CryptographPageWindow* OpenPage(const CryptographData& puzzle) {
        this->ui->OpenCryptograph(
            puzzle, [](const CryptographResult&) {}, nullptr);
        this->Frames(2);
        auto* object = platform::drive::UiQuery::Find("CryptographPage");
        cipherPage = object ? object->template GetComponent<CryptographPageWindow>() : nullptr;
        return cipherPage;
    }
    // The selection dialog opened by a tap on the page's hint button; null when it is not shown.
    CryptoSelectHintDialogItem* OpenHints() {
        if (!this->TapObject("BtnHint")) return nullptr;
        this->Frames(2);
        CryptoSelectHintDialogItem* dialog = cipherPage ? cipherPage->SelectHintDialog() : nullptr;
        return dialog && dialog->GetGameObject().ActiveInHierarchy() ? dialog : nullptr;
    }
    // The path of a hint button's "BtnHint", or of a child of it.
    static std::string ButtonPath(int hintNo, const char* child = nullptr) {
        return CryptoSelectHintDialogItem::ButtonName(hintNo) + "/" + CryptoHintBtnItem::NameBtnHint +
               (child ? std::string("/") + child : std::string());
    }
    static CryptoHintBtnItem* Button(int hintNo) {
        auto* object = platform::drive::UiQuery::Find(CryptoSelectHintDialogItem::ButtonName(hintNo));
        return object ? object->template GetComponent<CryptoHintBtnItem>() : nullptr;
    }
    // The hint dialog is showing.
    bool HintShown() const {
        CryptoHintDialogItem* dialog = cipherPage ? cipherPage->HintDialog() : nullptr;
        return dialog && dialog->GetGameObject().ActiveInHierarchy();
    }
    // Closes every open message dialog as its OK would; the number closed.
    int ConfirmMessages() {
        int closed = 0;
        while (auto* object = platform::drive::UiQuery::Find("ModalMessage")) {
            if (!object->ActiveInHierarchy()) break;
            object->template GetComponent<TRUIBase>()->HideImmediately();
            ++closed;
            this->Frames(1);
        }
        return closed;
    }

    CryptographPageWindow* cipherPage = nullptr;
};

using CryptoHintStage = CryptoHintStageOn<>;

}  // namespace game::testing
