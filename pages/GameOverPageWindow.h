// GameOverPageWindow: the page the runner opens at a game over ("Windows/GameOverPage"). It asks
// the server what recovering costs, reveals itself with a sound and a fade-in, and offers four
// ways on: continue and skip (paid; the story starts again at the script's revert or skip
// command), back to the start of the episode (after a confirmation) and the in-game menu. A
// price the player cannot pay opens the shop; in group play both players must choose the same
// way through the playback controller's out-of-story choice. GameUIManager::OpenGameOver opens
// it with the two command ids.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "api/GameOverRecords.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "ui/IModalInterface.h"
#include "ui/TRUIWindow.h"

namespace game {

struct DramaMasterData;
class FrameAssetNumber;
class GroupScenarioPlaybackController;
class UserSaveData;

enum class GameOverState : std::int32_t {
    None = 0,
    Init = 1,
    WaitFadeIn = 2,
    GameOverDemo = 3,
    Send_GameOver = 4,
    Ope = 5,
    WaitSync = 6,
    Send_Select = 7,
    GotoContinue = 8,
    End = 9
};
PF_ENUM_NAMES(GameOverState, None, Init, WaitFadeIn, GameOverDemo, Send_GameOver, Ope, WaitSync, Send_Select,
              GotoContinue, End)

// What the page asks of the screens and the game above the story pages. The in-game UI manager
// installs the fade screen and the menu as it opens the page, the game manager the save file and
// the new start when it wakes; a test may put its own in their place (and puts the old ones
// back). An empty hook is skipped and logged.
struct GameOverPageHooks {
    // The game screen's fade screen object; null when there is none.
    static inline std::function<platform::scene::GameObject*()> FadeScreen;
    // Fades the game screen in from black over the seconds, then runs done (at once without a
    // fade screen).
    static inline std::function<void(float seconds, std::function<void()> done)> FadeIn;
    // Opens the in-game menu.
    static inline std::function<void()> OpenMenu;
    // Writes the save record to its file; false when it could not be written.
    static inline std::function<bool(const UserSaveData&)> WriteSave;
    // Starts the drama's episode again from its save record (ending id 0, not resuming); in
    // group play the player's identity first takes the partner from the room.
    static inline std::function<void(std::int32_t dramaId, std::int32_t episodeId)> StartEpisode;
};

// The amount display of one priced button: the FrameAssetNumber in or below its "numberframe".
class GameOverCostView {
public:
    GameOverCostView() = default;
    explicit GameOverCostView(platform::scene::GameObject* root);

    // Ruby icon for asset group 2, ticket icon otherwise.
    void SetCurrency(std::int32_t assetGroupId);
    void SetAssetNum(std::int32_t amount);
    // Deactivates the display's object.
    void Hide();
    // Null when the button has no display.
    FrameAssetNumber* Display() const;

private:
    platform::Ref<FrameAssetNumber> m_assetNumber;
};

class GameOverPageWindow : public TRUIWindow {
    PF_COMPONENT(GameOverPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<GameOverPageWindow>& s);

    // Keys of the page data: the boxed int32 command ids; a missing key leaves the id at 0.
    static constexpr const char* PARAM_CONTINUE_COMMANDID = "continue_commandid";
    static constexpr const char* PARAM_SKIP_COMMANDID = "skip_commandid";
    static constexpr const char* KeyContinue = PARAM_CONTINUE_COMMANDID;
    static constexpr const char* KeySkip = PARAM_SKIP_COMMANDID;
    // Optional: the playback controller of this device's group play; absent, the running
    // story's. Only a second device in one process passes its own.
    static constexpr const char* KeyPlayback = "GroupScenarioPlaybackController";

    // Out-of-story choice ids of the group agreement.
    static constexpr std::int32_t ChoiceIdContinue = 10;
    static constexpr std::int32_t ChoiceIdSkip = 11;
    static constexpr std::int32_t AssetGroupRuby = 2;
    static constexpr std::int32_t AssetGroupTicket = 3;
    static constexpr float FadeInSeconds = 1.0f;
    static constexpr float DemoDelaySeconds = 0.05f;
    static constexpr float DemoSeconds = 1.0f;
    static constexpr const char* DemoTween = "gameOverDemo";

    // Set on the template: the button faces of a ruby price and of any other, the sound.
    std::shared_ptr<platform::render::Sprite> button_yellow_image;
    std::shared_ptr<platform::render::Sprite> button_blue_image;
    std::shared_ptr<platform::audio::AudioClip> m_seGameOver;

    void Open() override;
    void Resume() override;
    void Update() override;
    // The page is not kept: a new one opens at the next game over.
    void OnFinal() override;

    // The button handlers; each acts only in Ope.
    void OnClickContinue();
    void OnClickSkip();
    void OnClickTitleBack();
    void OnClickMenu();

    GameOverState State() const { return m_state; }
    int ContinueCommandId() const { return m_continueCommandId; }
    int SkipCommandId() const { return m_skipCommandId; }
    // The prices once the entry answer came; none before.
    const std::optional<GameOverEntryResponse>& Entry() const { return m_entry; }
    const GameOverCostView* CostView(int key) const;
    // The group playback this page's choices go through; null outside group play.
    GroupScenarioPlaybackController* Playback() const;

    // True when the status is not loaded, the currency is none of the two or the player holds
    // the price. Otherwise opens the shop on the currency's tab with "not_enough" and is false.
    static bool CheckAssetEnough(std::int32_t assetGroupId, std::int32_t price);
    // The amount paid goes to the server-log context's ruby or ticket use.
    static void RecordAssetUse(std::int32_t assetGroupId, std::int32_t amount);

private:
    void PlaceBelowFadeScreen();
    void BindElements();
    void SendApi_GameOverEntry();
    void ShowCosts(const GameOverEntryResponse& entry);
    void StartGameOverDemo();
    // The continue and the skip share their steps; skip chooses which.
    void OnClickRecover(bool skip);
    void OnRecoverAgreed(bool skip);
    void SendApi_GameOverRecover(bool skip);
    void SendApi_GameOverReStart();
    void SaveAndGameStart();
    // After the episode was restarted on the server: the local saves of the episode go and its
    // first chapter starts from the beginning.
    void StartFromTheBeginning();
    void HideWaiting();
    // Sends the request through the retry schedule behind the loading modal; onSuccess runs
    // once a send succeeded, with the loading modal hidden.
    void SendWithRetry(const char* what,
                       std::function<void(std::function<void()>, std::function<void()>)> attempt,
                       std::function<void()> onSuccess);
    // The drama of the current package; null (logged) without its record.
    const DramaMasterData* Drama() const;
    const GroupScenarioIdentity* Identity() const;

    GameOverState m_state = GameOverState::None;
    int m_continueCommandId = 0;
    int m_skipCommandId = 0;
    std::optional<GameOverEntryResponse> m_entry;
    bool m_isEntryReceived = false;
    bool m_isDemoFinished = false;
    std::map<int, GameOverCostView> m_costViews;
    platform::Ref<platform::ui::Image> m_continueButtonImage;
    platform::Ref<platform::ui::Image> m_skipButtonImage;
    platform::Ref<platform::scene::GameObject> m_rubyInfo;
    platform::Ref<platform::scene::GameObject> m_ticketInfo;
    platform::Ref<platform::scene::GameObject> m_demoRoot;
    platform::Ref<TRUIBase> m_waiting;
    platform::Ref<GroupScenarioPlaybackController> m_playback;
    bool m_bound = false;
};

}  // namespace game
