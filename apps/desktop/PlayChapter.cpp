/*
 * Plays one chapter and prints its lines, choices, QTEs and end to the console, answering them
 * itself in auto mode. Launch finds the chapter's files, prepares the stage and starts a runner
 * through StartChapter; Attach puts the same component on a runner that already exists. Update
 * looks after the open pages and passes taps to the runner, and LateUpdate prints the line
 * reached. When the runner stops, Finish tells the kinds of end apart, sets the exit code and may
 * hand later frames to FollowChapterEnd or FollowGameOver. Pages that have settled are reported
 * through static members, which the program reads for its screenshots.
 */
#include "apps/desktop/PlayChapter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ChapterRunnerStart.h"
#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "base/ServerLogContext.h"
#include "canvas/CanvasManager.h"
#include "data/PackFolderProvider.h"
#include "data/ResourceProvider.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "engine/CommandV1.h"
#include "engine/RunningStory.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/IGameClearUI.h"
#include "apps/desktop/LoginAuto.h"
#include "outgame/EndingRankPageWindow.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "pages/CryptoDiallockItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/GameOverPageWindow.h"
#include "pages/ItemSearch.h"
#include "pages/QTEBarrageItem.h"
#include "pages/QTEMagicItem.h"
#include "platform/core/Text.h"
#include "platform/drive/InputDriver.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"

namespace desktop {

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::MakeError;
using platform::Result;

namespace {

// A button of one of the clear screen's panels: active, interactable, and not the counter's or
// the menu's, which stay on screen throughout.
bool IsPanelButton(const platform::ui::Button& button) {
    if (!button.GetGameObject().ActiveInHierarchy() || !button.Interactable() || !button.Enabled()) return false;
    // The two words are searched anywhere in the object's name, so a panel's button is found only
    // as long as its name holds neither of them.
    const std::string& name = button.GetGameObject().Name();
    return name.find("Menu") == std::string::npos && name.find("Asset") == std::string::npos;
}

struct ChapterFiles {
    std::string script;
    std::string canvas;  // empty: none
};

// The chapter's script and canvas names from the folder's drama.json.
Result<ChapterFiles> FindChapter(const fs::path& folder, int chapterId) {
    // The text comes through the resource provider, so the provider and its root prefix must be
    // set before this is called; the folder parameter serves only the messages.
    auto bytes = game::ResourceProvider::LoadText("drama.json");
    if (!bytes) return MakeError(ErrorCode::NotFound, (folder / "drama.json").string() + " does not load");
    // The last argument turns exceptions off: broken text gives a discarded value, which the next
    // test catches.
    const nlohmann::json drama = nlohmann::json::parse(*bytes, nullptr, false);
    if (drama.is_discarded() || !drama.is_object())
        return MakeError(ErrorCode::Format, (folder / "drama.json").string() + " is not a JSON object");
    const auto episodes = drama.find("episodes");
    // Missing or odd entries are skipped and do not fail, so a file without usable episodes ends
    // in the "has no chapter" error at the bottom.
    if (episodes != drama.end() && episodes->is_array())
        for (const auto& episode : *episodes) {
            if (!episode.is_object()) continue;
            const auto chapters = episode.find("chapters");
            if (chapters == episode.end() || !chapters->is_array()) continue;
            for (const auto& chapter : *chapters) {
                // The order of these tests matters: on a const object operator[] needs the key to
                // exist, and reading a string as an int would throw.
                if (!chapter.is_object() || !chapter.contains("id") || !chapter["id"].is_number_integer() ||
                    chapter["id"].get<int>() != chapterId)
                    continue;
                // The first chapter with the id decides. A canvas that is absent or not a string
                // counts as none, while a chapter without a script is an error, because there is
                // nothing to play.
                ChapterFiles files;
                if (chapter.contains("script") && chapter["script"].is_string())
                    files.script = chapter["script"].get<std::string>();
                if (chapter.contains("canvas") && chapter["canvas"].is_string())
                    files.canvas = chapter["canvas"].get<std::string>();
                if (files.script.empty())
                    return MakeError(ErrorCode::Format,
                                     "chapter " + std::to_string(chapterId) + " names no script");
                return files;
            }
        }
    return MakeError(ErrorCode::NotFound,
                     (folder / "drama.json").string() + " has no chapter " + std::to_string(chapterId));
}

}  // namespace

Result<PlayChapter::Target> PlayChapter::ParseTarget(const std::string& text) {
    fs::path path(text);
    while (!path.empty() && path.filename().empty()) path = path.parent_path();  // a trailing '/'
    const std::string last = path.filename().string();
    int id = 0;
    const auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), id);
    // from_chars stops at the first character that is no digit, so the end is checked too: "12"
    // passes, "12a" stops at the "a", and "0" or "-3" fail the test for 1 or more. A number too
    // large for an int is reported in ec.
    if (last.empty() || ec != std::errc() || end != last.data() + last.size() || id < 1)
        return MakeError(
            ErrorCode::InvalidArgument,
            "--play takes a drama folder and a chapter id, such as content/demo/1, not '" + text + "'");
    Target target{path.parent_path(), id};
    // A bare "1" has no parent path, so the current directory is taken as the drama folder.
    if (target.folder.empty()) target.folder = ".";
    // With an error code passed in, a folder that cannot be read gives false and does not throw.
    std::error_code fsError;
    if (!fs::is_regular_file(target.folder / "drama.json", fsError))
        return MakeError(ErrorCode::NotFound,
                         "the drama folder " + target.folder.string() + " has no drama.json");
    return target;
}

Result<PlayChapter*> PlayChapter::Launch(platform::boot::Engine& engine, const std::string& text,
                                         bool autoPlay) {
    auto target = ParseTarget(text);
    if (!target) return target.Err();
    // The folder's files by resource name; names that would leave it are refused. An absolute
    // prefix, so it never reads as a web address.
    std::error_code absError;
    const fs::path root = fs::absolute(target->folder, absError);
    if (absError) return MakeError(ErrorCode::Io, target->folder.string() + ": " + absError.message());
    // Joining an empty name appends the separator: "/games/demo" becomes "/games/demo/", so that a
    // resource name can be put straight behind it.
    game::PackFolderProvider::SetRootPrefix((root / "").string());
    game::ResourceProvider::SetProvider(std::make_unique<game::PackFolderProvider>());
    auto files = FindChapter(target->folder, target->chapterId);
    if (!files) return files.Err();
    // Loaded here only to find a missing script before the stage is built; StartChapter loads the
    // text again for the runner.
    auto script = game::ResourceProvider::LoadText(files->script);
    if (!script) return MakeError(ErrorCode::NotFound, "the script " + files->script + " does not load");
    if (auto prepared = PrepareStage(engine); !prepared) return prepared.Err();
    return StartChapter(engine, {files->script, files->canvas, target->folder.string(), target->chapterId},
                        autoPlay);
}

