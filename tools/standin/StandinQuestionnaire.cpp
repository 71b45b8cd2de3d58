/*
 * Answers the fetch of a questionnaire and takes the player's answer to it. Both handlers look the
 * questionnaire up through QuestionOf, so an unknown id is refused before anything else happens.
 * An answer is checked against the pages of the stored question and only then changes the state:
 * the id enters Answered, which the next fetch reports, and the call is kept. The questions come
 * from JSON texts built in here, numbered by their place in the array.
 */
#include "tools/standin/StandinQuestionnaire.h"

#include <string>

#include <nlohmann/json.hpp>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::Result;
using platform::Value;
using platform::ValueArray;

namespace {

// The first-run questionnaire and the one after chapter 1; the text keys are in the demo's
// localised texts.
constexpr const char* kDemoQuestions[] = {
    R"({"question_data": [
      {"page_no": 1, "page_type": 2, "page_param": 0, "is_answer_required": true,
       "text_key_array": ["QUESTIONNAIRE1_P1", "QUESTIONNAIRE1_P1_1", "QUESTIONNAIRE1_P1_2",
                          "QUESTIONNAIRE1_P1_3", "QUESTIONNAIRE1_P1_4"]},
      {"page_no": 2, "page_type": 3, "page_param": 2, "is_answer_required": false,
       "text_key_array": ["QUESTIONNAIRE1_P2", "QUESTIONNAIRE1_P2_1", "QUESTIONNAIRE1_P2_2",
                          "QUESTIONNAIRE1_P2_3", "QUESTIONNAIRE1_P2_4"]},
      {"page_no": 3, "page_type": 4, "page_param": 0, "is_answer_required": false,
       "text_key_array": ["QUESTIONNAIRE1_P3"]}]})",
    R"({"question_data": [
      {"page_no": 1, "page_type": 2, "page_param": 0, "is_answer_required": true,
       "text_key_array": ["QUESTIONNAIRE2_P1", "QUESTIONNAIRE2_P1_1", "QUESTIONNAIRE2_P1_2",
                          "QUESTIONNAIRE2_P1_3"]},
      {"page_no": 2, "page_type": 3, "page_param": 2, "is_answer_required": false,
       "text_key_array": ["QUESTIONNAIRE2_P2", "QUESTIONNAIRE2_P2_1", "QUESTIONNAIRE2_P2_2",
                          "QUESTIONNAIRE2_P2_3", "QUESTIONNAIRE2_P2_4"]},
      {"page_no": 3, "page_type": 4, "page_param": 0, "is_answer_required": false,
       "text_key_array": ["QUESTIONNAIRE2_P3"]}]})",
};

// The questionnaire named by the call's "question_id".
Result<int> QuestionOf(const Value& call, const StandinState& state) {
    auto id = DecimalText(call, "question_id");
    if (!id) return id.Err();
    // An id that gets past this line is a key of Questions, which is why the callers can use at()
    // without a check of their own.
    if (!state.Questionnaires.Questions.count(*id)) return Bad(call, "no questionnaire " + std::to_string(*id));
    return *id;
}

Result<Value> GetQuestionnaire(const Value& call, StandinState& state) {
    auto id = QuestionOf(call, state);
    if (!id) return id.Err();
    platform::ValueMap answer;
    // Worked out at each fetch from Answered, so the stored question never has to change when an
    // answer arrives.
    answer.Set("is_answered", Value(state.Questionnaires.Answered.count(*id) > 0));
    answer.Set("question_data", state.Questionnaires.Questions.at(*id)["question_data"]);
    return Value(std::move(answer));
}

// The answer text reads as a JSON array of {"page_no": integer, "text": string}, each naming a
// page of the questionnaire.
platform::Status CheckAnswerText(const Value& call, const std::string& text, const Value& question) {
    // With exceptions turned off, text that is not JSON gives a discarded value. That is no array,
    // so the next line refuses it along with valid JSON of another kind.
    const auto answer = nlohmann::json::parse(text, nullptr, false);
    if (!answer.is_array()) return Bad(call, "answer_data must read as an array");
    const ValueArray* pages = question["question_data"].GetArray();
    for (const auto& entry : answer) {
        // Two members in all, together with both names being present, means that no other key can
        // be in the entry.
        if (!entry.is_object() || entry.size() != 2 || !entry.contains("page_no") ||
            !entry["page_no"].is_number_integer() || !entry.contains("text") || !entry["text"].is_string())
            return Bad(call, "answer_data entries must be {\"page_no\": integer, \"text\": string}");
        const auto pageNo = entry["page_no"].get<std::int64_t>();
        bool known = false;
        // Without a page array the loop runs over an empty one, so no entry can match. A page
        // whose "page_no" is no integer gives an empty optional, which never equals pageNo.
        for (const Value& page : pages ? *pages : ValueArray{})
            known = known || page["page_no"].GetInteger() == pageNo;
        if (!known) return Bad(call, "answer_data names no page " + std::to_string(pageNo));
    }
    // An empty array gets here too: it has no entry that could name a wrong page.
    return {};
}

// Every check comes before the first change, so a refused answer leaves the questionnaire
// unanswered. A skip goes the same way as an answer: it needs a readable "answer_data" and marks
// the id as answered.
Result<Value> AnswerQuestionnaire(const Value& call, StandinState& state) {
    auto id = QuestionOf(call, state);
    if (!id) return id.Err();
    if (!call["is_skip"].IsBool()) return Bad(call, "is_skip must be a boolean");
    auto text = Text(call, "answer_data");
    if (!text) return text.Err();
    if (auto st = CheckAnswerText(call, *text, state.Questionnaires.Questions.at(*id)); !st) return st.Err();
    // A set, so answering the same questionnaire again leaves one entry.
    state.Questionnaires.Answered.insert(*id);
    Keep(state.Questionnaires.Answers, call);
    // Only questionnaire 1 ends the tutorial, and only a login bonus that is already a map gets
    // the mark; otherwise it is left as it is.
    if (*id == 1 && state.Login.LoginBonus.IsMap())
        state.Login.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{1}));
    return Value(true);
}

}  // namespace

StandinQuestionnaires DemoQuestionnaires() {
    StandinQuestionnaires questionnaires;
    int id = 0;
    for (const char* question : kDemoQuestions) {
        bool ok = false;
        // The id is raised before use, so the first text becomes 1 and the second 2. A text put in
        // front would shift these ids and move the tutorial's end to another questionnaire.
        questionnaires.Questions[++id] = StandinHandlers::FromJson(question, ok);
    }
    return questionnaires;
}

void AddQuestionnaireHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("010011", GetQuestionnaire);
    handlers.SetHandler("011007", AnswerQuestionnaire);
}

}  // namespace standin
