/*
 * Drives the in-game menu as a state machine that Update advances frame by frame. A step looks up
 * the modal or button it expects, lets it stand for SettleSeconds, asks for its screenshot and
 * returns, and acts in a later frame once m_shotTaken is set. Next moves to the following step and
 * clears what belongs to the old one. Modals are looked up anew each frame and no pointer to them
 * is kept. A step that outlasts its limit stops the road, with the step's number and m_waitNote in
 * the message.
 */
#include "apps/desktop/MenuRoad.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/AudioManager.h"
#include "gamescreen/GameHeaderUI.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/ModalCommonMenuSetting.h"
#include "platform/core/Text.h"
#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"

namespace desktop {

namespace {

using platform::scene::GameObject;

template <class Modal>
Modal* ShownModal() {
    Modal* modal = game::ModalFacade::FindOpenModal<Modal>();
    // A modal that is closing counts as gone, so the road does not tap a screen on its way out;
    // WaitSettingsClosed then still lets SettleSeconds pass before it taps the menu button.
    return modal && modal->GetGameObject().ActiveInHierarchy() && !modal->IsClosing() ? modal : nullptr;
}

// The header's menu button while it can be pressed; null otherwise.
GameObject* HeaderMenuButton() {
    // Asked first because Current() is used on the next line without a null test.
    if (!platform::scene::World::HasCurrent()) return nullptr;
    auto* header = platform::scene::World::Current().FindObjectOfType<game::GameHeaderUI>();
    platform::ui::Button* button = header ? header->m_menuBotton.Get() : nullptr;
    if (!button || !button->GetGameObject().ActiveInHierarchy() || !button->Interactable()) return nullptr;
    return &button->GetGameObject();
}

}  // namespace

void MenuRoad::Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix) {
    auto& road = GameObject::Create("MenuRoad").AddComponent<MenuRoad>();
    road.Setup(engine, windowSize, std::move(prefix), "Menu road");
}

// Everything counted per step starts afresh here. Were m_shotTaken left true, the next step would
// skip its screenshot, and WaitSettings would skip reading the volume with it. m_musicBefore is
// kept on purpose, as Dragged prints it.
void MenuRoad::Next(Step step) {
    m_step = step;
    m_waitNote.clear();
    m_seconds = 0;
    m_shownSeconds = 0;
    m_shotTaken = false;
}

