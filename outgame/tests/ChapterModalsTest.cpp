// The chapter modals against the stand-in server in process. The chapter start modal reads
// the chapter of save slot 1 (1 without a save), shows the free restart for chapter 1 and the
// ticket restart after it, and opens the next chapter ("050008") or the current one again
// ("050009", after a question) before the game starts the save the server left; without a
// ticket only the free restart does anything. The chapter list shows the chapters of the
// loaded save's story, a separator under each, and rebuilds them when it comes back on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "base/SceneHelpers.h"
#include "data/MasterDataRecords.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "outgame/ModalChapterList.h"
#include "outgame/ModalChapterStart.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinServer.h"
#include "ui/ModalMessage.h"
#include "ui/SettingItem.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalChapterList;
using game::ModalChapterStart;
using platform::Ref;
using platform::Value;

constexpr std::int32_t kDrama = standin::DemoDramaId;
constexpr std::int32_t kEpisode = 1;  // the stand-in's episode of the demo drama
// Drama() gives this id the prologue type, for which the modal shows the drama's title in place of
// the episode's.
constexpr std::int32_t kPrologue = 2;
// SaveAt opens this slot on the server and reads it back on the device, and the openings expected
// below end in "slot 1" for the same reason.
constexpr std::int32_t kSlot = 1;

// Fixture for the start modal and, through ChapterModalsLayout, for both dialogs on phone screens.
// The usual order in a test is SaveAt and Tickets, then a mark from Openings(), then Open() and
// the taps; afterwards Openings(mark) tells what the server was asked and Starts() what the game
// was told to play.
class ChapterModalsTest : public ui_test::OutGameUITest {
protected:
    // The options reach the base at construction, which lets ChapterModalsLayout pick the screen
    // size per parameter while the plain tests keep the default.
    explicit ChapterModalsTest(platform::testing::TestOptions options = {}) : OutGameUITest(options) {}
    void SetUp() override {
        OutGameUITest::SetUp();
        ServeApiFrom(Server, *m_managers);
        Game().IsSolo = true;
        // The saves the server's answers leave on the device, read as the game shell reads them.
        roads.slotSave = [this](std::int32_t drama, std::int32_t episode) {
            // Loaded afresh at each call, so a start reports the save as the last opening left it
            // and not as it stood during SetUp.
            return Game().LoadSaveData(drama, episode, kSlot);
        };
        roads.Install();
        Step();
        // The sign-in answers through a callback, so frames run until the flag is set. The failure
        // callback does nothing: a refused sign-in shows as this wait running out, and a fatal
        // failure in SetUp keeps the test body from running.
        bool authorised = false;
        game::NetworkManager::Instance()->OauthRequest([&] { authorised = true; }, [] {});
        ASSERT_TRUE(RunUntil([&] { return authorised; }));
    }

    // Builds the record anew at each call, so a modal or test that changes its copy cannot affect
    // the next one. Both episodes belong to story 1 and differ in id, type and title.
    static game::DramaMasterData Drama() {
        game::DramaMasterData drama;
        drama.DramaId = kDrama;
        drama.title = "Sorvane Demo";
        // Deduction decays the string literals to const char*, so both tuples have the same type,
        // which the braces need to form the list the loop runs over.
        for (auto [id, type, title] :
             {std::tuple{kEpisode, 1, "Episode 1"},
              std::tuple{kPrologue, game::EpisodeMasterData::PrologueType, "Prologue"}}) {
            game::EpisodeMasterData episode;
            episode.EpisodeId = id;
            episode.DramaId = kDrama;
            episode.StoryId = 1;
            episode.EpisodeTypeId = type;
            episode.title = title;
            drama.EpisodeList.push_back(episode);
        }
        return drama;
    }
    static game::EpisodeMasterData Episode(std::int32_t id) {
        // The range is a data member of the temporary record, and binding to it keeps the whole
        // record alive until the loop ends. Reaching the list through a function that returns a
        // reference would not give that guarantee in general.
        for (const game::EpisodeMasterData& e : Drama().EpisodeList)
            if (e.EpisodeId == id) return e;
        // An unknown id gives a default record, not a failure, so callers pass kEpisode or
        // kPrologue.
        return {};
    }

