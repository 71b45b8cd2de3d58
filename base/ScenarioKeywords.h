// ScenarioKeywords: constants of the scenario text that several subsystems share (argument
// names of character actions, flag prefixes, text tags the canvas replaces, purchase counts).
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

struct ScenarioKeywords {
    // Last field of the following chapter's scenario reference at a chapter end.
    static constexpr std::int32_t NextScenarioValue = 1;
    // Quantity of the purchase request for a paid choice option.
    static constexpr std::int32_t PaidChoicePurchaseCount = 1;
    // Quantity of the purchase request for a cipher-puzzle hint.
    static constexpr std::int32_t HintPurchaseCount = 1;

    // Argument names of character actions.
    static constexpr std::string_view StyleKey = "style";
    static constexpr std::string_view ExpressionKey = "expression";

    // A flag whose name begins with this (letter case ignored) is kept in the save's end flags.
    static constexpr std::string_view EndFlagPrefix = "EFLG_";
    static constexpr std::string_view ChapterFlagPrefix = "CFLG_";

    // Text tags the canvas replaces with the saved answering character ("[name:...]") and the
    // saved answer of the cipher puzzle.
    static constexpr std::string_view CryptographInputCharacterTag = "[CryptographInputCharacter]";
    static constexpr std::string_view CryptographInputDataTag = "[CryptographInputData]";
};

}  // namespace game