platform::Status PlayChapter::PrepareStage(platform::boot::Engine& engine) {
    auto op = platform::scene::SceneManager::LoadSceneAsync("GameScene", true);
    // The scene loads while frames run, and the main loop is not yet doing that for this load, so
    // up to 30 frames are run by hand. BootGame comes after this, on the loaded scene.
    for (int i = 0; i < 30 && !op->IsDone(); ++i) engine.RunFrame();
    if (!op->Ok()) return MakeError(ErrorCode::NotFound, "the game scene does not load: " + op->Error());
    const game::GameObjects built = game::BootGame(engine, game::GameManagers::ChapterStage());
    // A chapter played here is a solo play: its choices are answered on this device.
    built.game->IsSolo = true;
    return {};
}

void PlayChapter::ShowStageWithSaveInMemory(game::GameManager& game, game::GameUIManager& ui,
                                            std::int32_t storyId, std::int32_t chapterId,
                                            std::int32_t commandId, std::int32_t point) {
    // The loading display may be absent, and the interface may have been left hidden, so all three
    // are put into a known state before the first line.
    if (game::TRUIBase* loading = ui.Loading()) loading->Hide();
    ui.SetUIHidden(false);
    ui.SetTextBoxHidden(false);
    auto save = std::make_shared<game::UserSaveData>();
    save->StoryId = storyId;
    save->ChapterId = chapterId;
    save->CommandId = commandId;
    save->SyncCommandId = 1;
    save->Point = point;
    game.UseSaveInMemory(std::move(save));
}

Result<PlayChapter*> PlayChapter::StartChapter(platform::boot::Engine& engine, const Chapter& chapter,
                                               bool autoPlay) {
    using platform::scene::GameObject;
    auto script = game::ResourceProvider::LoadText(chapter.script);
    if (!script) return MakeError(ErrorCode::NotFound, "the script " + chapter.script + " does not load");
    // Unlike a script that does not load, a missing canvas is only a warning: the chapter's text
    // can be played without it.
    if (!chapter.canvas.empty() && !game::CanvasManager::Load(chapter.canvas))
        platform::log::Log::Warning("The canvas {} does not load; the chapter plays without it",
                                    chapter.canvas);
    game::GameManager* game = game::GameManager::Instance();
    // PrepareStage must have run before this; without its game manager and engine there is nothing
    // to hang the runner on.
    if (!game || !game->engine) return MakeError(ErrorCode::NotFound, "the stage is not prepared");
    game::GameUIManager* ui = game::GameUIManager::Instance();
    if (!ui) return MakeError(ErrorCode::NotFound, "the in-game UI is not prepared");
    // Everything is loaded by now: the loading display goes before the opening fade.
    ShowStageWithSaveInMemory(*game, *ui, 1, chapter.chapterId, 1, chapter.chapterId - 1);

    auto& runner = GameObject::Create("Runner", false, &game->engine->GetTransform())
                       .AddComponent<game::CommandThreadV1>();
    runner.ScriptName = chapter.script;
    PlayChapter* self = nullptr;
    game::ChapterRunnerStart start;
    // The lambda captures locals by reference, so it must run before StartChapter returns. It is
    // also the only place that sets self, which is returned on success.
    start.beforeLoad = [&] {
        // The chapter opens out of black.
        if (game::FadeScreenUI* fade = ui->FadeScreen())
            fade->Fade(game::FadeScreenUI::Direction::IN, OpeningFadeSeconds, {},
                       game::FadeScreenUI::FadeColor::BLACK);
        self = &GameObject::Create("PlayChapter").AddComponent<PlayChapter>();
        self->m_engine = &engine;
        self->m_runner = runner;
        self->m_auto = autoPlay;
        // The count of chapter ends so far is kept, so that Finish can tell a new end from earlier
        // ones: 2 here and 3 later means that this chapter ended.
        self->m_chapterEndsBefore = game->ChapterEnds();
        // Pages that the story opens are found through this host. It is set before the script
        // loads, so that the first command already has it.
        game::StoryPageHost::SetCurrent(&self->m_pages);
    };
    if (!game::StartChapterRunner(*game, runner, *script, start))
        return MakeError(ErrorCode::Format, "the script " + chapter.script + " does not parse at line " +
                                                std::to_string(runner.ParseFailure()->LineNumber) + ": " +
                                                runner.ParseFailure()->Reason);
    if (autoPlay) {
        // These two calls go together wherever this code switches auto mode on, be it at the start
        // or after a choice, a QTE or a line.
        runner.ResumeAuto();
        runner.StartAutoDebug();
    }
    std::printf("Playing chapter %d of %s (%zu commands)\n", chapter.chapterId, chapter.source.c_str(),
                runner.Commands().size());
    // Output to a pipe is held back in a buffer, so each message is flushed to reach a reading
    // program while the chapter still plays.
    std::fflush(stdout);
    return self;
}

// The counterpart of StartChapter for a runner the game made itself: it neither loads nor starts
// anything. Auto mode is not switched on here either, because Update does that once the runner has
// left its opening states.
Result<PlayChapter*> PlayChapter::Attach(platform::boot::Engine& engine, game::CommandThreadV1& runner,
                                         const Chapter& chapter, int commandId, bool autoPlay) {
    using platform::scene::GameObject;
    if (runner.ParseFailure())
        return MakeError(ErrorCode::Format, "the script of chapter " + std::to_string(chapter.chapterId) +
                                                " does not parse at line " +
                                                std::to_string(runner.ParseFailure()->LineNumber));
    auto& self = GameObject::Create("PlayChapter").AddComponent<PlayChapter>();
    self.m_engine = &engine;
    self.m_runner = runner;
    self.m_auto = autoPlay;
    // Makes Update leave the start to the game, and makes Finish record the chapter's end in the
    // save and follow the game-over page.
    self.m_attached = true;
    if (const game::GameManager* game = game::GameManager::Instance()) self.m_chapterEndsBefore = game->ChapterEnds();
    game::StoryPageHost::SetCurrent(&self.m_pages);
    std::printf("Playing chapter %d of %s from command %d (%zu commands)\n", chapter.chapterId,
                chapter.source.c_str(), commandId, runner.Commands().size());
    std::fflush(stdout);
    return &self;
}