    // Slot 1 at the chapter and command on both sides, as an earlier opening left it.
    void SaveAt(std::int32_t chapter, std::int32_t command) {
        // Success and failure both end the wait, so a refused opening does not run into the frame
        // limit here; the checks on the loaded save further down catch it instead.
        bool answered = false;
        game::ApiManager::Instance()->RequestUserStoryOpen(
            kDrama, kEpisode, chapter, kSlot, [&] { answered = true; }, [&] { answered = true; });
        ASSERT_TRUE(RunUntil([&] { return answered; }));
        // The server's copy is moved to the command as well. A restart that ends at command 1 then
        // shows that the chapter was really reset, because neither side stood at 1 before.
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().Catalogue.Saves[{kDrama, kEpisode, kSlot}].Set("command_id", Value(command));
        });
        // The opening has to have left a save for the asked chapter on the device. Its command is
        // then changed and written back, so that later loads from the slot see it too.
        auto save = Game().LoadSaveData(kDrama, kEpisode, kSlot);
        ASSERT_NE(save, nullptr);
        ASSERT_EQ(save->ChapterId, chapter);
        save->CommandId = command;
        ASSERT_TRUE(Game().WriteData(*save));
    }
    // The user's tickets, on the device and in the server's answers.
    void Tickets(std::int32_t count) {
        // Server and device get the same count, so the outcome of a case does not depend on which
        // of the two is consulted.
        Server.WithHandlers(
            [&](standin::StandinHandlers& h) { h.State().UserStatus.Set("ticket", Value(count)); });
        m_managers->GetComponent<game::UserDataManager>()->UserStatus().Ticket = count;
    }

    // Returns a Ref, which tests false once the modal is destroyed; the tests use that to see it
    // close. The check is an EXPECT because the ASSERT macros need a function returning void, so
    // callers assert on the result themselves.
    Ref<ModalChapterStart> Open(std::int32_t episode) {
        Ref<ModalChapterStart> modal(ModalChapterStart::Show(Drama(), Episode(episode)));
        EXPECT_TRUE(modal);
        Frames(3);
        return modal;
    }
    // A button under a hidden parent counts as hidden, and so does a missing one: false does not
    // tell the two apart.
    static bool Shown(ModalChapterStart& modal, const std::string& name) {
        platform::scene::Transform* t = game::SceneHelpers::Child(&modal.GetTransform(), name, true);
        return t && t->GetGameObject().ActiveInHierarchy();
    }
    static std::string Text(const Ref<platform::ui::Text>& text) { return text ? text->Content() : "<none>"; }
    // The openings the server received, oldest first, from the mark on: "<id> drama <n> episode
    // <n> chapter <n> slot <n>".
    std::vector<std::string> Openings(std::size_t mark = 0) const {
        std::vector<std::string> out;
        for (const Value& call : standin::RecordedCalls(Server)) {
            const std::string id = call["id"].AsString();
            // The recording also holds calls such as the sign-in, so everything but the two
            // opening requests is passed over.
            if (id != "050008" && id != "050009") continue;
            out.push_back(id + " drama " + call["drama_id"].AsString() + " episode " +
                          call["episode_id"].AsString() + " chapter " + call["chapter_id"].AsString() +
                          " slot " + call["save_slot"].AsString());
        }
        // The mark is a count taken earlier: with mark 1 and openings A and B, B is left. Limiting
        // it to the size keeps the iterator inside the vector, since erasing past the end would be
        // undefined.
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(mark, out.size())));
        return out;
    }
    std::vector<std::string> Starts() const {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the very beginning, which makes it a prefix
        // test.
        for (const std::string& c : roads.calls)
            if (c.rfind("StartGame:", 0) == 0) out.push_back(c);
        return out;
    }

    standin::StandinServer Server;
    game::testing::FakeGroupRoads roads;
};

struct StartCase {
    // Also becomes the last part of the test's name, so it has to be unique within the table and
    // made of characters googletest accepts there: letters and digits, no spaces.
    const char* name;
    std::int32_t savedChapter;  // 0: no save
    std::int32_t tickets;
    const char* tap;
    // The restart buttons expected in view. They exclude each other: every row of the table sets
    // exactly one of them.
    bool freeRestart, ticketRestart;
    // The labels follow from the saved chapter: with 3 saved they name chapter 4 to go on to and
    // chapter 3 to restart; without a save they name 2 and 1.
    const char* nextText;
    const char* restartText;
    bool asks;            // the restart question comes
    const char* opening;  // what the server is asked; "" for nothing
    const char* start;    // what the game starts; "" for nothing
};

