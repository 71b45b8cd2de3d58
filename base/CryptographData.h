// The page data of a cipher puzzle (CryptographData with its hints) that the runner builds from
// a cryptograph block, and the result (CryptographResult) that the page hands back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formats/Json.h"

namespace game {

// One hint or the answer of a cipher puzzle.
struct CryptographHintData {
    std::string HintKey;  // product key
    std::int32_t HintNo = 0;
    bool IsAnswer = false;
    std::string HintText;
    std::string HintImagePath;
    bool IsLock = false;
    std::int32_t UnlockRubyNum = 0;

    PF_JSON_FIELDS(HintKey, HintNo, IsAnswer, HintText, HintImagePath, IsLock, UnlockRubyNum)
};

struct CryptographData {
    bool IsInputPerson = false;  // this player enters the code
    std::vector<std::string> CryptographImagePath;
    std::vector<std::string> DiallockData;  // the dial lock's symbols
    std::string DiallockCode;
    std::int32_t LifeCurrent = 0;
    std::int32_t LifeMax = 0;
    std::int32_t TimeLimitSec = 0;
    std::vector<CryptographHintData> HintDataList;
    bool IsSoloPlay = false;
    std::int32_t CommandId = 0;

    PF_JSON_FIELDS(IsInputPerson, CryptographImagePath, DiallockData, DiallockCode, LifeCurrent, LifeMax,
                   TimeLimitSec, HintDataList, IsSoloPlay, CommandId)
};

// What the page decided.
enum class CryptographResultType : std::int32_t { NONE = 0, CORRECT = 1, INCORRECT = 2, TIME_IS_UP = 3 };

// The result of one cipher input.
struct CryptographResult {
    CryptographResultType Result = CryptographResultType::NONE;
    // The wheel values concatenated without separator (for the partner, the input person's
    // entry); empty while NONE.
    std::string InputData;

    PF_JSON_FIELDS(Result, InputData)
};

}  // namespace game