void PlayChapter::ShowMessage() {
    game::CommandThreadV1* runner = m_runner.Get();
    if (!runner) return;
    // A line waits for many frames, so the id of the last one printed is kept and each is printed
    // once. Only a runner in WAITING has its line on screen.
    if (runner->STATUS() != game::COMMAND_STATUS::WAITING || runner->CommandId() == m_shownMessage) return;
    const auto* message = dynamic_cast<const game::MessageCommand*>(runner->FindCommand(runner->CommandId()));
    if (!message) return;
    m_shownMessage = runner->CommandId();
    const std::string speaker(message->Speaker.value_or(""));
    // As the text box shows it: its tags (the dial's input, the player's name) replaced.
    const std::string text = game::RunningStory::ReplaceTextTags(std::string(message->Text.value_or("")));
    std::printf("%s: %s\n", speaker.empty() ? "(narration)" : platform::Text::Printable(speaker).c_str(),
                platform::Text::Printable(text).c_str());
    // The game scene's UI module shows the line in the text box.
    std::fflush(stdout);
}

void PlayChapter::PlayChoice() {
    game::ChoiceSelectPageWindow* page = m_pages.ChoicePage();
    // The closing of the old page is handled before the opening of a new one, so when one page
    // replaces another within a frame, the pick is printed ahead of the new options.
    if (m_shownCommand && (!page || page != m_shownChoice.Get())) {
        // The page closed: the runner noted the pick as the option's id + 1.
        const game::GameUIManager* ui = game::GameUIManager::Instance();
        const int picked =
            ui && !ui->SelectedChoiceCommandIdList.empty() ? ui->SelectedChoiceCommandIdList.back() - 1 : 0;
        for (const game::ChoiceItemCommand* item : m_shownCommand->Items)
            if (item && item->Id == picked)
                std::printf("Chose: %s\n", platform::Text::Printable(item->Text).c_str());
        std::fflush(stdout);
        m_shownCommand = nullptr;
        m_shownChoice = {};
        // The choice stopped the auto mode; it goes on with the branch.
        if (m_auto)
            if (game::CommandThreadV1* runner = m_runner.Get()) {
                runner->ResumeAuto();
                runner->StartAutoDebug();
                m_tapStoppedAuto = false;
            }
    }
    // A page without a command yet is not noted, so its options are printed, and its clock
    // started, only when there is something to show.
    if (page && page->Command() && page != m_shownChoice.Get()) {
        m_shownChoice = platform::Ref<game::ChoiceSelectPageWindow>(page);
        m_shownCommand = page->Command();
        m_choiceSeconds = 0;
        m_choiceSettled = false;
        std::string options;
        for (const game::ChoiceItemCommand* item : m_shownCommand->Items)
            if (item) options += (options.empty() ? "" : " | ") + platform::Text::Printable(item->Text);
        std::printf("Choice: %s\n", options.c_str());
        std::fflush(stdout);
    }
    // A value below zero marks a page that auto mode has answered. The clock goes back to 0 only
    // when another page is noted.
    if (!page || m_choiceSeconds < 0) return;
    m_choiceSeconds += platform::loop::Time::DeltaTime();
    // Runs without auto mode too, since a screenshot of the page may be wanted while a player
    // chooses.
    if (!m_choiceSettled && m_choiceSeconds >= ChoiceSettleSeconds) {
        m_choiceSettled = true;
        s_settledChoicePage = true;
    }
    if (!m_auto) return;
    const auto& items = page->Command()->Items;
    if (m_choiceSeconds >= AutoChoiceSeconds && !items.empty() && items.front()) {
        // The first option not picked before (a choice that comes back switches those off).
        const game::GameUIManager* ui = game::GameUIManager::Instance();
        // The first option stays the pick if all were picked before. With the ids 3, 4 and 5 and a
        // 4 in the list, which stands for id 3, the loop passes over 3 and takes 4.
        const game::ChoiceItemCommand* pick = items.front();
        for (const game::ChoiceItemCommand* item : items) {
            if (!item) continue;
            const bool picked = ui && std::find(ui->SelectedChoiceCommandIdList.begin(),
                                                ui->SelectedChoiceCommandIdList.end(),
                                                item->Id + 1) != ui->SelectedChoiceCommandIdList.end();
            if (!picked) {
                pick = item;
                break;
            }
        }
        page->SelectOption(pick->Id);
        m_choiceSeconds = -1;  // once per page
    }
}

// Finds where to tap an object by asking the canvas on a grid of points, as a tap there would, and
// averaging the points that hit. The grid starts half a step in: with a step of 20 the points lie
// at 10, 30, 50 and so on. A finer step finds smaller objects but costs more hit tests.
std::optional<glm::vec2> PlayChapter::FindObjectOnScreen(std::string_view id) {
    using platform::loop::Screen;
    glm::vec2 sum{0.0f};
    glm::vec2 first{0.0f};
    int hits = 0;
    for (int y = ObjectSearchStep / 2; y < Screen::Height(); y += ObjectSearchStep)
        for (int x = ObjectSearchStep / 2; x < Screen::Width(); x += ObjectSearchStep) {
            const glm::vec2 p{static_cast<float>(x), static_cast<float>(y)};
            if (game::CanvasManager::HitTest(p) == id) {
                if (hits == 0) first = p;
                sum += p;
                ++hits;
            }
        }
    if (hits == 0) return std::nullopt;
    const glm::vec2 middle = sum / static_cast<float>(hits);
    // A hollow or bent shape's middle may miss it: then its first point found.
    return game::CanvasManager::HitTest(middle) == id ? middle : first;
}

