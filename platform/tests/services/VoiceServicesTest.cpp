// The voice engine and the permissions of the Services registry on a desktop: the engine joins
// nothing but reports a join one main-thread drain later (none for a join that was left, replaced
// or whose engine was destroyed first), refuses calls without an engine or a token, and never
// logs the token; the permissions are granted without asking anyone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/StaticRegistry.h"
#include "platform/services/DesktopPermissions.h"
#include "platform/services/DesktopVoiceEngine.h"
#include "platform/services/FakePermissions.h"
#include "platform/services/FakeVoiceEngine.h"
#include "platform/services/Services.h"
#include "platform/testing/LogCapture.h"

namespace {

using namespace platform;
using namespace platform::services;

// "<channel>/<uid>" for each join success reported.
std::vector<std::string>& Reports(DesktopVoiceEngine& engine, std::vector<std::string>& into) {
    // The handler refers to the caller's vector, so no report may arrive after that vector is
    // gone. The uid is appended as decimal text, giving "room_00042/4321".
    VoiceEngineEvents events;
    events.JoinSuccess = [&into](const std::string& channel, std::uint32_t uid, int) {
        into.push_back(channel + "/" + std::to_string(uid));
    };
    engine.SetEventHandlers(std::move(events));
    return into;
}

TEST(VoiceServices, TheDesktopEngineReportsAJoinOneDrainLaterUnlessItWasLeftFirst) {
    platform::testing::LogCapture capture;
    MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance();
    // The dispatcher is shared by the whole process; draining it first runs whatever earlier tests
    // left queued, so the drains below deal with this test's joins only.
    dispatcher.Drain();
    const Secret token("tok-3f9a-secret");

    // The steps are plain function pointers, so their lambdas cannot capture anything and get the
    // engine as a parameter.
    const struct {
        const char* name;
        void (*between)(DesktopVoiceEngine&);  // after the join, before the drain
        std::vector<std::string> reports;
    } cases[] = {
        {"a join is reported", [](DesktopVoiceEngine&) {}, {"room_00042/4321"}},
        {"a join left before the drain", [](DesktopVoiceEngine& e) { e.LeaveChannel(); }, {}},
        {"the engine destroyed before the drain", [](DesktopVoiceEngine& e) { e.DestroyEngine(); }, {}},
        {"a second join replaces the first",
         [](DesktopVoiceEngine& e) { e.JoinChannel(Secret("t2"), "room_00043", "", 7); },
         {"room_00043/7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopVoiceEngine engine;
        std::vector<std::string> reports;
        Reports(engine, reports);
        // The refused calls come before the valid join on purpose: had one of them queued a
        // report, it would show up in the comparison after the drain.
        EXPECT_EQ(engine.JoinChannel(token, "room_00042", "", 4321), DesktopVoiceEngine::NotInitialized)
            << "no engine yet";
        ASSERT_TRUE(engine.CreateEngine("app-1"));
        ASSERT_TRUE(engine.CreateEngine("app-2")) << "the same engine again";
        EXPECT_EQ(engine.JoinChannel(Secret(), "room_00042", "", 4321), DesktopVoiceEngine::InvalidArgument)
            << "no join without a token";
        ASSERT_EQ(engine.JoinChannel(token, "room_00042", "", 4321), 0);
        // The report must wait for the drain; this is what gives the step below its chance to
        // leave, destroy or replace the join.
        EXPECT_TRUE(reports.empty()) << "not at once";
        c.between(engine);
        dispatcher.Drain();
        EXPECT_EQ(reports, c.reports);
        // A second drain finds nothing more to deliver, so a report is not repeated.
        dispatcher.Drain();
        EXPECT_EQ(reports, c.reports) << "once";
    }
    // The capture has been open since the start of the test, so this covers the messages of all
    // cases, refused joins included.
    for (const auto& m : capture.Messages())
        EXPECT_EQ(m.Text.find(token.Reveal()), std::string::npos) << m.Text;
    EXPECT_TRUE(capture.Contains("Voice engine: joining channel room_00042 as 4321"));
}

TEST(VoiceServices, TheSlotsFallBackToTheDesktopWhichGrantsEveryPermission) {
    // The slots are static, so they are emptied first; otherwise a service left by another test
    // could be found in place of the desktop one.
    StaticRegistry::ResetAll();
    EXPECT_NE(dynamic_cast<DesktopVoiceEngine*>(&Services::Voice()), nullptr);
    ASSERT_NE(dynamic_cast<DesktopPermissions*>(&Services::Permissions()), nullptr);
    EXPECT_TRUE(Services::Permissions().Has(IPermissions::RecordAudio));
    // A grant adds 1 and a refusal 100, so a total of 1 means exactly one answer and that it was a
    // grant; two grants would give 2.
    int answers = 0;
    Services::Permissions().Request(IPermissions::RecordAudio,
                                    [&](bool granted) { answers += granted ? 1 : 100; });
    EXPECT_EQ(answers, 1) << "granted at once";

    FakeVoiceEngine voice;
    FakePermissions permissions;
    Services::SetVoice(&voice);
    Services::SetPermissions(&permissions);
    EXPECT_EQ(&Services::Voice(), &voice);
    // Unlike the desktop form, the fake withholds the permission until a test answers the request.
    EXPECT_FALSE(Services::Permissions().Has(IPermissions::RecordAudio));
    // The request is made without a callback, and answering it must still work and switch the
    // permission on.
    Services::Permissions().Request(IPermissions::RecordAudio, {});
    EXPECT_TRUE(permissions.Answer(true));
    EXPECT_TRUE(Services::Permissions().Has(IPermissions::RecordAudio));
    // Both fakes are locals, so the slots let go of them before the test ends.
    StaticRegistry::ResetAll();
    EXPECT_NE(dynamic_cast<DesktopVoiceEngine*>(&Services::Voice()), nullptr);
}

}  // namespace
