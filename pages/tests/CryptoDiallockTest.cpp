// The dial lock: six wheels from their template on the in-game canvas, turned by taps on their
// up and down buttons, then checked against the code; one table of the wheel's wrap-around and
// the answer check's edge cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "base/AudioManager.h"
#include "pages/CryptoDiallockItem.h"
#include "platform/drive/UiQuery.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/testing/AudioTestWav.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::CryptoDiallockItem;
using game::CryptographResultType;
using platform::drive::UiQuery;

// Index and text agree here, so a start index in the table can be read directly as the digit the
// wheel first shows.
const std::vector<std::string> Digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// One row of the wrap-around table. The size of starts decides how many wheels are built, and taps
// and shown are indexed by the same wheel number, so both need at least that many entries.
struct DialCase {
    const char* name;
    std::vector<std::string> values;
    std::vector<int> starts;         // one wheel per start index
    std::vector<std::string> taps;   // per wheel: "u" up, "d" down, in order
    std::vector<std::string> shown;  // the wheels' texts after the taps
    // Comma-separated, one entry per wheel from the left, while input below is the wheels' values
    // joined with no separator: "3,1,4" is answered by "314".
    std::string code;
    CryptographResultType result;
    std::string input;
};

// Gives each test an audio manager, the click sound and a game canvas, and builds wheels on
// demand. Tests reach a wheel in two ways: through the reference Wheel returns, and through UI
// paths that start with the object name Wheel gave it, so names and paths must stay in step.
class DialLock : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        CreateObject("AudioManager").AddComponent<game::AudioManager>();
        // A click of ten seconds, so every click of a case still sounds when it is counted.
        platform::storage::Resources::AddVirtual("Audio/se_qte_tap.wav", audio_test::Wav(220500, 22050, 1));
        Canvas = &CreateObject("Canvas", true);
        ui_test::MakeGameCanvas(*Canvas);
    }
    // Builds wheel number, counted from 1, and names it for the UI paths. Wheels stand 180 units
    // apart, so number 1 is at x = -450 and number 6 at 450. The caller still has to call Init to
    // give it values.
    CryptoDiallockItem& Wheel(int number) {
        auto made = platform::templates::Instantiate("Prefabs/Items/Crypto/CryptoDiallockItem",
                                                     &Canvas->GetTransform());
        EXPECT_TRUE(made) << (made ? "" : made.Message());
        // The function returns a reference, so gtest's ASSERT macros, which return nothing, cannot
        // be used; aborting avoids going on without an object.
        if (!made) std::abort();
        (*made)->SetName("CryptoDiallockItem" + std::to_string(number));
        (*made)->GetTransform().SetLocalPosition({-450.0f + 180.0f * static_cast<float>(number - 1), 0, 0});
        (*made)->SetActive(true);
        auto* wheel = (*made)->GetComponent<CryptoDiallockItem>();
        if (!wheel) std::abort();
        return *wheel;
    }
    platform::scene::GameObject* Canvas = nullptr;
};

TEST_F(DialLock, WheelsWrapAroundAndTheCheckComparesEveryEntryExactly) {
    // Each tap moves one index and wraps: six downs from 0 pass 9, 8, 7, 6, 5 and stop at 4. The
    // two-character row expects INCORRECT although both texts equal their entries. In the
    // letter-case rows, one down from index 0 of a, b, A lands on "A", which matches where "a"
    // does not.
    const DialCase cases[] = {
        {"up on the last value shows the first",
         Digits,
         {9},
         {"u"},
         {"0"},
         "0",
         CryptographResultType::CORRECT,
         "0"},
        {"down on the first value shows the last",
         Digits,
         {0},
         {"d"},
         {"9"},
         "9",
         CryptographResultType::CORRECT,
         "9"},
        {"3, 1, 4 against 314",
         Digits,
         {0, 0, 0},
         {"uuu", "u", "dddddd"},
         {"3", "1", "4"},
         "3,1,4",
         CryptographResultType::CORRECT,
         "314"},
        {"3, 1, 4 against 315",
         Digits,
         {0, 0, 0},
         {"uuu", "u", "ddddd"},
         {"3", "1", "5"},
         "3,1,4",
         CryptographResultType::INCORRECT,
         "315"},
        {"seven entries against six wheels",
         Digits,
         {1, 2, 3, 4, 5, 6},
         {"", "", "", "", "", ""},
         {"1", "2", "3", "4", "5", "6"},
         "1,2,3,4,5,6,7",
         CryptographResultType::INCORRECT,
         "123456"},
        {"two-character values",
         {"10", "20"},
         {0, 0},
         {"", "u"},
         {"10", "20"},
         "10,20",
         CryptographResultType::INCORRECT,
         "1020"},
        {"another letter case",
         {"a", "b", "A"},
         {0, 0},
         {"", "u"},
         {"a", "b"},
         "A,b",
         CryptographResultType::INCORRECT,
         "ab"},
        {"the same letter case",
         {"a", "b", "A"},
         {0, 0},
         {"d", "u"},
         {"A", "b"},
         "A,b",
         CryptographResultType::CORRECT,
         "Ab"},
        {"an empty value list",
         {},
         {0, 0},
         {"ud", "u"},
         {"", ""},
         "1,2",
         CryptographResultType::INCORRECT,
         ""},
    };
    for (const DialCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CryptoDiallockItem*> wheels;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            wheels.push_back(&Wheel(static_cast<int>(i) + 1));
            wheels.back()->Init(c.values, c.starts[i]);
        }
        Step();
        // Counts the taps of all wheels in this case, for instance 3 + 1 + 6 = 10 for the 314 row,
        // to compare with the clicks still sounding.
        int clicks = 0;
        for (std::size_t i = 0; i < wheels.size(); ++i)
            for (char tap : c.taps[i]) {
                // Any character other than 'u' counts as a down tap.
                const std::string button = tap == 'u' ? "BtnDiallockUp" : "BtnDiallockDown";
                ASSERT_TRUE(TapObject("CryptoDiallockItem" + std::to_string(i + 1) + "/" + button));
                ++clicks;
            }
        std::vector<std::optional<std::string>> values;
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            // The "?" fallback keeps a text that cannot be found apart from one that is found but
            // empty, which is what the empty-list row expects.
            EXPECT_EQ(
                UiQuery::TextOf("CryptoDiallockItem" + std::to_string(i + 1) + "/TextDiallock").value_or("?"),
                c.shown[i])
                << "wheel " << i + 1;
            // The optional is passed on as it is, so the check sees a wheel without a value as
            // missing and not as an empty text.
            values.push_back(wheels[i]->GetValue());
            if (c.values.empty()) {
                EXPECT_FALSE(values.back()) << "no value without a list";
            }
        }
        EXPECT_EQ(Sounding("Audio/se_qte_tap"), clicks) << "every step clicks, also without values";
        const game::CryptographResult result = game::CheckCryptographAnswer(c.code, values);
        EXPECT_EQ(result.Result, c.result);
        EXPECT_EQ(result.InputData, c.input);
        // The next case names its wheels from 1 again, so these must go or its paths could find an
        // old wheel.
        for (CryptoDiallockItem* wheel : wheels) platform::scene::Destroy(wheel->GetGameObject());
        // The ten-second clicks would otherwise still sound and be added to the next case's count.
        game::AudioManager::Stop(game::AudioGroupType::SFX, 0);
        Seconds(0.3);
    }
}