void PlayChapter::PlayObjectChoice() {
    using platform::loop::Input;
    using platform::loop::InputEvent;
    game::CommandThreadV1* runner = m_runner.Get();
    // This kind of choice opens no page: the runner stays in PLAYING on the choice's own command,
    // so the choice is recognised by looking at the current command each frame.
    const auto* choice =
        runner && runner->STATUS() == game::COMMAND_STATUS::PLAYING
            ? dynamic_cast<const game::ChoiceStartCommand*>(runner->FindCommand(runner->CommandId()))
            : nullptr;
    // Folds "no runner", "another command" and "a choice with a page" into one null, which the
    // code below reads as no object choice being open.
    if (!choice || !choice->IsObjectChoice) choice = nullptr;
    // An id of 0 means that no choice is being followed. This comes before the opening of a new
    // one, so two choices in a row are each closed and printed.
    if (m_objectChoiceId != 0 && (!choice || choice->Id != m_objectChoiceId)) {
        // The runner went on with the branch of the tapped object.
        if (!m_objectChoicePick.empty()) std::printf("Chose: %s\n", m_objectChoicePick.c_str());
        std::fflush(stdout);
        m_objectChoiceId = 0;
        m_objectChoicePick.clear();
        if (m_auto && runner) {
            runner->ResumeAuto();
            runner->StartAutoDebug();
            m_tapStoppedAuto = false;
        }
    }
    if (!choice) return;
    // The options are printed and the clock is started once per choice; in later frames the id
    // matches and this is passed over.
    if (m_objectChoiceId != choice->Id) {
        m_objectChoiceId = choice->Id;
        m_objectChoiceSeconds = 0;
        m_objectChoicePick.clear();
        std::string options;
        for (const game::ChoiceItemCommand* item : choice->Items)
            if (item) options += (options.empty() ? "" : " | ") + platform::Text::Printable(item->Text);
        std::printf("Choice of objects: %s\n", options.c_str());
        std::fflush(stdout);
    }
    if (!m_auto || m_objectChoiceSeconds < 0) return;
    m_objectChoiceSeconds += platform::loop::Time::DeltaTime();
    if (m_objectChoiceSeconds < AutoChoiceSeconds) return;
    m_objectChoiceSeconds = -1;  // once per choice
    for (const game::ChoiceItemCommand* item : choice->Items) {
        if (!item) continue;
        // The item's text is the id of its canvas object. Items are tried in the script's order,
        // and the first one found on screen is tapped.
        const std::optional<glm::vec2> at = FindObjectOnScreen(item->Text);
        if (!at) continue;
        m_objectChoicePick = platform::Text::Printable(item->Text);
        // Lets Update ignore this click for the next frames; otherwise it would count as a
        // player's tap, stop auto mode and move the story on.
        m_ownClickFrames = 4;
        // Press and release go into separate frames, so that the game sees the button held for a
        // frame, as with a real tap.
        Input::QueueFrame({InputEvent::Down(0, *at)});
        Input::QueueFrame({InputEvent::Up(0, *at)});
        return;
    }
    // The clock is already negative, so the search is not repeated for this choice.
    platform::log::Log::Warning("Auto mode: no object of the choice at command {} is on screen", choice->Id);
}

namespace {

// The dial's entries in order: "4,2" gives "4" and "2".
std::vector<std::string> CodeEntries(const std::string& code) {
    std::vector<std::string> entries;
    std::size_t from = 0;
    // The "<=" keeps an empty last entry: "4," gives "4" and "". For "4,2" the start moves from 0
    // to 2 and then to 4, past the size of 3, which ends the loop; an empty code gives one empty
    // entry.
    while (from <= code.size()) {
        const std::size_t comma = std::min(code.find(',', from), code.size());
        entries.push_back(code.substr(from, comma - from));
        from = comma + 1;
    }
    return entries;
}

}  // namespace

// Enters a cipher code one click at a time over many frames: wheels first, then a pause for the
// screenshot, then OK. The page's wheels are read again before each click, so the progress lives
// on the page and not in a counter here.
void PlayChapter::PlayCryptograph() {
    using platform::drive::InputDriver;
    const game::GameUIManager* ui = game::GameUIManager::Instance();
    // The loop below has no break, so of several open pages the last in the windows' order is
    // taken.
    game::CryptographPageWindow* page = nullptr;
    if (ui)
        for (const auto& [order, window] : ui->Windows())
            if (auto* open = dynamic_cast<game::CryptographPageWindow*>(window.Get());
                open && open->GetGameObject().ActiveInHierarchy())
                page = open;
    if (!page) {
        m_shownCryptograph = {};
        return;
    }
    // A page seen for the first time starts with clean clocks and no clicks, so nothing is carried
    // over from an earlier puzzle.
    if (page != m_shownCryptograph.Get()) {
        m_shownCryptograph = platform::Ref<game::TRUIBase>(page);
        m_cryptographSeconds = 0;
        m_cryptographClickSeconds = 0;
        m_cryptographClicks = 0;
        m_dialSet = false;
    }
    // Nothing to do until the page waits for an answer.
    if (!m_auto || m_cryptographSeconds < 0 || !page->CryptoData() ||
        page->Result().Result != game::CryptographResultType::NONE)
        return;
    const float dt = platform::loop::Time::DeltaTime();
    m_cryptographSeconds += dt;
    m_cryptographClickSeconds += dt;
    // Three waits at once: the page must have been seen for a while, the last click's queued input
    // must have been played, and a pause must lie between clicks. Without the second a wheel could
    // be read before it has turned.
    if (m_cryptographSeconds < AutoChoiceSeconds || InputDriver::QueuedFrames() > 0 ||
        m_cryptographClickSeconds < AutoClickSeconds)
        return;
    m_cryptographClickSeconds = 0;
    const game::CryptographData& puzzle = *page->CryptoData();
    const std::string& code = puzzle.DiallockCode;
    const std::vector<std::string> entries = CodeEntries(code);
    // At least 1, so that a puzzle without listed values still has a click limit above zero. With
    // 10 values and 3 entries the limit for the whole dial is 30 clicks.
    const std::size_t values = std::max<std::size_t>(puzzle.DiallockData.size(), 1);
    auto click = [this](const platform::scene::GameObject* button, const std::string& what) {
        if (!button) {
            platform::log::Log::Warning("Auto mode: the cipher page has no {}", what);
            return false;
        }
        if (const platform::Status tapped = InputDriver::TapObject(*button); !tapped) {
            platform::log::Log::Warning("Auto mode: the cipher page's {} cannot be clicked: {}", what,
                                        tapped.Message());
            return false;
        }
        // Set only after a successful tap, for Update's test that keeps the program's own clicks
        // from moving the story on.
        m_ownClickFrames = 4;
        return true;
    };
    // A player turns each wheel up until it shows its entry: one click at a time.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const game::CryptoDiallockItem* wheel = page->Wheel(static_cast<int>(i));
        // A wheel that shows its entry is passed over, so the clicks go to the first wrong wheel
        // and reach the next one only when it is right.
        if (wheel && wheel->GetValue() == entries[i]) continue;
        // Each value shows once in a turn of the wheel.
        if (!wheel || static_cast<std::size_t>(m_cryptographClicks) >= values * entries.size()) {
            platform::log::Log::Warning("Auto mode: the cipher page's wheel {} does not show \"{}\"", i + 1,
                                        entries[i]);
            break;
        }
        if (!click(game::FindDescendant(wheel->GetTransform(), "BtnDiallockUp"),
                   "wheel " + std::to_string(i + 1) + "'s up button"))
            break;
        ++m_cryptographClicks;
        // One click per call: the next one waits for AutoClickSeconds and for the wheel's new
        // value.
        return;
    }
    if (!m_dialSet) {
        // The dial as it is sent: the page's screenshot is taken now, OK is clicked next.
        m_dialSet = true;
        s_settledCipherPage = true;
        std::printf("Dial turned by %d clicks to %s\n", m_cryptographClicks,
                    platform::Text::Printable(code).c_str());
        std::fflush(stdout);
        return;
    }
    // Should the page ask again after OK, the wheels are checked again.
    m_cryptographSeconds = 0;
    m_dialSet = false;
    if (click(game::FindDescendant(page->GetTransform(), "BtnOk"), "OK button")) {
        std::printf("Code entered: %s\n", platform::Text::Printable(code).c_str());
        std::fflush(stdout);
    }
}

