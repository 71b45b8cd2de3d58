#include "base/InputValidator.h"

#include <random>

#include "base/UnicodeRangeTable.h"
#include "platform/core/Text.h"

namespace game {

bool InputValidator::IsValidName(std::u16string_view text, int maxLength) {
    const auto n = static_cast<long long>(text.size());
    if (n < 1 || n > maxLength) return false;
    return UnicodeRangeTable::ValidateString(text, false);
}

bool InputValidator::IsValidName(std::string_view utf8, int maxLength) {
    return IsValidName(platform::Text::ToUtf16(utf8), maxLength);
}

std::string InputValidator::RandomAlphanumeric(int count) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(kChars[pick(rng)]);
    return out;
}

}  // namespace game
