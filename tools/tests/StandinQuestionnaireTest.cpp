// The stand-in's questionnaires: the two demo questionnaires each hold a single-choice, a
// multiple-choice (at most two) and a free-text page; an answer is taken only when its keys
// have their kinds and its text reads as the client prints it, naming pages of the
// questionnaire; a taken answer makes the fetch say answered, and answering questionnaire 1
// finishes the tutorial in the account answer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using standin_test::CallMap;

// Runs the questionnaire calls through the handlers in batches, without a server. The helpers
// build the fetch, answer and account calls and pass them to Call, whose result is a map keyed by
// call id, or nil when the batch is refused. Googletest makes a new fixture for each test, so
// answers taken in one test are not seen by another, while within a test they pile up in the
// handlers' state and the order of calls counts.
class StandinQuestionnaire : public ::testing::Test {
protected:
    Value Call(const Value& call) { return batch.Call(h, call); }
    Value Fetch(const char* id) { return Call(CallMap("010011", {{"question_id", Value(id)}}))["010011"]; }
    static Value Answer(Value id, Value skip, Value text) {
        return CallMap("011007", {{"question_id", std::move(id)}, {"is_skip", std::move(skip)}, {"answer_data", std::move(text)}});
    }
    Value FinishedTutorial() {
        return Call(CallMap("010001", {{"account_id", Value("acc-1")}}))["010001"]["is_finish_tutorial"];
    }

    standin::StandinHandlers h;
    standin_test::HandlerBatch batch;
};

TEST_F(StandinQuestionnaire, BothDemoQuestionnairesHoldAChoiceAMultipleChoiceAndAFreeTextPage) {
    for (const char* id : {"1", "2"}) {
        SCOPED_TRACE(id);
        const Value questionnaire = Fetch(id);
        EXPECT_EQ(questionnaire["is_answered"], Value(false));
        const platform::ValueArray* pages = questionnaire["question_data"].GetArray();
        ASSERT_NE(pages, nullptr);
        // Collects each page as number:type/param, so one comparison checks count, order and
        // kinds: "2:3/2" is page 2, multiple choice, at most two options.
        std::string shape;
        for (const Value& page : *pages) {
            shape += std::to_string(page["page_no"].AsInt()) + ":" + std::to_string(page["page_type"].AsInt()) + "/" +
                     std::to_string(page["page_param"].AsInt()) + " ";
            const platform::ValueArray* keys = page["text_key_array"].GetArray();
            ASSERT_NE(keys, nullptr);
            // Compares two truths: a page of type 4 must have at most one text key, any other type
            // more than one.
            EXPECT_EQ(keys->size() > 1, page["page_type"].AsInt() != 4) << "options on the choice pages only";
            EXPECT_EQ(page.GetMap()->begin()->first.ToString(), "page_no") << "each page map opens with its number";
        }
        EXPECT_EQ(shape, "1:2/0 2:3/2 3:4/0 ");
    }
    EXPECT_TRUE(Call(CallMap("010011", {{"question_id", Value("3")}})).IsNil()) << "no questionnaire 3";
    EXPECT_TRUE(Call(CallMap("010011", {{"question_id", Value(std::int32_t{1})}})).IsNil()) << "the id is text";
}

TEST_F(StandinQuestionnaire, AnAnswerIsTakenOnlyWithItsKindsAndATextNamingItsPages) {
    // The fields are passed as Values, not as strings or bools, so that a row can give a wrong
    // kind: the integer 0 is refused as the skip although false would do.
    const struct {
        const char* name;
        Value call;
    } refused[] = {
        {"an unknown questionnaire", Answer(Value("7"), Value(false), Value("[]"))},
        {"the id as integer", Answer(Value(std::int32_t{2}), Value(false), Value("[]"))},
        {"the skip as integer", Answer(Value("2"), Value(std::int32_t{0}), Value("[]"))},
        {"no answer text", Answer(Value("2"), Value(false), Value())},
        {"a text that is no JSON", Answer(Value("2"), Value(false), Value("[ { 1 ]"))},
        {"a text that is no array", Answer(Value("2"), Value(false), Value(R"({ "page_no" : 1, "text" : "" })"))},
        {"a page number as text", Answer(Value("2"), Value(false), Value(R"([ { "page_no" : "1", "text" : "" } ])"))},
        {"an entry without text", Answer(Value("2"), Value(false), Value(R"([ { "page_no" : 1 } ])"))},
        {"a page the questionnaire lacks", Answer(Value("2"), Value(false), Value(R"([ { "page_no" : 9, "text" : "" } ])"))},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Call(c.call).IsNil());
    }
    // Checked before the good answer below, to show that the refused calls left no trace.
    EXPECT_TRUE(h.State().Questionnaires.Answered.empty());
    EXPECT_TRUE(h.State().Questionnaires.Answers.empty());
    EXPECT_EQ(Fetch("2")["is_answered"], Value(false));

    // Page 2 is left out and the answer is still taken, so a text need not name every page. The
    // choice is itself text, "[ 2 ]", and the escaped quote and slash must pass the parser.
    const Value taken = Answer(Value("2"), Value(false),
                               Value(R"([ { "page_no" : 1, "text" : "[ 2 ]" }, { "page_no" : 3, "text" : "ok \"\/" } ])"));
    EXPECT_EQ(Call(taken)["011007"], Value(true));
    ASSERT_EQ(h.State().Questionnaires.Answers.size(), 1u);
    // The whole call is kept as it was sent, its answer text unparsed.
    EXPECT_EQ(h.State().Questionnaires.Answers[0], taken);
    EXPECT_EQ(Fetch("2")["is_answered"], Value(true));
    EXPECT_EQ(Fetch("1")["is_answered"], Value(false));
}

TEST_F(StandinQuestionnaire, AnsweringTheFirstQuestionnaireFinishesTheTutorial) {
    // The demo login starts with the tutorial finished, so it is reset to 0 first; otherwise the
    // last check would pass without any answer.
    h.State().Login.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{0}));
    // Questionnaire 2 goes first: once questionnaire 1 has set the flag to 1, nothing could show
    // that 2 leaves it alone.
    EXPECT_EQ(Call(Answer(Value("2"), Value(true), Value("[]")))["011007"], Value(true));
    EXPECT_EQ(FinishedTutorial(), Value(std::int32_t{0})) << "questionnaire 2 leaves the tutorial as it was";
    EXPECT_EQ(Call(Answer(Value("1"), Value(true), Value("[]")))["011007"], Value(true)) << "a skip answers too";
    EXPECT_EQ(FinishedTutorial(), Value(std::int32_t{1}));
    EXPECT_EQ(h.State().Questionnaires.Answered, (std::set<int>{1, 2}));
}

}  // namespace
