/*
 * Cuts UTF-8 text by its UTF-16 length and fills marks in localised text.
 */
#include "base/StringUtil.h"

#include "platform/log/Log.h"

namespace game {

std::optional<std::string> StringUtil::Truncate(std::string_view s, int count) {
    if (count < 0) {
        platform::log::Log::Error("StringUtil.Truncate: count {} is out of range", count);
        return std::nullopt;
    }
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // A sequence cut short by the end of the text counts only its remaining bytes.
        if (i + len > s.size()) len = s.size() - i;
        const std::size_t width = len == 4 ? 2 : 1;  // supplementary characters are two units
        // With count 2, "A" and then a four-byte character need 1 + 2 units, so only "A" is kept.
        if (units + width > static_cast<std::size_t>(count)) break;
        units += width;
        i += len;
    }
    return std::string(s.substr(0, i));
}

std::string StringUtil::WithArgument(std::string text, std::string_view index, const std::string& value) {
    const std::string mark = "{" + std::string(index) + "}";
    // Searching on after the inserted value keeps a mark inside that value from being replaced
    // again, which could loop forever.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace game
