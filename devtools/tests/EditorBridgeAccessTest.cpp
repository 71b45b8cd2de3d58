// What the authoring tool may reach: plain file names under the developer folder, addresses on
// a loopback or allowed host, the allowed-host list's parsing, and peer text cut and cleaned for
// the log.
#include <gtest/gtest.h>

#include <string>

#include "devtools/AuthoringAccess.h"
#include "platform/storage/Paths.h"
#include "platform/testing/TestEngine.h"

namespace {

using game::AuthoringAccess;

// Holds nothing of its own; the Log() capture that the tests read is inherited from the base.
class EditorBridgeAccess : public platform::testing::TestEngine {};

TEST_F(EditorBridgeAccess, OnlyPlainNamesResolveUnderTheDeveloperFolder) {
    const struct {
        // A std::string and not a char pointer, so the row with an embedded NUL keeps all 3 bytes.
        // A pointer would end at "a" and the NUL would never be tested.
        std::string name;
        bool resolves;
    } cases[] = {
        {"script.txt", true},
        {"ep1/ch2.txt", true},
        {"", false},
        {"../secrets.json", false},
        {"ep1/../../x", false},
        {"/etc/passwd", false},
        {"C:\\x.zip", false},
        {"a\\b.txt", false},
        {"a//b.txt", false},
        {"./a.txt", false},
        {"http://127.0.0.1/a.txt", false},
        {"file:///etc/passwd", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
    };
    const auto folder = platform::storage::Paths::PersistentDataPath() / "authoring";
    EXPECT_EQ(AuthoringAccess::DeveloperFolder(), folder);
    for (const auto& c : cases) {
        const auto path = AuthoringAccess::ResolveFile(c.name);
        // An ASSERT, because the lines below read the message of a refusal or the value of a
        // success, and a mismatch would read the wrong one.
        ASSERT_EQ(path.Ok(), c.resolves) << c.name;
        if (!path) {
            EXPECT_EQ(path.Message().find('\n'), std::string::npos) << "the refusal is one log line";
            continue;
        }
        EXPECT_EQ(*path, folder / c.name);
    }
}

TEST_F(EditorBridgeAccess, AddressesOnLoopbackOrAnAllowedHostPass) {
    ASSERT_TRUE(AuthoringAccess::SetAllowedHosts(" Tool.Example , 10.0.0.2,[fd00::1]"));
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080/packs/", true},
        {"https://localhost/x", true},
        {"HTTP://LOCALHOST:80", true},
        {"http://127.1.2.3/", true},
        {"http://[::1]:9000/a", true},
        {"https://tool.example/base/", true},
        {"http://10.0.0.2:81/", true},
        {"http://[fd00::1]/", true},
        {"https://example.org/", false},
        {"https://tool.example.evil.org/", false},
        {"http://127.0.0.1@evil.org/", false},
        {"http://evil.org#@127.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/x", false},
        {"/tmp/packs/", false},
        {"127.0.0.1/", false},
        {"http://127.0.0.1:80x/", false},
        {"http://127.0.0.1:/", false},
        {"http:// 127.0.0.1/", false},
        {"http://127.0.0.1/a b", false},
        {"http://127.0.0.1\\@evil.org/", false},
        {"http:///x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AuthoringAccess::IsAllowedUrl(c.url), c.allowed) << c.url;
}

TEST_F(EditorBridgeAccess, AHostListWithABadEntryIsRefusedWhole) {
    ASSERT_TRUE(AuthoringAccess::SetAllowedHosts("a.example"));
    // "b.example,c@d" starts with a good entry, which must not be kept either.
    for (const char* bad : {"b.example,,c.example", "b.example, ", "b/x", "b.example,c@d"}) {
        EXPECT_FALSE(AuthoringAccess::SetAllowedHosts(bad)) << bad;
        EXPECT_EQ(AuthoringAccess::AllowedHosts(), std::vector<std::string>{"a.example"}) << bad;
    }
    EXPECT_TRUE(Log().Contains("The allowed authoring hosts"));
    // An entirely empty setting is valid and clears the list, unlike an empty entry between or
    // after commas.
    ASSERT_TRUE(AuthoringAccess::SetAllowedHosts(""));
    EXPECT_TRUE(AuthoringAccess::AllowedHosts().empty());
    EXPECT_FALSE(AuthoringAccess::IsAllowedUrl("https://a.example/"));
}

TEST_F(EditorBridgeAccess, PeerTextIsCleanedAndCutAtACharacterBoundary) {
    const struct {
        // Lengths are in bytes. With 255 letters and a two-byte character the whole would be 257,
        // so the character is dropped and 255 remain. The 400 line feeds are removed before the
        // limit is applied, so "ok" survives.
        std::string text;
        std::string logged;
    } cases[] = {
        {"plain", "plain"},
        {"a\nb\rc\td\x1b[31me\x7f", "abcd[31me"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"x\xc2\x85y\xc2\x9bz", "xyz"},
        {"bad\xff\xc3x", "bad??x"},
        {"\xed\xa0\x80", "???"},
        {std::string(300, 'q'), std::string(256, 'q')},
        {std::string(255, 'q') + "\xc3\xa9", std::string(255, 'q')},
        {std::string(400, '\n') + "ok", "ok"},
    };
    for (const auto& c : cases) {
        const std::string logged = AuthoringAccess::LogText(c.text);
        EXPECT_EQ(logged, c.logged) << c.text.substr(0, 40);
        EXPECT_LE(logged.size(), AuthoringAccess::LogTextLimit);
    }
}

}  // namespace