namespace {

const char* QteKind(game::QTEType type) {
    switch (type) {
        case game::QTEType::Timing: return "timing";
        case game::QTEType::Barrage: return "barrage";
        case game::QTEType::Magic: return "magic";
        default: return "none";
    }
}

}  // namespace

void PlayChapter::WatchQte() {
    game::QTEPageWindow* page = m_pages.QtePage();
    // The kind stays set after the page has closed, so m_qteOutcomeShown is what keeps the result
    // from being printed again each frame. A new page is handled further down, after the old one's
    // result.
    if (!m_qteKind.empty() && (!page || page != m_shownQte.Get()) && !m_qteOutcomeShown) {
        // The runner closes the page as soon as it finished: its outcome is the server log's.
        std::printf("QTE %s: %s\n", m_qteKind.c_str(),
                    game::ServerLogContext::QteIsCleared == "1" ? "cleared" : "missed");
        std::fflush(stdout);
        m_qteOutcomeShown = true;
        // Auto mode is resumed only if this function stopped it, so a player's own stop is left
        // alone.
        if (m_qteStoppedAuto)
            if (game::CommandThreadV1* runner = m_runner.Get()) {
                runner->ResumeAuto();
                runner->StartAutoDebug();
            }
        m_qteStoppedAuto = false;
    }
    if (!page) {
        m_shownQte = {};
        return;
    }
    if (page != m_shownQte.Get()) {
        m_shownQte = platform::Ref<game::QTEPageWindow>(page);
        m_qteKind = QteKind(page->Type());
        m_qteSeconds = 0;
        m_qteOutcomeShown = false;
        m_qteInputReady = false;
        // When the QTEs are to be played by input, the runner's auto mode is off while the page is
        // open, and m_qteStoppedAuto remembers to turn it on again.
        if (s_qtesByInput && m_auto)
            if (game::CommandThreadV1* runner = m_runner.Get()) {
                runner->StopAuto();
                m_qteStoppedAuto = true;
            }
        std::printf("QTE: %s\n", m_qteKind.c_str());
        std::fflush(stdout);
    }
    // The clock turns to -1 at the end of this function, so this block first runs in the following
    // frame, which leaves room for the screenshot before input is announced.
    if (m_qteSeconds < 0 && !m_qteInputReady) {
        // Input goes in after the screenshot, once the page takes it: the barrage's after its
        // countdown.
        const auto* barrage = dynamic_cast<const game::QTEBarrageItem*>(page->QteItem());
        if (!barrage || barrage->State() == game::QTESyncState::Play) {
            m_qteInputReady = true;
            s_qteReadyForInput = m_qteKind;
        }
    }
    // A QTE that shows its result before it has settled is not reported, because its picture would
    // no longer be that of the open task.
    if (m_qteSeconds < 0 || page->IsResultShown()) return;
    // The magic QTE's stage and points show after its opening, and its trace begins at once:
    // its page settles as soon as they have been drawn.
    const auto* magic = dynamic_cast<const game::QTEMagicItem*>(page->QteItem());
    if (magic && magic->PointColliders().empty()) return;
    m_qteSeconds += platform::loop::Time::DeltaTime();
    if (m_qteSeconds >= (magic ? MagicSettleSeconds : QteSettleSeconds)) {
        m_qteSeconds = -1;  // once per page
        s_settledQtePage = m_qteKind;
    }
}

// Returns true as long as the page is open, also without auto mode. Update relies on this: the
// runner has already stopped by then, and a false would make it call Finish while the player is
// still answering.
bool PlayChapter::PlayChapterQuestionnaire() {
    game::GameUIManager* ui = game::GameUIManager::Instance();
    game::FirstQuestionnairePageWindow* page = ui ? ui->FirstQuestionnairePageUI() : nullptr;
    if (!page || !page->GetGameObject().ActiveInHierarchy()) return false;
    if (!m_questionnaireShown) {
        m_questionnaireShown = true;
        m_questionnaireSeconds = 0;
        std::printf("The chapter's questionnaire\n");
        std::fflush(stdout);
    }
    if (!m_auto) return true;
    m_questionnaireSeconds += platform::loop::Time::DeltaTime();
    if (m_questionnaireSeconds < LoginAuto::StepSeconds) return true;
    // The clock starts again after each step, so with StepSeconds at 0.5 the page gets at most two
    // steps a second.
    m_questionnaireSeconds = 0;
    LoginAuto::AnswerQuestionnaire(page->GetTransform());
    return true;
}