// WithParamInterface adds GetParam() to the existing fixture, so the table shares its helpers with
// the plain TEST_F tests.
class ChapterStartTable : public ChapterModalsTest, public ::testing::WithParamInterface<StartCase> {};

// Runs one row in four steps: prepare save and tickets, check what the modal shows, tap and answer
// the question if one comes, then compare the server's openings and the game's starts with the
// row.
TEST_P(ChapterStartTable, ShowsTheSlotsChapterAndOpensOnlyWhatTheTicketsAllow) {
    const StartCase& c = GetParam();
    if (c.savedChapter > 0) {
        // An ASSERT inside a helper leaves just the helper. Without this wrapper the test would go
        // on with a save that was never made.
        ASSERT_NO_FATAL_FAILURE(SaveAt(c.savedChapter, 12));
    }
    Tickets(c.tickets);
    // Taken after SaveAt, so the request that prepared the save is not counted among those the tap
    // causes.
    const std::size_t mark = Openings().size();
    Ref<ModalChapterStart> modal = Open(kEpisode);
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->CurrentChapter(), c.savedChapter > 0 ? c.savedChapter : 1);
    EXPECT_EQ(Shown(*modal, "BtnRestartChapter"), c.freeRestart);
    EXPECT_EQ(Shown(*modal, "BtnRestartWithTicket"), c.ticketRestart);
    EXPECT_TRUE(Shown(*modal, "BtnContinue"));
    EXPECT_EQ(Text(modal->m_start_next_chapter), c.nextText);
    EXPECT_EQ(Text(modal->m_restart_chapter), c.restartText);
    EXPECT_EQ(Text(modal->m_title), "Episode 1");

    ASSERT_TRUE(TapObject(c.tap));
    Frames(3);
    if (c.asks) {
        // OpenMessage gives text and title joined by a bar; nothing follows the bar here because
        // the question has no title.
        ASSERT_EQ(OpenMessage(), "Play this chapter again from its start? Your place in it will be lost.|");
        EXPECT_TRUE(Openings(mark).empty()) << "nothing is asked before the answer";
        ASSERT_TRUE(TapObject("ok"));
    } else {
        // Holds for the refused taps too: with chapter 3 and no ticket, the restart button must
        // not even bring up the question.
        EXPECT_FALSE(OpenMessage().has_value());
    }
    // The start column is read only if the opening is not empty, so a row has to fill both or
    // leave both empty.
    const bool opens = *c.opening != '\0';
    // A start is an event to wait for. Where nothing may happen there is none, so 30 frames pass
    // to give an unwanted request time to appear.
    if (opens)
        ASSERT_TRUE(RunUntil([&] { return !Starts().empty(); }, 300));
    else
        Frames(30);
    EXPECT_EQ(Openings(mark), opens ? std::vector<std::string>{c.opening} : std::vector<std::string>{});
    EXPECT_EQ(Starts(), opens ? std::vector<std::string>{c.start} : std::vector<std::string>{});
    EXPECT_FALSE(LoadingOpen());
    Frames(2);
    // The Ref turns false when its modal is destroyed; the two frames before this let the closing
    // finish.
    EXPECT_EQ(static_cast<bool>(modal), !opens) << "the modal closes once the chapter opened, else stays";
}

