// The stand-in server's questionnaires: the fetch "010011", answered from the questions kept
// by id with "is_answered" from what was answered, and the answer "011007", whose
// "answer_data" text must read as the client prints it (an array of {"page_no", "text"} maps
// naming pages of the questionnaire). Answering questionnaire 1 finishes the tutorial: the
// account answer "010001" says "is_finish_tutorial" 1 from then on.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

struct StandinQuestionnaires {
    // Question id -> the "010011" answer without its "is_answered": {"question_data": [pages]}.
    std::map<int, platform::Value> Questions;
    std::set<int> Answered;               // question ids answered (or skipped)
    std::vector<platform::Value> Answers;  // the "011007" maps received
};

// Questionnaires 1 (the first run's) and 2 (after chapter 1), each a single-choice page, a
// multiple-choice page of at most two options and a free-text page.
StandinQuestionnaires DemoQuestionnaires();

void AddQuestionnaireHandlers(StandinHandlers& handlers);

}  // namespace standin