void MenuRoad::Update() {
    if (m_step == Step::Done || Stopped()) return;
    const float dt = platform::loop::Time::DeltaTime();
    m_seconds += dt;
    const float limit = m_step == Step::WaitChapter ? StartWaitSeconds : StepWaitSeconds;
    // The limit counts from the start of the step and includes the settling: with 30 s and 1.5 s
    // of settling, the expected screen must be up after about 28.5 s at the latest.
    if (m_seconds > limit) {
        Shot("stopped", "the screen where the road stopped");
        Stop("nothing happened within " + std::to_string(static_cast<int>(limit)) + " s of step " +
             std::to_string(static_cast<int>(m_step)) + m_waitNote);
        return;
    }
    switch (m_step) {
        case Step::WaitChapter:
        case Step::WaitSettingsClosed: {
            GameObject* menu = HeaderMenuButton();
            const bool ready = menu && ChapterWaitsAtLine() && !ShownModal<game::ModalCommonMenu>() &&
                               !ShownModal<game::ModalCommonMenuSetting>() &&
                               !ShownModal<game::ModalAssetShop>();
            // A single frame that is not ready sets the count back to 0, so the 1.5 s must be
            // unbroken. The same rule holds for the menu, the settings and the shop.
            m_shownSeconds = ready ? m_shownSeconds + dt : 0;
            if (m_shownSeconds < SettleSeconds) return;
            if (m_step == Step::WaitChapter) {
                if (!m_shotTaken) {
                    Shot("0-chapter", "the chapter before the menu");
                    return;
                }
                // When Tap returns false the step stays as it is, so the tap is tried again next
                // frame until the limit ends it.
                if (Tap(*menu, "header's menu button")) Next(Step::WaitMenu);
            } else if (Tap(*menu, "header's menu button")) {
                Next(Step::WaitMenuAgain);
            }
            return;
        }
        case Step::WaitMenu:
        case Step::WaitMenuAgain: {
            game::ModalCommonMenu* menu = ShownModal<game::ModalCommonMenu>();
            m_shownSeconds = menu ? m_shownSeconds + dt : 0;
            if (!menu || m_shownSeconds < SettleSeconds) return;
            // Both visits to the menu share this code: the first taps Setting and takes a
            // screenshot, the second taps Shop and takes none.
            const bool first = m_step == Step::WaitMenu;
            const char* buttonName = first ? "SettingButton" : "ShopButton";
            GameObject* button = FindActive(menu->GetGameObject(), buttonName);
            // The menu has already settled here, so a button that is absent stops the road at once
            // instead of using up the limit.
            if (!button) {
                Stop(std::string("the open menu has no active ") + buttonName);
                return;
            }
            if (first && !m_shotTaken) {
                // The points the checks probe: the buttons the road taps.
                for (const char* name : {"SettingButton", "ShopButton"})
                    if (GameObject* shown = FindActive(menu->GetGameObject(), name))
                        if (auto rect = platform::drive::UiQuery::ScreenRect(*shown)) {
                            // The first corner pairs the left edge with yMax, the second the right
                            // edge with y, so the printed line names two opposite corners.
                            const glm::ivec2 a = ToWindow({rect->x, rect->yMax()}),
                                             b = ToWindow({rect->xMax(), rect->y});
                            std::printf("Menu road: %s in %d,%d-%d,%d\n", name, a.x, a.y, b.x, b.y);
                        }
                Shot("1-menu", "the open menu");
                return;
            }
            if (Tap(*button, first ? "menu's Setting button" : "menu's Shop button"))
                Next(first ? Step::WaitSettings : Step::WaitShop);
            return;
        }
        case Step::WaitSettings: {
            game::ModalCommonMenuSetting* settings = ShownModal<game::ModalCommonMenuSetting>();
            m_shownSeconds = settings ? m_shownSeconds + dt : 0;
            if (!settings || m_shownSeconds < SettleSeconds) return;
            GameObject* slider =
                FindActive(settings->GetGameObject(), game::ModalCommonMenuSetting::BGMVolume);
            // Positions on the slider are counted in fractions of this area's width, both for the
            // printed ends and for the drag. A missing slider, track or rectangle all lead to the
            // same stop below.
            GameObject* track = slider ? FindActive(*slider, "HandleArea") : nullptr;
            auto rect = track ? platform::drive::UiQuery::ScreenRect(*track) : std::nullopt;
            if (!rect) {
                Stop("the settings show no music slider");
                return;
            }
            const glm::ivec2 left = ToWindow({rect->x, rect->center().y});
            const glm::ivec2 right = ToWindow({rect->xMax(), rect->center().y});
            if (!m_shotTaken) {
                // Read before the drag, because the level decides which way to drag and is printed
                // beside the new one afterwards.
                m_musicBefore = game::AudioManager::GetVolume(game::AudioGroupType::BGM);
                if (GameObject* dialog = FindActive(settings->GetGameObject(), "Dialog"))
                    if (auto box = platform::drive::UiQuery::ScreenRect(*dialog)) {
                        const glm::ivec2 a = ToWindow({box->x, box->yMax()}),
                                         b = ToWindow({box->xMax(), box->y});
                        std::printf("Menu road: settings dialog in %d,%d-%d,%d\n", a.x, a.y, b.x, b.y);
                    }
                std::printf("Menu road: music slider from %d to %d at %d\n", left.x, right.x, left.y);
                std::printf("Menu road: music volume %.2f\n", m_musicBefore);
                Shot("2-settings", "the settings");
                return;
            }
            // Across to the far side of the level it has: up from a low one, down from a high one.
            const float to = m_musicBefore > 0.5f ? 0.2f : 0.9f;
            InputScript::Action drag;
            drag.Type = InputScript::Action::Kind::Drag;
            // The drag starts in the middle of the track whatever the level is. With x 100 and
            // width 200 it runs from 200 to 140 for a level of 0.8, and from 200 to 280 for a
            // level of 0.3; exactly 0.5 counts as low.
            drag.From = ToWindow({rect->x + rect->width * 0.5f, rect->center().y});
            drag.To = ToWindow({rect->x + rect->width * to, rect->center().y});
            drag.RestFrames = InputScript::QteRestFrames;
            Play(drag);
            std::printf("Menu road: dragged the music slider from %d to %d\n", drag.From.x, drag.To.x);
            std::fflush(stdout);
            Next(Step::Dragged);
            return;
        }
        case Step::Dragged: {
            game::ModalCommonMenuSetting* settings = ShownModal<game::ModalCommonMenuSetting>();
            // Here a missing modal is a failure and is not waited for, since the settings were
            // open when the drag began.
            if (!settings) {
                Stop("the settings closed during the drag");
                return;
            }
            m_shownSeconds += dt;
            if (m_shownSeconds < SettleSeconds) return;
            if (!m_shotTaken) {
                std::printf("Menu road: music volume %.2f after the drag (%.2f before)\n",
                            game::AudioManager::GetVolume(game::AudioGroupType::BGM), m_musicBefore);
                Shot("3-settings-moved", "the settings after the drag");
                return;
            }
            GameObject* close = FindActive(settings->GetGameObject(), "BtnHide");
            if (!close) {
                Stop("the settings have no close button");
                return;
            }
            if (Tap(*close, "settings' close button")) Next(Step::WaitSettingsClosed);
            return;
        }
        case Step::WaitShop: {
            game::ModalAssetShop* shop = ShownModal<game::ModalAssetShop>();
            std::vector<GameObject*> products;
            if (shop) CollectActive(shop->GetGameObject(), "BtnPurchase", products);
            // An empty list counts as not shown. This also keeps products.front() below valid:
            // with no products the count is 0 and the step returns before reaching it.
            m_shownSeconds = shop && !products.empty() ? m_shownSeconds + dt : 0;
            // Refreshed each frame, so that the time-out message tells a shop without products
            // from a shop that never opened.
            m_waitNote = shop ? " (the shop is shown with " + std::to_string(products.size()) + " products)"
                              : " (no shop is shown)";
            if (m_shownSeconds < SettleSeconds) return;
            if (!m_shotTaken) {
                std::printf("Menu road: the shop lists %zu products\n", products.size());
                if (auto rect = platform::drive::UiQuery::ScreenRect(*products.front())) {
                    const glm::ivec2 a = ToWindow({rect->x, rect->yMax()}),
                                     b = ToWindow({rect->xMax(), rect->y});
                    std::printf("Menu road: the first product's purchase button in %d,%d-%d,%d\n", a.x, a.y,
                                b.x, b.y);
                }
                Shot("4-shop", "the shop's products");
                return;
            }
            m_step = Step::Done;
            // True ends the program, as this is the last screen of the road; with the step at
            // Done, Update returns on its first line from now on.
            Complete(true);
            return;
        }
        case Step::Done: return;
    }
}

}  // namespace desktop
