// ModalReview and ModalReviewStore: the two requests for feedback the game offers once.
// ModalReview asks the player to rate the story with stars; the chapter-end flows open it
// through ShowStoryReview, which does so only until it has been closed once, and the rating
// goes to the analytics store and the server log at its final close. ModalReviewStore starts
// the store's in-app review prompt behind the loading modal and closes itself when the prompt
// is done or fails. Each remembers in the user's local data that it was used.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Button.h"
#include "ui/TRUIModal.h"

namespace platform::services {
struct ReviewOperation;
}  // namespace platform::services

namespace game {

class ModalReview : public TRUIModal {
    PF_COMPONENT(ModalReview, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalReview>& s);

    // The child that is the OK button (inactive ones included).
    static constexpr const char* OkButtonName = "okButton";

    // Star i (from 0) stands for i + 1 stars; set in the template.
    std::vector<platform::Ref<platform::ui::Button>> stars;
    std::shared_ptr<platform::render::Sprite> defaultSprite;
    std::shared_ptr<platform::render::Sprite> pressedSprite;

    // The dialog has not been closed once yet (the local data's isReviewed is false).
    static bool IsOpenPopup();
    // While IsOpenPopup: opens the dialog with the data on the current UI, and onClosed runs
    // when it closes. Otherwise, or when no UI can open it, onClosed runs at once.
    static void ShowStoryReview(UIData data, bool hideOthers, std::function<void()> onClosed);

    void Awake() override;
    void Init() override;
    void OnOpen() override;
    void Resume() override;
    // Records the rating, marks the review done, logs it, then the modal's final close.
    void OnFinal() override;

    void OnReview(int stars);
    void OnCancel();

    int Rating() const { return m_rating; }

    // Interactable, and the graphics below the button (not on its own object) take the alpha
    // of its normal or its disabled colour. Nothing without a button.
    static void SetButtonEnabled(platform::ui::Button* button, bool enabled);

private:
    int m_rating = 0;
    platform::Ref<platform::ui::Button> m_okButton;
    bool m_recorded = false;
};

class ModalReviewStore : public TRUIModal {
    PF_COMPONENT(ModalReviewStore, TRUIModal)
public:
    // Every warning of the review routine begins with it.
    static constexpr const char* WarningPrefix = "StartReviewStore_Android:";

    // The store prompt has not been offered yet (the local data's isStoreReviewed is false).
    static bool IsOpenPopup();

    void Init() override;
    void Update() override;

    bool Done() const { return m_done; }

private:
    platform::routine::Routine ReviewRoutine();
    void CloseLoading();

    bool m_done = true;
    platform::routine::Routine m_routine;
    platform::Ref<TRUIBase> m_loading;
};

}  // namespace game