// Starts name the drama, episode, chapter and command of the save the server left: a restart
// takes the chapter back to its start (the save stood at command 12), the next chapter begins at
// command 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChapterStartTable,
    ::testing::Values(StartCase{"NoSaveContinues", 0, 1, "BtnContinue", true, false, "Go on to chapter 2",
                                "Restart chapter 1", false, "050008 drama 1 episode 1 chapter 2 slot 1",
                                "StartGame:1,1,2,1"},
                      StartCase{"NoSaveRestartsFreeWithoutTickets", 0, 0, "BtnRestartChapter", true, false,
                                "Go on to chapter 2", "Restart chapter 1", true,
                                "050009 drama 1 episode 1 chapter 1 slot 1", "StartGame:1,1,1,1"},
                      StartCase{"NoTicketNoContinue", 3, 0, "BtnContinue", false, true, "Go on to chapter 4",
                                "Restart chapter 3", false, "", ""},
                      StartCase{"NoTicketNoRestartAfterTheFirst", 3, 0, "BtnRestartWithTicket", false, true,
                                "Go on to chapter 4", "Restart chapter 3", false, "", ""},
                      StartCase{"OneTicketRestartsChapter3", 3, 1, "BtnRestartWithTicket", false, true,
                                "Go on to chapter 4", "Restart chapter 3", true,
                                "050009 drama 1 episode 1 chapter 3 slot 1", "StartGame:1,1,3,1"},
                      StartCase{"OneTicketContinuesTo4", 3, 1, "BtnContinue", false, true,
                                "Go on to chapter 4", "Restart chapter 3", false,
                                "050008 drama 1 episode 1 chapter 4 slot 1", "StartGame:1,1,4,1"}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

// A double tap sends one opening; a failed one leaves the modal for another try, which starts.
TEST_F(ChapterModalsTest, OneOpeningAtATimeAndAFailureLeavesTheModalForAnotherTry) {
    Tickets(2);
    // SetUp has talked to the server already; the mark limits the comparison below to what this
    // test sends.
    const std::size_t mark = Openings().size();
    Ref<ModalChapterStart> modal = Open(kEpisode);
    ASSERT_TRUE(modal);
    Log().Clear();
    // Fails the opening with an HTTP error. The second try below succeeds without the script being
    // withdrawn, so the test relies on the reply being used up by the first request.
    standin::ScriptedReply failure;
    failure.HttpStatus = 500;
    Server.Script("/api", failure);
    // Called directly and in one go, so no frame passes in which the answer could arrive. The
    // first call takes the request; the second and the restart have to be dropped while it is out.
    modal->OnStartEpisode();
    modal->OnStartEpisode();
    modal->OnRestartEpisode();
    EXPECT_TRUE(modal->Requesting());
    Frames(2);
    EXPECT_FALSE(OpenMessage().has_value()) << "no question while the opening is out";
    // The modal is tested first because calling Requesting() on a destroyed one would not be
    // valid; if it did close, the assertion below reports it.
    ASSERT_TRUE(RunUntil([&] { return !modal || !modal->Requesting(); }, 300));
    Frames(2);
    EXPECT_EQ(Openings(mark), std::vector<std::string>{"050008 drama 1 episode 1 chapter 2 slot 1"});
    EXPECT_TRUE(Starts().empty());
    EXPECT_FALSE(LoadingOpen());
    ASSERT_TRUE(modal);
    EXPECT_TRUE(modal->GetGameObject().ActiveInHierarchy());

    // The failed opening left no save, so the modal still stands at chapter 1 and the second try
    // again opens chapter 2.
    ASSERT_TRUE(TapObject("BtnContinue"));
    ASSERT_TRUE(RunUntil([&] { return !Starts().empty(); }, 300));
    EXPECT_EQ(Starts(), std::vector<std::string>{"StartGame:1,1,2,1"});
}

// While a chapter plays the modal and its question are the in-game UI's.
TEST_F(ChapterModalsTest, WhileAChapterPlaysTheQuestionIsTheInGameUIs) {
    // The in-game UI and the flag are both in place before the modal opens, so it can choose its
    // owner while it is being shown.
    auto& inGame = CreateObject("GameUI", true).AddComponent<game::GameUIManager>();
    Game().m_isInGame = true;
    Ref<ModalChapterStart> modal = Open(kEpisode);
    ASSERT_TRUE(modal);
    // Compares addresses: the modal has to belong to the very manager created above, not merely to
    // one of that type.
    EXPECT_EQ(modal->PushedBy<game::GameUIManager>(), &inGame);
    modal->OnRestartEpisode();
    Frames(3);
    game::ModalMessage* question = inGame.Modals().Find<game::ModalMessage>(false);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(modal->GetGameObject().ActiveInHierarchy()) << "the question keeps the modal in view";
    EXPECT_EQ(ModalCount(), 0) << "nothing on the out-game UI";
}

TEST_F(ChapterModalsTest, ThePrologueShowsTheDramasTitleAndTheBlockCloses) {
    // Each pass opens the modal, reads its title and closes it by a tap beside the dialog, so the
    // second one starts with no modal left from the first.
    for (auto [episode, title] : {std::pair{kPrologue, "Sorvane Demo"}, std::pair{kEpisode, "Episode 1"}}) {
        SCOPED_TRACE(title);
        Ref<ModalChapterStart> modal = Open(episode);
        ASSERT_TRUE(modal);
        EXPECT_EQ(Text(modal->m_title), title);
        TapScreen({40, 40});  // the block around the dialog
        ASSERT_TRUE(RunUntil([&] { return !modal; }, 60));
    }
    // Looks at the whole list and not just Starts(), so closing the modal may not cause any other
    // recorded call either.
    EXPECT_TRUE(roads.calls.empty());
}

// Without the records nothing is filled in and no button does anything.
TEST_F(ChapterModalsTest, WithoutTheRecordsNothingIsOffered) {
    // With a ticket at hand, the lack of one cannot be the reason why the buttons do nothing.
    Tickets(1);
    // The drama is a proper record while the episode's key holds a string. Open() always passes
    // two records, so this map goes straight to the facade.
    auto data = std::make_shared<game::UIDataMap>();
    (*data)[ModalChapterStart::KeyDrama] = Drama();
    (*data)[ModalChapterStart::KeyEpisode] = std::string("not a record");
    Ref<ModalChapterStart> modal(game::ModalFacade::ShowModal<ModalChapterStart>(
        ModalChapterStart::TemplatePath, std::move(data), nullptr, true));
    ASSERT_TRUE(modal);
    Frames(3);
    EXPECT_EQ(Text(modal->m_start_next_chapter), "");
    for (const char* button : {"BtnContinue", "BtnRestartChapter"}) {
        ASSERT_TRUE(TapObject(button));
        Frames(10);
    }
    EXPECT_FALSE(OpenMessage().has_value());
    EXPECT_TRUE(Openings().empty());
    EXPECT_TRUE(Log().Contains("holds no such record")) << Log().Tail();
}

// Both modals on phone screens: every text of the dialog holds its content inside its rect and
// on the screen, and no two of its texts or buttons overlap, whichever restart button shows.
class ChapterModalsLayout : public ChapterModalsTest,
                            public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    // googletest sets the parameter before it constructs the fixture, so GetParam() can already be
    // used to choose the screen.
    ChapterModalsLayout() : ChapterModalsTest(ui_test::ScreenOptions(GetParam())) {}
    // Checks just the "Dialog" child, which leaves the block around it out of the measurement.
    void ExpectDialogReadable(game::TRUIBase& modal) {
        platform::scene::Transform* dialog = game::SceneHelpers::Child(&modal.GetTransform(), "Dialog");
        ASSERT_NE(dialog, nullptr);
        ui_test::ExpectTemplateReadable(dialog->GetGameObject(), ui_test::ScreenRectOf(GetParam()));
    }
};