// Before Init a tap changes nothing and makes no click, unlike a wheel initialised with an empty
// list, which does click.
TEST_F(DialLock, StepsKeepTheIndexInsideTheListAndNothingHappensBeforeInit) {
    CryptoDiallockItem& wheel = Wheel(1);
    Step();
    ASSERT_TRUE(TapObject("CryptoDiallockItem1/BtnDiallockUp"));
    EXPECT_EQ(wheel.GetIndex(), 0);
    EXPECT_FALSE(wheel.GetValue());
    EXPECT_EQ(Sounding("Audio/se_qte_tap"), 0) << "no click before the wheel has values";
    EXPECT_EQ(UiQuery::TextOf("CryptoDiallockItem1/TextDiallock").value_or("?"), "");

    wheel.Init({"x", "y", "z"}, 1);
    EXPECT_EQ(UiQuery::TextOf("CryptoDiallockItem1/TextDiallock").value_or("?"), "y");
    // Starting from index 1, four ups give 2, then wrap to 0, then 1 and 2. The downs below go on
    // from that 2 through 1 and 0 and wrap back to 2, so the order of both loops matters.
    const int expected[] = {2, 0, 1, 2};
    for (int index : expected) {
        wheel.OnClickUp();
        EXPECT_EQ(wheel.GetIndex(), index);
    }
    for (int index : {1, 0, 2}) {
        wheel.OnClickDown();
        EXPECT_EQ(wheel.GetIndex(), index);
    }
    EXPECT_EQ(wheel.GetValue().value_or("?"), "z");
}

TEST_F(DialLock, AnEmptyCodeIsOneEntryAndAMissingWheelValueNeverMatches) {
    struct Check {
        const char* code;
        std::vector<std::optional<std::string>> wheels;
        CryptographResultType result;
        const char* input;
    };
    // With "1,2" the wheels "12" and none join to "12", the code without its comma, yet the result
    // is INCORRECT: entries are matched wheel by wheel, not as joined text. A third wheel beyond
    // the code "4,2" is ignored and left out of the input. The last row is one character of two
    // UTF-8 bytes and has to match as a single entry.
    const Check checks[] = {
        {"", {}, CryptographResultType::INCORRECT, ""},
        {"", {std::string("")}, CryptographResultType::INCORRECT, ""},
        {"1,,2",
         {std::string("1"), std::string("x"), std::string("2")},
         CryptographResultType::INCORRECT,
         "1x2"},
        {"1,2", {std::string("12"), std::nullopt}, CryptographResultType::INCORRECT, "12"},
        {"4,2", {std::string("4"), std::string("2"), std::string("9")}, CryptographResultType::CORRECT, "42"},
        {"\xC3\xA9", {std::string("\xC3\xA9")}, CryptographResultType::CORRECT, "\xC3\xA9"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.code);
        const game::CryptographResult result = game::CheckCryptographAnswer(c.code, c.wheels);
        EXPECT_EQ(result.Result, c.result);
        EXPECT_EQ(result.InputData, c.input);
    }
}

}  // namespace
