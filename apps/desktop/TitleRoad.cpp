/*
 * Walks the title page by pressing its buttons: into the ending list, back out, then new game
 * until the first episode waits at a line. Begin creates the component, and Build queues three
 * steps, each with a button, a readiness test and a test that the press worked. Update runs the
 * queue every frame until the road stops, and OnStepsDone reports success.
 */
#include "apps/desktop/TitleRoad.h"

#include <vector>

#include "platform/scene/GameObject.h"

namespace desktop {

namespace {

using platform::scene::GameObject;

constexpr const char* TitlePage = "TitlePage";
constexpr const char* EndingListPage = "EndingListPage";

// The ending list's rows on screen: each row shows its title text.
std::size_t ShownEndings() {
    // Gives 0 both when the page is not active and when it has no active rows, so the caller can
    // simply wait on a non-zero count.
    GameObject* list = TapRoad::Active(EndingListPage);
    if (!list) return 0;
    std::vector<GameObject*> titles;
    TapRoad::CollectActive(*list, "EndTitleText", titles);
    return titles.size();
}

}  // namespace

void TitleRoad::Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix) {
    auto& road = GameObject::Create("TitleRoad").AddComponent<TitleRoad>();
    // Setup comes before Build, so the road has its engine, window size and prefix before steps
    // are queued.
    road.Setup(engine, windowSize, std::move(prefix), "Title road");
    road.Build();
}

void TitleRoad::Build() {
    // Shared by the first and last steps, so even the press on the ending-list button waits until
    // new game can be pressed.
    const auto titleReady = [] { return Settled(TitlePage) && Pressable(In(TitlePage, "BtnNewGame")); };
    m_steps.push_back(MakeStep(
        "title page's ending-list button", StartWaitSeconds, In(TitlePage, "BtnEndingList"), titleReady,
        [] { return Active(EndingListPage) != nullptr; }, "1-title", "the title page"));
    m_steps.push_back(MakeStep(
        "ending list's back button", StepWaitSeconds, In(EndingListPage, "BtnOnClickBack"),
        [this] {
            // An open page is not enough: the step holds until at least one row is shown and the
            // page has settled.
            const std::size_t shown = ShownEndings();
            if (shown == 0 || !Settled(EndingListPage)) return false;
            // The test can be run again before the press, so the flag keeps the count from being
            // logged twice.
            if (!m_listSaid) {
                Say("the ending list shows " + std::to_string(shown) + " endings");
                m_listSaid = true;
            }
            return true;
        },
        [] { return Active(EndingListPage) == nullptr && Active(TitlePage) != nullptr; }, "2-endings",
        "the ending list"));
    m_steps.push_back(MakeStep("title page's new game button", StepWaitSeconds, In(TitlePage, "BtnNewGame"),
                               titleReady, ChapterWaitsAtLine));
}

void TitleRoad::Update() {
    if (!Stopped()) RunSteps();
}

void TitleRoad::OnStepsDone() {
    Say("the first episode waits at its first line");
    Complete(true);
}

}  // namespace desktop
