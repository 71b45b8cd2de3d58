// The questionnaire calls: the maps they pack, the answer text printed for the server (its
// exact form, which pages it takes, how texts are escaped and how bytes that are no UTF-8 are
// replaced), how the questionnaire is read from the answer (a page starts at its "page_no";
// wrong kinds are errors), and over loopback against the stand-in: the fetch, the answer and
// the fetch after it, and an answer of the wrong kind failing the fetch.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/QuestionnaireRecords.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"

namespace {

using namespace game;
using game::testing::Json;
using platform::Value;

// Wraps the packed maps in one array value and prints it, so a comparison covers the brackets, the
// key order and whether each value is text or a number.
std::string Packed(const ApiRequestBase& r) { return Value(r.packed().Maps()).ToString(); }

// TextKeys gets one placeholder per answer, so both lists have the same length, as they do in a
// page read from the server. A page built without answers has neither.
QuestionnairePage Page(std::int32_t no, std::int32_t type, std::vector<bool> answers = {},
                       std::optional<std::string> freeText = std::nullopt) {
    QuestionnairePage page;
    page.PageNo = no;
    page.PageType = type;
    page.Answers = std::move(answers);
    page.TextKeys.assign(page.Answers.size(), "KEY");
    page.FreeText = std::move(freeText);
    return page;
}

// The defaults mean no skip and a count of 0. QuestionId stays unset here, so a test that packs
// the whole request sets it itself.
QuestionnaireData Questionnaire(std::vector<QuestionnairePage> pages, bool skip = false, std::int32_t answered = 0) {
    QuestionnaireData data;
    data.Pages = std::move(pages);
    data.IsSkip = skip;
    data.AnsweredPageCount = answered;
    return data;
}

TEST(QuestionnaireRecords, TheCallsPackTheirIdsAsDecimalTextAndTheSkipAsABoolean) {
    GetQuestionnaireRequest get;
    get.QuestionId = 2;
    EXPECT_EQ(Packed(get), R"([{"id":"010011","question_id":"2"}])");

    AnswerQuestionnaireRequest answer;
    // Only index 1 is ticked, which gives "[ 1 ]". The skip with a count of 1 still lets this
    // single page through.
    answer.Answer = Questionnaire({Page(3, 2, {false, true})}, true, 1);
    answer.Answer.QuestionId = 12;
    const auto maps = answer.packed().Maps();
    ASSERT_EQ(maps.size(), 1u);
    // The shape lists the id and then the other keys in order, so a key that is added, lost or
    // moved fails here before the values are looked at.
    EXPECT_EQ(game::testing::KeyShape(maps)[0], "011007:question_id,is_skip,answer_data");
    EXPECT_EQ(maps[0]["question_id"], Value("12"));
    EXPECT_EQ(maps[0]["is_skip"], Value(true)) << "a MessagePack boolean";
    EXPECT_EQ(maps[0]["answer_data"], Value(R"([ { "page_no" : 3, "text" : "[ 1 ]" } ])"));
}

TEST(QuestionnaireRecords, TheAnswerTextTakesTheAnsweredPagesInTheServersForm) {
    // Types 2 and 3 write the indices of the ticked answers, type 4 writes the free text, and
    // other types write no page at all. With a skip only the first AnsweredPageCount pages count,
    // limited to the pages there are: a count of 5 with one page sends one. Without a skip the
    // count is ignored. The spaces inside brackets and braces belong to the expected text, while
    // an empty list is plain "[]".
    const struct {
        const char* name;
        QuestionnaireData data;
        const char* text;
    } cases[] = {
        {"options 1 and 3, then a free text",
         Questionnaire({Page(5, 2, {false, true, false, true}), Page(6, 4, {false}, "ok")}),
         R"([ { "page_no" : 5, "text" : "[ 1, 3 ]" }, { "page_no" : 6, "text" : "ok" } ])"},
        {"a skip on the first page", Questionnaire({Page(1, 2, {false, true}), Page(2, 4, {}, "x")}, true, 0), "[]"},
        {"a skip after the first page", Questionnaire({Page(1, 3, {false, true, true}), Page(2, 4, {}, "x")}, true, 1),
         R"([ { "page_no" : 1, "text" : "[ 1, 2 ]" } ])"},
        {"a skip counting past the pages sends them all", Questionnaire({Page(1, 4, {}, "a")}, true, 5),
         R"([ { "page_no" : 1, "text" : "a" } ])"},
        {"no skip: every page, whatever the count says",
         Questionnaire({Page(1, 4, {}, "a"), Page(2, 4, {}, "b")}, false, 1),
         R"([ { "page_no" : 1, "text" : "a" }, { "page_no" : 2, "text" : "b" } ])"},
        {"a choice page with nothing ticked", Questionnaire({Page(1, 3, {false, false, false})}),
         R"([ { "page_no" : 1, "text" : "[]" } ])"},
        {"option 0 is never sent", Questionnaire({Page(1, 2, {true, false, true})}),
         R"([ { "page_no" : 1, "text" : "[ 2 ]" } ])"},
        {"pages of types 1 and 5 add nothing",
         Questionnaire({Page(1, 1, {false, true}, "no"), Page(2, 5, {false, true}, "no"), Page(3, 4, {}, "yes")}),
         R"([ { "page_no" : 3, "text" : "yes" } ])"},
        {"a free-text page without text", Questionnaire({Page(-1, 4)}), R"([ { "page_no" : -1, "text" : "" } ])"},
        {"no pages", Questionnaire({}), "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuestionnaireAnswerText(c.data), c.text);
    }
}

TEST(QuestionnaireRecords, TextsAreEscapedAndWhatIsNoUtf8IsReplaced) {
    // U+FFFD, the replacement character, in its three UTF-8 bytes.
    const std::string replacement = "\xEF\xBF\xBD";
    // One replacement stands for each longest start of a valid sequence, or for a single byte that
    // can start none. E6 97 is a good start that was cut, so it gives one. C0 never starts a
    // sequence, so C0 AF gives two. ED allows only 80 to 9F next and F4 only 80 to 8F, so ED A0 80
    // gives three and F4 90 80 80 four.
    const struct {
        const char* name;
        // A std::string rather than a char pointer, because one case holds a NUL byte in its
        // middle. In the stray byte case the literal is split before the b, which would otherwise
        // be read as a further hex digit of the escape.
        std::string freeText;
        // Escapes above U+FFFF are surrogate pairs: U+1FFFF less 0x10000 is 0xFFFF, whose upper
        // ten bits give d83f and lower ten bits dfff. Ordinary characters of that range, such as
        // U+1F600, stay as their four bytes.
        std::string written;  // between the quotes of "text"
        bool valid;           // valid UTF-8: the server's JSON reading gives the text back
    } cases[] = {
        {"quote, backslash, slash", R"(say "hi" a\b/c)", R"(say \"hi\" a\\b\/c)", true},
        {"the named controls", "\b\f\n\r\t", R"(\b\f\n\r\t)", true},
        {"other controls and DEL", std::string("a\x01z\x1f", 4) + std::string(1, '\0') + "\x7f",
         R"(a\u0001z\u001f\u0000\u007f)", true},
        {"multibyte text passes through", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80",
         true},
        {"a C1 control and noncharacters", "\xC2\x85\xEF\xBF\xBF\xF0\x9F\xBF\xBF", R"(\u0085\uffff\ud83f\udfff)", true},
        {"a stray byte", "a\xFF" "b", "a" + replacement + "b", false},
        {"a lone continuation byte", "\x80", replacement, false},
        {"a cut sequence at the end", "x\xE6\x97", "x" + replacement, false},
        {"a cut sequence before ASCII", "\xE6\x97\"", replacement + "\\\"", false},
        {"an overlong slash", "\xC0\xAF", replacement + replacement, false},
        {"a surrogate", "\xED\xA0\x80", replacement + replacement + replacement, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = QuestionnaireAnswerText(Questionnaire({Page(1, 4, {}, c.freeText)}));
        EXPECT_EQ(text, R"([ { "page_no" : 1, "text" : ")" + c.written + R"(" } ])");
        // The false turns off exceptions: text that does not parse gives a discarded value, which
        // is no array and so fails the next check instead of throwing.
        const auto read = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(read.is_array()) << "the server's JSON reading takes it";
        // Replaced bytes cannot be recovered, so only valid input is compared after the round
        // trip.
        if (c.valid) {
            EXPECT_EQ(read[0]["text"].get<std::string>(), c.freeText);
        }
    }
}

// Prints a questionnaire as one line: the state, then for each page number/type/param/required and
// its text keys. A page 1 of type 2 with nothing else set reads "open | 1/2/-1/optional", where -1
// stands for a value the answer did not give.
std::string Describe(const QuestionnaireData& data) {
    std::string out = std::string(data.IsAnswered ? "answered" : "open");
    for (const QuestionnairePage& page : data.Pages) {
        out += " | " + std::to_string(page.PageNo) + "/" + std::to_string(page.PageType) + "/" +
               std::to_string(page.PageParam) + (page.IsAnswerRequired ? "/required" : "/optional");
        // A key gets a "!" when its answer is ticked or missing. The expected texts hold no "!",
        // so they also check that reading makes one unticked answer for every key.
        for (std::size_t i = 0; i < page.TextKeys.size(); ++i)
            out += " " + page.TextKeys[i] + (i < page.Answers.size() && !page.Answers[i] ? "" : "!");
        // Catches surplus answers too, which the loop over the keys cannot see.
        if (page.Answers.size() != page.TextKeys.size()) out += " (answers do not match the keys)";
    }
    return out;
}

// Keeps three outcomes apart: the outer result fails on a wrong kind, the inner optional is empty
// when the answer has no entry for the questionnaire, and otherwise both are unwrapped and
// described.
std::string Unpacked(const platform::formats::MsgPackView& answer) {
    const auto result = QuestionnaireData::Unpack(answer);
    if (!result) return "error";
    return *result ? Describe(**result) : "none";
}

TEST(QuestionnaireRecords, TheAnswerIsReadPageByPageFromEachPageNo) {
    // Wrong kinds are errors only where the value is really read. Before "page_no" no page is
    // open, so a "page_type" given as text and a numeric text key do no harm there, and only the
    // later "page_param" of 7 survives. The same wrong kinds after "page_no" fail the whole
    // answer. 4294967296 is 2 to the power 32, which would become page 0 if it were cut to 32
    // bits.
    const struct {
        const char* name;
        const char* answer;
        const char* read;
    } cases[] = {
        {"one choice page", R"({"010011": {"is_answered": false, "question_data": [{"page_no": 1, "page_type": 2,
           "text_key_array": ["Q", "A", "B"]}]}})",
         "open | 1/2/-1/optional Q A B"},
        {"every page key, other keys ignored", R"({"050001": {}, "010011": {"other": "x", "is_answered": true,
           "question_data": [{"page_no": 4, "page_type": 3, "page_param": 2, "is_answer_required": true,
           "text_key_array": ["Q", "A"], "extra": [1]}]}})",
         "answered | 4/3/2/required Q A"},
        {"keys before the page number are lost", R"({"010011": {"question_data": [{"page_type": "ignored",
           "text_key_array": [1], "page_no": 2, "page_param": 7}]}})",
         "open | 2/-1/7/optional"},
        {"elements that are no maps are skipped", R"({"010011": {"question_data": [3, "x", {"page_no": 1},
           [], {"page_no": 2, "page_type": 4}]}})",
         "open | 1/-1/-1/optional | 2/4/-1/optional"},
        {"question data that is no array", R"({"010011": {"is_answered": true, "question_data": {"page_no": 1}}})",
         "answered"},
        {"an entry that is no map", R"({"010011": [1, 2]})", "open"},
        {"no entry", R"({"050001": {}})", "none"},
        {"a page number as text", R"({"010011": {"question_data": [{"page_no": "1"}]}})", "error"},
        {"a page number past 32 bits", R"({"010011": {"question_data": [{"page_no": 4294967296}]}})", "error"},
        {"a page type as text", R"({"010011": {"question_data": [{"page_no": 1, "page_type": "2"}]}})", "error"},
        {"a required flag as integer", R"({"010011": {"question_data": [{"page_no": 1, "is_answer_required": 1}]}})",
         "error"},
        {"a text key that is no text", R"({"010011": {"question_data": [{"page_no": 1, "text_key_array": ["Q", 2]}]}})",
         "error"},
        {"text keys that are no array", R"({"010011": {"question_data": [{"page_no": 1, "text_key_array": "Q"}]}})",
         "error"},
        {"the answered flag as integer", R"({"010011": {"is_answered": 0}})", "error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary document lives until the end of the full expression, so it is still there
        // while Unpacked reads its root. What is compared is a string of its own.
        EXPECT_EQ(Unpacked(game::testing::AnswerDocument(Json(c.answer)).Root()), c.read);
    }
}

