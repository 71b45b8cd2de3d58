// The questionnaire calls: the fetch "010011" (GetQuestionnaireRequest, answered by
// QuestionnaireData) and the answer "011007" (AnswerQuestionnaireRequest). The fetching caller,
// the questionnaire page and the answer share one QuestionnaireData: the fetch fills its pages,
// the page writes the player's choices into them, the answer packs them as the "answer_data"
// text that QuestionnaireAnswerText prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

// One page of a questionnaire. Types 2 and 3 are choice pages (one option or several), 4 a
// free-text page; other types carry no answer.
struct QuestionnairePage {
    std::int32_t PageNo = -1, PageType = -1, PageParam = -1;
    bool IsAnswerRequired = false;
    // Entry 0 is the question, entries 1 and up the options (localised-text keys).
    std::vector<std::string> TextKeys;
    // One per text key; entry i is true when option i is chosen; entry 0 is unused.
    std::vector<bool> Answers;
    std::optional<std::string> FreeText;
};

struct QuestionnaireData : ApiResponseBase {
    // Set by the fetching caller; the answer does not carry it.
    std::int32_t QuestionId = 0;
    bool IsAnswered = false;
    // Set by the questionnaire page: the player skipped the rest after AnsweredPageCount pages.
    bool IsSkip = false;
    std::int32_t AnsweredPageCount = 0;
    std::vector<QuestionnairePage> Pages;

    // The record of the answer's "010011" (the last such key when it repeats), or none when
    // the answer has no such key. A page starts at its "page_no"; the page keys before it are
    // ignored. A value of another kind than the keys take is an error.
    static platform::Result<std::optional<QuestionnaireData>> Unpack(platform::formats::MsgPackView answer);
};

// The "answer_data" text the server parses: an array of {"page_no", "text"} maps, one per
// answered choice or free-text page, among all pages or, when skipped, the first
// AnsweredPageCount. A choice page's text is the array of its chosen option numbers (from 1).
// Texts are written in double quotes with '"', '\\' and '/' escaped, the control characters
// as \b \f \n \r \t or \u escapes; other UTF-8 text passes through, and a byte that is not part
// of valid UTF-8 becomes U+FFFD.
std::string QuestionnaireAnswerText(const QuestionnaireData& data);

class GetQuestionnaireRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "010011";
    std::int32_t QuestionId = 0;
    ApiBatch packed() const override;
};

// {"id": "011007", "question_id" (decimal text), "is_skip", "answer_data"}.
class AnswerQuestionnaireRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "011007";
    QuestionnaireData Answer;
    ApiBatch packed() const override;
};

}  // namespace game
