/*
 * Lets a player swipe through the description pages and then go on to matching. The scroll's value
 * event drives changePage, which reveals the start button on the last page and swaps the
 * background as the page index changes. Open starts a fade-in that ends in Idle; Start then leaves
 * Idle, fades out and hands over to GroupRoads. The listener added in Awake stays until OnDestroy,
 * so it spans the openings of the kept window.
 */
#include "outgame/FirstDescriptionPageWindow.h"

#include <utility>

#include "outgame/GroupRoads.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/templates/TemplateTypes.h"
#include "platform/ui/Image.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/ScrollRectSnap.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

void FirstDescriptionPageWindow::Describe(platform::scene::Schema<FirstDescriptionPageWindow>& s) {
    s.Ref("m_ButtonTarget", &FirstDescriptionPageWindow::m_ButtonTarget)
        .Ref("m_ScrollRectSnap", &FirstDescriptionPageWindow::m_ScrollRectSnap)
        .Ref("m_BG", &FirstDescriptionPageWindow::m_BG)
        .Method("OnClickStart", &FirstDescriptionPageWindow::OnClickStart)
        .Method("OnClickMenu", &FirstDescriptionPageWindow::OnClickMenu)
        .Method("changePage", &FirstDescriptionPageWindow::changePage);
}

std::string FirstDescriptionPageWindow::BackgroundName(int pageIndex) {
    return "bg_start_character" + std::to_string(pageIndex + 1);
}

void FirstDescriptionPageWindow::Awake() {
    TRUIWindow::Awake();
    ScrollRectSnap* snap = m_ScrollRectSnap.Get();
    if (!snap) {
        Log::Error("FirstDescriptionPage: no snap scroll; the start button cannot be reached");
        return;
    }
    platform::Ref<FirstDescriptionPageWindow> self(this);
    m_pageListener = snap->OnValueChanged.Add([self](glm::vec2) {
        if (self) self.Get()->changePage();
    });
}

void FirstDescriptionPageWindow::OnDestroy() {
    // The scroll may already be gone at this point; if it is still there, the handle from Awake
    // takes off just this page's listener.
    if (ScrollRectSnap* snap = m_ScrollRectSnap.Get()) snap->OnValueChanged.Remove(m_pageListener);
    TRUIWindow::OnDestroy();
}

void FirstDescriptionPageWindow::Init() { TRUIWindow::Init(); }

void FirstDescriptionPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // The window is kept and opened again: its buttons are bound once.
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
    // Start waits for the end of this opening's fade-in.
    state = FirstDescriptionPageState::None;
    platform::Ref<FirstDescriptionPageWindow> self(this);
    UIManager::FadeCanvasThen(true, [self] {
        if (self) self.Get()->state = FirstDescriptionPageState::Idle;
    });
}

void FirstDescriptionPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void FirstDescriptionPageWindow::changePage() {
    const ScrollRectSnap* snap = m_ScrollRectSnap.Get();
    if (!snap) return;
    platform::scene::GameObject* button = m_ButtonTarget.Get();
    // hIndex counts from 0: with 4 pages the button appears at index 3. Nothing here hides it
    // again, so it stays usable after swiping back.
    if (button && !button->ActiveSelf() && snap->hIndex >= snap->hPageNum - 1) button->SetActive(true);
    platform::ui::Image* background = m_BG.Get();
    // currentBackground starts at 0, so the first page loads nothing and keeps the picture m_BG
    // already has.
    if (!background || snap->hIndex == currentBackground) return;
    // Recorded before the load, so a missing picture is tried once per page change and not on each
    // scroll event; the former picture stays meanwhile.
    currentBackground = snap->hIndex;
    const std::string name = BackgroundName(currentBackground);
    auto texture = platform::templates::LoadTextureResource(BackgroundFolder + name);
    if (!texture) {
        Log::Warning("FirstDescriptionPage: no background picture {}: {}", name, texture.Message());
        return;
    }
    auto sprite = platform::render::Sprite::Create(*texture, {0.5f, 0.5f}, 100.0f, name);
    if (!sprite) {
        Log::Error("FirstDescriptionPage: background picture {}: {}", name, sprite.Message());
        return;
    }
    background->SetSprite(*sprite);
}

void FirstDescriptionPageWindow::OnClickStart() {
    if (state != FirstDescriptionPageState::Idle) return;
    state = FirstDescriptionPageState::None;
    // The lambda needs no page, as GoToMatching is static, so the move to matching does not depend
    // on this window still being there.
    UIManager::FadeCanvasThen(false, [] { GoToMatching(); });
}

void FirstDescriptionPageWindow::GoToMatching() {
    GroupRoads* roads = GroupRoads::Current();
    if (!roads) {
        Log::Error("FirstDescriptionPage: no game shell to go on to matching with");
        return;
    }
    roads->TutorialEnd();
    roads->LoadMatchingScene();
}

void FirstDescriptionPageWindow::OnClickMenu() {
    ModalFacade::ShowModal<ModalCommonMenu>(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
}

}  // namespace game