// Each test starts with a client that is already authorized, so the calls under test go out at
// once.
class QuestionnaireOnLoopback : public game::testing::ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // authorization.
        ASSERT_TRUE(Authorize());
    }
    // The fetch to its end: "ok" with the record described, "ok none" or "failed".
    std::string Fetch(std::int32_t questionId, std::optional<QuestionnaireData>* kept = nullptr) {
        std::string read;
        // The callback copies ok, because that parameter ends with the outer lambda while the
        // answer may come later. The variables of Fetch are taken by reference and must therefore
        // outlive the call, which they do as long as Run returns only after the outcome.
        const std::string outcome = Run([&](auto ok, auto failed) {
            Api->RequestGetQuestionnaire(
                questionId,
                [&, ok](std::optional<QuestionnaireData> received) {
                    // Both results are stored before ok() reports the end, so they are complete
                    // once the outcome is known.
                    read = received ? Describe(*received) : "none";
                    if (kept) *kept = received;
                    ok();
                },
                failed);
        });
        // On success the caller gets the description itself, or "none", without an "ok" in front.
        // Otherwise it gets the outcome, such as "failed".
        return outcome == "ok" ? read : outcome;
    }
};

TEST_F(QuestionnaireOnLoopback, TheFetchedQuestionnaireIsAnsweredAndThenReadsAsAnswered) {
    std::optional<QuestionnaireData> received;
    EXPECT_EQ(Fetch(2, &received),
              "open | 1/2/0/required QUESTIONNAIRE2_P1 QUESTIONNAIRE2_P1_1 QUESTIONNAIRE2_P1_2 QUESTIONNAIRE2_P1_3"
              " | 2/3/2/optional QUESTIONNAIRE2_P2 QUESTIONNAIRE2_P2_1 QUESTIONNAIRE2_P2_2 QUESTIONNAIRE2_P2_3"
              " QUESTIONNAIRE2_P2_4 | 3/4/0/optional QUESTIONNAIRE2_P3");
    ASSERT_TRUE(received);
    // A lookup that gives back the key itself counts as a missing text.
    for (const QuestionnairePage& page : received->Pages)
        for (const std::string& key : page.TextKeys)
            EXPECT_NE(MasterDataManager::BuiltInText(key, MasterDataManager::BuiltInLanguageId), key)
                << "the demo texts have " << key;
    const auto fetches = Calls("010011");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].ToString(), R"({"id":"010011","question_id":"2"})");

    // The answer call is given only this record, so the id it sends comes from QuestionId.
    received->QuestionId = 2;
    // The indices run alongside the text keys. Index 0 belongs to the page's first key and is
    // never sent, so Answers[2] is sent as "[ 2 ]", and indices 1 and 4 on the next page as "[ 1,
    // 4 ]".
    received->Pages[0].Answers[2] = true;
    received->Pages[1].Answers[1] = true;
    received->Pages[1].Answers[4] = true;
    // Quotes, a slash and a line break, so that the escaping is checked through the whole call and
    // not just in the text function.
    received->Pages[2].FreeText = "More \"puzzles\"/riddles\n";
    received->AnsweredPageCount = 3;
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestAnswerQuestionnaire(*received, ok, failed); }), "ok");
    const auto answers = Calls("011007");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["question_id"], Value("2"));
    EXPECT_EQ(answers[0]["is_skip"], Value(false));
    // The raw literals join into one string. In them \n is a backslash and an n, the escaped form,
    // not a line break.
    EXPECT_EQ(answers[0]["answer_data"], Value(R"([ { "page_no" : 1, "text" : "[ 2 ]" }, )"
                                               R"({ "page_no" : 2, "text" : "[ 1, 4 ]" }, )"
                                               R"({ "page_no" : 3, "text" : "More \"puzzles\"\/riddles\n" } ])"));
    EXPECT_EQ(game::testing::KeyShape({answers[0]})[0], "011007:question_id,is_skip,answer_data");
    Server.WithHandlers([](standin::StandinHandlers& h) {
        EXPECT_EQ(h.State().Questionnaires.Answered, std::set<int>{2});
        EXPECT_EQ(h.State().Questionnaires.Answers.size(), 1u);
    });
    // Only the state word is compared, with its space, since the pages follow it. A shorter
    // outcome such as "failed" simply compares unequal.
    EXPECT_EQ(Fetch(2).substr(0, 9), "answered ");
    EXPECT_EQ(Fetch(1).substr(0, 5), "open ") << "the other questionnaire is still open";
}

TEST_F(QuestionnaireOnLoopback, AnUnknownQuestionnaireOrAnAnswerOfTheWrongKindFails) {
    EXPECT_EQ(Fetch(9), "failed") << "the stand-in has no questionnaire 9";
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.SetHandler("010011", [](const Value&, standin::StandinState&) -> platform::Result<Value> {
            return Json(R"({"is_answered": false, "question_data": [{"page_no": "1"}]})");
        });
    });
    EXPECT_EQ(Fetch(2), "failed") << "a page number as text fails the fetch";
}

}  // namespace