void PlayChapter::WatchWaiting() {
    const auto* modal = game::ModalFacade::FindOpenModal<game::ModalWaitingScenario>();
    const bool shown = modal && modal->GetGameObject().ActiveInHierarchy();
    // Prints only on a change, and starts the settling clock with it, so each showing of the modal
    // can be reported once.
    if (shown != m_waitingShown) {
        m_waitingShown = shown;
        m_waitingSeconds = 0;
        const game::CommandThreadV1* runner = m_runner.Get();
        // In the two branches after this one the modal is known to exist, because shown is true
        // only with a modal.
        if (!shown)
            std::printf("The wait for the partner is over\n");
        else if (runner && runner->IsRunning())
            std::printf("Waiting for the partner%s at command %d\n",
                        modal->IsTimerEnabled() ? "'s decision" : "", runner->CommandId());
        else
            std::printf("Waiting for the partner%s\n", modal->IsTimerEnabled() ? "'s decision" : "");
        std::fflush(stdout);
    }
    if (!shown || m_waitingSeconds < 0) return;
    m_waitingSeconds += platform::loop::Time::DeltaTime();
    if (m_waitingSeconds >= WaitingSettleSeconds) {
        m_waitingSeconds = -1;  // once per showing
        s_settledWaiting = true;
    }
}

void PlayChapter::ConfirmMessage() {
    game::GameUIManager* ui = game::GameUIManager::Instance();
    // The last entry of the stack is the one on top. A message lying under another modal is
    // therefore left alone until it is uppermost.
    const game::UIStackEntry* top =
        ui && !ui->Modals().Empty() ? &ui->Modals().Entries().rbegin()->second : nullptr;
    auto* modal = top && top->ui ? dynamic_cast<game::ModalMessage*>(top->ui.Get()) : nullptr;
    if (!m_auto || !modal || modal->Result() != game::MessageResult::None) {
        // Also reached when the popup has its answer, so the next one waits its full time from 0.
        m_messageSeconds = 0;
        return;
    }
    // In auto mode a popup is confirmed as a player would, after the same wait as a choice.
    m_messageSeconds += platform::loop::Time::DeltaTime();
    if (m_messageSeconds < AutoChoiceSeconds) return;
    m_messageSeconds = 0;
    modal->OnClickOk();
}

void PlayChapter::LateUpdate() {
    // After the frame's routines: a line the runner reached this frame is printed before the
    // next frame's Update can move past it.
    if (!m_finished) ShowMessage();
}

void PlayChapter::OnDestroy() {
    // The host may already be that of the next chapter's player, which can exist before this
    // object is destroyed; clearing it then would take the new player's pages away.
    if (game::StoryPageHost::Current() == &m_pages) game::StoryPageHost::SetCurrent(nullptr);
}

std::string PlayChapter::FlagsJson(const game::UserSaveData* save) {
    // Both keys are there from the start, so without a save the line reads
    // {"chapter_flags":{},"end_flags":{}} and a reader need not test for them.
    nlohmann::json line = {{"chapter_flags", nlohmann::json::object()}, {"end_flags", nlohmann::json::object()}};
    // The runner's notes of the branches it took (by command id), which the chapter's end clears
    // and which differ by design where each device plays its own character's branch.
    const auto isPathNote = [](std::string_view name) {
        return name.starts_with("SYS_CHOICE_SELECTED_ID") || name.starts_with("SYS_CONDITION_SUCCESS_ID");
    };
    if (save) {
        for (const auto& [name, value] : save->ChapterFlags.NumericFlags)
            if (!isPathNote(name)) line["chapter_flags"][name] = value;
        for (const auto& [name, value] : save->EndFlags.NumericFlags) line["end_flags"][name] = value;
    }
    // A name that is not UTF-8 text is shown with replacements rather than ending the program.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PlayChapter::EndWithFlags() {
    // Several ends can lead here, and a quit request still lets frames run, so this flag keeps the
    // output to one line.
    if (m_flagsPrinted) return;
    m_flagsPrinted = true;
    game::GameManager* game = game::GameManager::Instance();
    std::printf("%s\n", FlagsJson(game ? game->LoadedSaveData.get() : nullptr).c_str());
    std::fflush(stdout);
    s_exitCode = 0;
    if (m_engine) m_engine->RequestQuit();
}

void PlayChapter::Finish() {
    m_finished = true;
    game::CommandThreadV1* runner = m_runner.Get();
    game::GameManager* game = game::GameManager::Instance();
    // Asked before anything about the runner: in this case the runner is gone, and the last branch
    // would report a stop with exit code 1.
    if (game && game->ChapterEnds() > m_chapterEndsBefore) {
        // The game reported the chapter's end and shows what follows; the runner is gone.
        std::printf("Chapter ended: END\n");
        s_exitCode = 0;
        // Quitting on the chapter-clear screen, the next start plays the chapter again.
        if (m_attached && game->LoadedSaveData) game->ReachChapterEnd();
        // Decides how the following frames are spent: on the ending rank after an episode's last
        // chapter, otherwise on the clear screen's panels.
        m_episodeEnds = game->IsEndEpisode();
        if (m_episodeEnds) std::printf("Episode ended\n");
        std::fflush(stdout);
        // No quit here: the frames that follow go to FollowChapterEnd, which also prints the flags
        // once the screen has settled.
        m_followingEnd = true;
        m_panelSeconds = 0;
        return;
    }
    if (runner && runner->IsEnd()) {
        std::printf("Chapter ended: END\n");
        s_exitCode = 0;
        // Printed before ReachChapterEnd below, so the flags are those the runner left in the
        // save.
        if (s_printFlags) {
            std::fflush(stdout);
            EndWithFlags();
        }
        // A chapter the game started from a save: the save records its end, so that the next
        // start plays it again rather than resuming at its last line.
        if (m_attached && game && game->LoadedSaveData && game->activeThread.Get() == runner)
            game->ReachChapterEnd();
    } else if (runner && IsAtGameOver(*runner)) {
        std::printf("Game over\n");
        s_exitCode = 0;
        std::fflush(stdout);
        // The game-over page is up. On the game's own road it may start the chapter again, whose
        // runner gets a player of its own; a chapter played on its own ends here.
        m_followingGameOver = m_attached;
        if (!m_attached && m_auto && m_engine) m_engine->RequestQuit();
        return;
    } else if (runner && runner->StoppedAtCommand() > 0) {
        std::printf("Chapter stopped at command %d, a step this build does not play: %s\n",
                    runner->StoppedAtCommand(), game::ToString(runner->STATUS()));
        // An exit code of 1 lets a calling script tell a chapter that broke off from one that
        // ended or reached a game over, which give 0.
        s_exitCode = 1;
    } else {
        std::printf("Chapter stopped: %s\n",
                    runner ? game::ToString(runner->STATUS()) : "the runner is gone");
        s_exitCode = 1;
    }
    std::fflush(stdout);
    // Without auto mode the window stays open on the last screen until the player presses Back.
    if (m_auto && m_engine) m_engine->RequestQuit();
}