TEST_P(ChapterModalsLayout, TheDialogsReadWell) {
    // Without a save the free restart shows, at chapter 3 the one for a ticket. The order matters:
    // SaveAt leaves its save in the slot, so the case without one has to come first.
    for (std::int32_t chapter : {0, 3}) {
        SCOPED_TRACE(chapter);
        if (chapter) {
            ASSERT_NO_FATAL_FAILURE(SaveAt(chapter, 1));
        }
        Ref<ModalChapterStart> start = Open(kEpisode);
        ASSERT_TRUE(start);
        ExpectDialogReadable(*start);
        // Removes this dialog before the next one opens, so the two are never on the screen
        // together.
        start->HideImmediately();
        Frames(2);
    }
    ASSERT_TRUE(LoadManifest(R"(<manifest name="Demo" package="net.sorvane.demo"><engine version="1"/>
  <episodes><episode id="1"><chapters>
    <chapter id="1" name="Arrival"/><chapter id="2" name="The Letter"/><chapter id="3" name="Old Friends"/>
  </chapters></episode></episodes></manifest>)"));
    // The list takes its story from the loaded save. This is the save SaveAt made at chapter 3 in
    // the loop above, and its story is the manifest's episode 1.
    Game().LoadedSaveData = Game().LoadSaveData(kDrama, kEpisode, kSlot);
    Ref<ModalChapterList> list(ModalChapterList::Show());
    ASSERT_TRUE(list);
    Frames(3);
    // Three chapters, each with a row and a separator, make six objects.
    ASSERT_EQ(list->Rows().size(), 6u);
    ExpectDialogReadable(*list);
}

// Both screens have the same width; the heights give 16:9 and the taller 2:1.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, ChapterModalsLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

// The list needs just a manifest and a loaded save, so this fixture sets up neither server nor
// sign-in.
class ChapterListTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        // Episode 2 lists its chapters as 3, 1, 2 and leaves the last one unnamed. Rows sorted by
        // id, or a nameless chapter left out, would therefore show in the test.
        ASSERT_TRUE(LoadManifest(R"(<manifest name="Demo" package="net.sorvane.demo">
  <engine version="1"/>
  <episodes>
    <episode id="1"><chapters><chapter id="1" name="Arrival"/></chapters></episode>
    <episode id="2"><chapters>
      <chapter id="3" name="The Letter"/><chapter id="1" name="Old Friends"/><chapter id="2"/>
    </chapters></episode>
  </episodes>
</manifest>)"));
    }
    void LoadSave(std::int32_t story) {
        // Puts a new save in place of the old one instead of editing it. The story is matched with
        // the episode id of the manifest.
        Game().LoadedSaveData = std::make_shared<game::UserSaveData>();
        Game().LoadedSaveData->StoryId = story;
    }
    // Each made object: "row:<title>" or "line".
    static std::vector<std::string> Made(const ModalChapterList& list) {
        // An object without a SettingItem is given by its own name, which is "LineItem" for the
        // separators. "<gone>" would show that the list still holds an object destroyed in a
        // rebuild.
        std::vector<std::string> out;
        for (const Ref<platform::scene::GameObject>& o : list.Rows()) {
            if (!o) {
                out.emplace_back("<gone>");
                continue;
            }
            auto* row = o->GetComponent<game::SettingItem>();
            out.push_back(row ? "row:" + (row->m_Title ? row->m_Title->Content() : std::string("<none>"))
                              : o->Name());
        }
        return out;
    }
};