bool PlayChapter::IsAtGameOver(const game::CommandThreadV1& runner) {
    // A game over ends the run just after its command.
    const game::ScenarioCommand* last = runner.FindCommand(runner.CommandId() - 1);
    // With the runner at command 42, command 41 must be the game over. The status alone does not
    // tell which command ended the run.
    return runner.STATUS() == game::COMMAND_STATUS::TERMINATED && last &&
           dynamic_cast<const game::GameOverCommand*>(last);
}

void PlayChapter::FollowGameOver() {
    game::GameManager* game = game::GameManager::Instance();
    // A thread other than the one followed is the sign that the chapter was started again; the old
    // runner may still be the active one while the page is up.
    if (game && game->activeThread && game->activeThread.Get() != m_runner.Get()) {
        // The chapter starts again: its runner gets a player of its own.
        platform::scene::Destroy(GetGameObject());
        m_followingGameOver = false;
        return;
    }
    PlayGameOverPage();
    ConfirmMessage();
}

// ---- The game-over page

void PlayChapter::PlayGameOverPage() {
    game::GameUIManager* ui = game::GameUIManager::Instance();
    game::GameOverPageWindow* page = nullptr;
    if (ui)
        for (const auto& [order, window] : ui->Windows())
            if (auto* open = dynamic_cast<game::GameOverPageWindow*>(window.Get());
                open && open->GetGameObject().ActiveInHierarchy())
                page = open;
    // The prices come with the entry, so nothing is printed or pressed before the page is in this
    // state and has it.
    if (!page || page->State() != game::GameOverState::Ope || !page->Entry()) return;
    const game::GameOverEntryResponse& entry = *page->Entry();
    game::UserDataManager* users = game::UserDataManager::Instance();
    const int rubies = users ? users->UserStatus().Ruby : 0;
    const int tickets = users ? users->UserStatus().Ticket : 0;
    // An asset group that is neither rubies nor tickets counts as 0 held, so a price above 0 in it
    // cannot be met.
    auto held = [&](std::int32_t group) {
        return group == game::GameOverPageWindow::AssetGroupRuby     ? rubies
               : group == game::GameOverPageWindow::AssetGroupTicket ? tickets
                                                                     : 0;
    };
    auto price = [](std::int32_t group, std::int32_t amount) {
        const char* unit = group == game::GameOverPageWindow::AssetGroupRuby     ? "rubies"
                           : group == game::GameOverPageWindow::AssetGroupTicket ? "tickets"
                                                                                 : "of nothing";
        return std::to_string(amount) + " " + unit;
    };
    if (!m_gameOverPricesShown) {
        m_gameOverPricesShown = true;
        m_gameOverSeconds = 0;
        std::printf("Game over: continue for %s, skip for %s; you hold %d rubies and %d tickets\n",
                    price(entry.ContinueAssetGroupId, entry.ContinueAssetNum).c_str(),
                    price(entry.SkipAssetGroupId, entry.SkipAssetNum).c_str(), rubies, tickets);
        std::fflush(stdout);
    }
    if (!m_auto || m_gameOverSeconds < 0) return;
    m_gameOverSeconds += platform::loop::Time::DeltaTime();
    if (m_gameOverSeconds < AutoChoiceSeconds) return;
    m_gameOverSeconds = -1;  // once per page
    // With 3 tickets held and a price of 2 tickets the road continues; with 1 ticket it skips.
    const bool canContinue = held(entry.ContinueAssetGroupId) >= entry.ContinueAssetNum;
    platform::scene::GameObject* object =
        game::FindDescendant(page->GetTransform(), canContinue ? "ContinueButton" : "SkipButton");
    // The named object need not carry the button itself, so its children are searched as well.
    auto* button = object ? object->GetComponentInChildren<platform::ui::Button>(true) : nullptr;
    std::printf("Game over: %s\n", canContinue ? "continue" : "skip");
    std::fflush(stdout);
    if (button) button->Press();
}

void PlayChapter::FollowEpisodeEnd() {
    ConfirmMessage();
    game::GameUIManager* ui = game::GameUIManager::Instance();
    const game::EndingRankPageWindow* rank = ui ? ui->EndingRankUI() : nullptr;
    const bool shown = rank && rank->GetGameObject().ActiveInHierarchy();
    // One clock for two waits: first for the rank to appear, then, set back to 0 when it does, for
    // how long it has been seen.
    m_panelSeconds += platform::loop::Time::DeltaTime();
    if (!shown) {
        // Only auto mode gives up waiting. Once the rank has been shown, its going away is no
        // reason for a warning either.
        if (m_rankShown || !m_auto || m_panelSeconds < EndingRankWaitSeconds) return;
        platform::log::Log::Warning("Auto mode: the ending rank did not show within {} seconds",
                                    EndingRankWaitSeconds);
        if (m_engine) m_engine->RequestQuit();
        m_followingEnd = false;
        return;
    }
    if (!m_rankShown) {
        m_rankShown = true;
        m_panelSeconds = 0;
        std::printf("Ending rank shown\n");
        std::fflush(stdout);
    }
    if (!m_panelSettled && m_panelSeconds >= PanelSettleSeconds) {
        m_panelSettled = true;
        s_settledPanel = "EndingRank";
        if (s_printFlags) {
            // This already requests the quit, so with the flags wanted the program ends at
            // settling and does not wait for AutoChoiceSeconds.
            EndWithFlags();
            return;
        }
    }
    // Auto mode quits on the ending rank once it was seen.
    if (m_auto && m_panelSeconds >= AutoChoiceSeconds && m_engine) {
        m_engine->RequestQuit();
        m_followingEnd = false;
    }
}

void PlayChapter::FollowChapterEnd() {
    if (m_episodeEnds) {
        FollowEpisodeEnd();
        return;
    }
    game::GameManager* game = game::GameManager::Instance();
    if (game && game->activeThread) {
        // The next chapter plays: its runner gets a player of its own.
        platform::scene::Destroy(GetGameObject());
        m_followingEnd = false;
        return;
    }
    ConfirmMessage();
    game::GameUIManager* ui = game::GameUIManager::Instance();
    // ClearScreen gives an interface that is not itself a component, so the cast crosses over to
    // reach the game object behind it.
    auto* screen = ui ? dynamic_cast<platform::scene::Component*>(ui->ClearScreen()) : nullptr;
    platform::ui::Button* panel = nullptr;
    if (screen && screen->GetGameObject().ActiveInHierarchy())
        for (platform::ui::Button* button :
             screen->GetGameObject().GetComponentsInChildren<platform::ui::Button>())
            if (IsPanelButton(*button)) panel = button;
    // Another button means another panel, so the clock and the settled mark start afresh and each
    // panel gets its own report and its full wait.
    if (panel != m_shownPanel.Get()) {
        m_shownPanel = platform::Ref<platform::ui::Button>(panel);
        m_panelSeconds = 0;
        m_panelSettled = false;
        if (panel) {
            const platform::scene::Transform* parent = panel->GetTransform().Parent();
            // The panel is named after the button's parent, which tells the panels apart better
            // than the button's own name; a button without a parent gives its own.
            m_panelName = parent ? parent->GetGameObject().Name() : panel->GetGameObject().Name();
            std::printf("Clear screen: %s\n", platform::Text::Printable(m_panelName).c_str());
            std::fflush(stdout);
        }
    }
    if (!panel) return;
    m_panelSeconds += platform::loop::Time::DeltaTime();
    if (!m_panelSettled && m_panelSeconds >= PanelSettleSeconds) {
        m_panelSettled = true;
        s_settledPanel = m_panelName;
        if (s_printFlags) {
            EndWithFlags();
            return;
        }
    }
    if (!m_auto || m_panelSeconds < AutoChoiceSeconds) return;
    // Back to 0 and not to -1, so a button that stays up is pressed again after another
    // AutoChoiceSeconds.
    m_panelSeconds = 0;
    panel->Press();
}

void PlayChapter::Update() {
    using platform::loop::Input;
    // Tested before everything else, so Back also quits on the clear screen, on the game-over page
    // and after a chapter that has stopped.
    if (Input::GetKeyDown(platform::loop::Key::Back)) {
        if (m_engine) m_engine->RequestQuit();
        return;
    }
    game::CommandThreadV1* runner = m_runner.Get();
    // Called before the early returns and without a runner being needed, so a wait for the partner
    // after the chapter's end is reported too.
    WatchWaiting();
    if (m_followingEnd) {
        FollowChapterEnd();
        return;
    }
    if (m_followingGameOver) {
        FollowGameOver();
        return;
    }
    if (m_finished) return;
    // The reference is empty once the game has destroyed the runner; Finish then works out from
    // the count of chapter ends whether that was a normal end.
    if (!runner) {
        Finish();
        return;
    }
    if (m_attached) {
        // The game's opening fade starts the runner.
        const auto status = runner->STATUS();
        if (status == game::COMMAND_STATUS::INITIALIZING || status == game::COMMAND_STATUS::READY_TO_PLAY)
            return;
        // Done once, after the opening states have passed; repeating it each frame would undo a
        // player's tap that stopped auto mode.
        if (m_auto && !m_autoStarted) {
            m_autoStarted = true;
            runner->ResumeAuto();
            runner->StartAutoDebug();
        }
    } else if (runner->IsReadyToPlay()) {
        // A runner made by StartChapter is only prepared there, and this is where it starts, as
        // soon as it is ready.
        runner->Run();
    }
    // The auto mode's own input (a click on an object, on a wheel or OK, a QTE's touches, all
    // queued frames) is not a tap that moves the story on: nor is the release the tap detector
    // may report a few frames after it.
    if (Input::HasQueuedFrames()) m_ownClickFrames = std::max(m_ownClickFrames, 4);
    // Read before the count goes down, so a count of 4 covers this frame and the next three, and
    // it stays at 4 while input is still queued.
    const bool ownClick = m_ownClickFrames > 0;
    if (m_ownClickFrames > 0) --m_ownClickFrames;
    // These five run before the test for a stopped runner, so a choice or QTE that finishes
    // together with the chapter is still printed ahead of the end.
    PlayChoice();
    PlayObjectChoice();
    PlayCryptograph();
    WatchQte();
    ConfirmMessage();
    if (!runner->IsRunning()) {
        if (PlayChapterQuestionnaire()) return;
        Finish();
        return;
    }
    // A click counts through the game screen's tap detector, so a drag over the log does not.
    game::GameUIManager* ui = game::GameUIManager::Instance();
    // Without the game screen's detector the plain mouse press is used, so the chapter can still
    // be moved on.
    const bool clicked = ui && ui->TapEvent ? ui->TapEvent->Tapped() : Input::GetMouseButtonDown(0);
    const bool tapped = clicked || Input::GetKeyDown(platform::loop::Key::Return) ||
                        Input::InputString().find(' ') != std::string::npos;
    // While a choice is open, taps belong to its buttons.
    if (tapped && !ownClick && !m_pages.ChoicePage()) {
        // Auto mode stops before the step, so the tap moves the story by one and the player reads
        // on at their own pace.
        runner->StopAuto();
        runner->Next();
        // Keeps the block below from switching auto mode on again in the next frame. It is cleared
        // when a choice has been made, so auto mode returns with the branch.
        m_tapStoppedAuto = m_auto;
        return;
    }
    // A choice stops the runner's auto mode, also one that goes on without its page (its lives
    // were used up): auto mode goes on at the next line.
    if (m_auto && !m_tapStoppedAuto && runner->STATUS() == game::COMMAND_STATUS::WAITING &&
        runner->AutoPlayMode() == game::AutoMode::AUTO_DISABLED && !m_pages.ChoicePage()) {
        runner->ResumeAuto();
        runner->StartAutoDebug();
    }
}

}  // namespace desktop