TEST_F(ChapterListTest, RowsFollowTheSavesStoryAndAreRebuiltOnResume) {
    LoadSave(2);
    Ref<ModalChapterList> list(ModalChapterList::Show());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->Rows().empty()) << "the rows come one frame after opening";
    Frames(3);
    const std::vector<std::string> second = {"row:The Letter", "LineItem", "row:Old Friends",
                                             "LineItem",       "row:",     "LineItem"};
    EXPECT_EQ(Made(*list), second);
    // Stacked top down under one another, the content as tall as they are.
    float top = 0;
    for (const Ref<platform::scene::GameObject>& o : list->Rows()) {
        const auto* rect = o->GetTransform().AsRect();
        ASSERT_NE(rect, nullptr);
        EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, -top);
        top += rect->SizeDelta().y;
    }
    EXPECT_FLOAT_EQ(list->m_Content->AsRect()->SizeDelta().y, top);
    // If all heights were zero, the position checks above would hold without anything being
    // stacked.
    EXPECT_GT(top, 0);

    // The save moves to the first story while a message covers the list.
    LoadSave(1);
    game::ModalFacade::ShowMessageModal("covering", "", [] {});
    Frames(3);
    ASSERT_TRUE(OpenMessage().has_value());
    EXPECT_EQ(Made(*list), second) << "nothing changes while it is covered";
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return !OpenMessage().has_value(); }, 120));
    // Gives the uncovered list time to rebuild and the old objects time to be destroyed before
    // both are counted.
    Frames(2);
    ASSERT_TRUE(list);
    EXPECT_EQ(Made(*list), (std::vector<std::string>{"row:Arrival", "LineItem"}));
    // Rows() could be right while old objects still hang below the content, so the children are
    // counted as well: two instead of the former six.
    EXPECT_EQ(list->m_Content->ChildCount(), 2) << "the old rows are gone";
}

TEST_F(ChapterListTest, StaysEmptyWithoutASaveOrItsStory) {
    // 0 stands for no save at all, 7 for a save whose story the manifest does not have.
    for (std::int32_t story : {0, 7}) {
        SCOPED_TRACE(story);
        // Cleared in every pass, so the case without a save does not depend on what was loaded
        // before.
        Game().LoadedSaveData.reset();
        if (story) LoadSave(story);
        Ref<ModalChapterList> list(ModalChapterList::Show());
        ASSERT_TRUE(list);
        Frames(3);
        EXPECT_TRUE(list->Rows().empty());
        EXPECT_EQ(list->m_Content->ChildCount(), 0);
        list->HideImmediately();
        Frames(2);
    }
}

}  // namespace
