// The block table rows and the character test. The rows keep the stored data's own names,
// odd ones included, since refused blocks are found by exact name.
#include "base/UnicodeRangeTable.h"

#include <fmt/format.h>

#include <cstdio>

#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"

namespace game {
namespace {

// One stored block as plain constants. LoadRanges copies each into a UnicodeRange, which adds the
// Invalid flag, so marking blocks as refused never alters this data.
struct Row {
    const char* Name;
    // Not unique: related blocks share a number, as the four Cyrillic rows share 9. It can't serve
    // as a key for a row.
    int Bit;
    int Start;
    // Inclusive, so Basic Latin still holds 0x007F and the next row starts at 0x0080.
    int End;
};

// The adjacent literals join into one string, which is the row's full name. Refusing this block by
// name would need the entire text, since names are compared whole.
constexpr const char* kNonPlane0 =
    "Non-Plane 0. Note that setting this bit implies that there is at least one supplementary code point "
    "beyond the Basic Multilingual Plane (BMP) that is supported by this font. See Surrogates and "
    "Supplementary Characters.";

// The rows are ordered by Bit, not by Start: Phonetic Extensions at 0x1D00 comes before Spacing
// Modifier Letters at 0x02B0. A binary search on Start would therefore miss rows, and the lookup
// scans them in turn. The ranges also leave gaps, such as 0x0800 to 0x08FF, whose characters
// belong to no row.
const Row kRows[] = {
    {"Basic Latin", 0, 0x0000, 0x007F},
    {"Latin-1 Supplement", 1, 0x0080, 0x00FF},
    {"Latin Extended-A", 2, 0x0100, 0x017F},
    {"Latin Extended-B", 3, 0x0180, 0x024F},
    {"IPA Extensions", 4, 0x0250, 0x02AF},
    {"Phonetic Extensions", 4, 0x1D00, 0x1D7F},
    {"Phonetic Extensions Supplement", 4, 0x1D80, 0x1DBF},
    {"Spacing Modifier Letters", 5, 0x02B0, 0x02FF},
    {"Modifier Tone Letters", 5, 0xA700, 0xA71F},
    {"Combining Diacritical Marks", 6, 0x0300, 0x036F},
    {"Combining Diacritical Marks Supplement", 6, 0x1DC0, 0x1DFF},
    {"Greek and Coptic", 7, 0x0370, 0x03FF},
    {"Coptic", 8, 0x2C80, 0x2CFF},
    {"Cyrillic", 9, 0x0400, 0x04FF},
    {"Cyrillic Supplement", 9, 0x0500, 0x052F},
    {"Cyrillic Extended-A", 9, 0x2DE0, 0x2DFF},
    {"Cyrillic Extended-B", 9, 0xA640, 0xA69F},
    {"Armenian", 10, 0x0530, 0x058F},
    {"Hebrew", 11, 0x0590, 0x05FF},
    {"&hVai", 12, 0xA500, 0xA63F},
    {"Arabic", 13, 0x0600, 0x06FF},
    {"Arabic Supplement", 13, 0x0750, 0x077F},
    {"NKo", 14, 0x07C0, 0x07FF},
    {"Devanagari", 15, 0x0900, 0x097F},
    {"Bengali", 16, 0x0980, 0x09FF},
    {"Gurmukhi", 17, 0x0A00, 0x0A7F},
    {"Gujarati", 18, 0x0A80, 0x0AFF},
    {"Oriya", 19, 0x0B00, 0x0B7F},
    {"Tamil", 20, 0x0B80, 0x0BFF},
    {"Telugu", 21, 0x0C00, 0x0C7F},
    {"Kannada", 22, 0x0C80, 0x0CFF},
    {"Malayalam", 23, 0x0D00, 0x0D7F},
    {"Thai", 24, 0x0E00, 0x0E7F},
    {"Lao", 25, 0x0E80, 0x0EFF},
    {"Georgian", 26, 0x10A0, 0x10FF},
    {"Georgian Supplement", 26, 0x2D00, 0x2D2F},
    {"Balinese", 27, 0x1B00, 0x1B7F},
    {"Hangul Jamo", 28, 0x1100, 0x11FF},
    {"Latin Extended Additional", 29, 0x1E00, 0x1EFF},
    {"Latin Extended-C", 29, 0x2C60, 0x2C7F},
    {"Latin Extended-D", 29, 0xA720, 0xA7FF},
    {"Greek Extended", 30, 0x1F00, 0x1FFF},
    {"General Punctuation", 31, 0x2000, 0x206F},
    {"Supplemental Punctuation", 31, 0x2E00, 0x2E7F},
    {"Superscripts And Subscripts", 32, 0x2070, 0x209F},
    {"Currency Symbols", 33, 0x20A0, 0x20CF},
    {"Combining Diacritical Marks For Symbols", 34, 0x20D0, 0x20FF},
    {"Letterlike Symbols", 35, 0x2100, 0x214F},
    {"Number Forms", 36, 0x2150, 0x218F},
    {"Arrows", 37, 0x2190, 0x21FF},
    {"Supplemental Arrows-A", 37, 0x27F0, 0x27FF},
    {"Supplemental Arrows-B", 37, 0x2900, 0x297F},
    {"Miscellaneous Symbols and Arrows", 37, 0x2B00, 0x2BFF},
    {"Mathematical Operators", 38, 0x2200, 0x22FF},
    {"Supplemental Mathematical Operators", 38, 0x2A00, 0x2AFF},
    {"Miscellaneous Mathematical Symbols-A", 38, 0x27C0, 0x27EF},
    {"Miscellaneous Mathematical Symbols-B", 38, 0x2980, 0x29FF},
    {"Miscellaneous Technical", 39, 0x2300, 0x23FF},
    {"Control Pictures", 40, 0x2400, 0x243F},
    {"Optical Character Recognition", 41, 0x2440, 0x245F},
    {"Enclosed Alphanumerics", 42, 0x2460, 0x24FF},
    {"Box Drawing", 43, 0x2500, 0x257F},
    {"Block Elements", 44, 0x2580, 0x259F},
    {"Geometric Shapes", 45, 0x25A0, 0x25FF},
    {"Miscellaneous Symbols", 46, 0x2600, 0x26FF},
    {"Dingbats", 47, 0x2700, 0x27BF},
    {"CJK Symbols And Punctuation", 48, 0x3000, 0x303F},
    {"Hiragana", 49, 0x3040, 0x309F},
    {"Katakana", 50, 0x30A0, 0x30FF},
    {"Katakana Phonetic Extensions", 50, 0x31F0, 0x31FF},
    {"Bopomofo", 51, 0x3100, 0x312F},
    {"Bopomofo Extended", 51, 0x31A0, 0x31BF},
    {"Hangul Compatibility Jamo", 52, 0x3130, 0x318F},
    {"Phags-pa", 53, 0xA840, 0xA87F},
    {"Enclosed CJK Letters And Months", 54, 0x3200, 0x32FF},
    {"CJK Compatibility", 55, 0x3300, 0x33FF},
    {"Hangul Syllables", 56, 0xAC00, 0xD7AF},
    {kNonPlane0, 57, 0xD800, 0xDFFF},
    {"Phoenician", 58, 0x10900, 0x1091F},
    {"CJK Unified Ideographs", 59, 0x4E00, 0x9FFF},
    {"CJK Radicals Supplement", 59, 0x2E80, 0x2EFF},
    {"Kangxi Radicals", 59, 0x2F00, 0x2FDF},
    {"Ideographic Description Characters", 59, 0x2FF0, 0x2FFF},
    {"CJK Unified Ideographs Extension A", 59, 0x3400, 0x4DBF},
    {"CJK Unified Ideographs Extension B", 59, 0x20000, 0x2A6DF},
    {"Kanbun", 59, 0x3190, 0x319F},
    {"Private Use Area (plane 0)", 60, 0xE000, 0xF8FF},
    {"CJK Strokes", 61, 0x31C0, 0x31EF},
    {"CJK Compatibility Ideographs", 61, 0xF900, 0xFAFF},
    {"CJK Compatibility Ideographs Supplement", 61, 0x2F800, 0x2FA1F},
    {"Alphabetic Presentation Forms", 62, 0xFB00, 0xFB4F},
    {"Arabic Presentation Forms-A", 63, 0xFB50, 0xFDFF},
    {"Combining Half Marks", 64, 0xFE20, 0xFE2F},
    {"Vertical Forms", 65, 0xFE10, 0xFE1F},
    {"CJK Compatibility Forms", 65, 0xFE30, 0xFE4F},
    {"Small Form Variants", 66, 0xFE50, 0xFE6F},
    {"Arabic Presentation Forms-B", 67, 0xFE70, 0xFEFF},
    {"Halfwidth And Fullwidth Forms", 68, 0xFF00, 0xFFEF},
    {"Specials", 69, 0xFFF0, 0xFFFF},
    {"Tibetan", 70, 0x0F00, 0x0FFF},
    {"Syriac", 71, 0x0700, 0x074F},
    {"Thaana", 72, 0x0780, 0x07BF},
    {"Sinhala", 73, 0x0D80, 0x0DFF},
    {"Myanmar", 74, 0x1000, 0x109F},
    {"Ethiopic", 75, 0x1200, 0x137F},
    {"Ethiopic Supplement", 75, 0x1380, 0x139F},
    {"Ethiopic Extended", 75, 0x2D80, 0x2DDF},
    {"Cherokee", 76, 0x13A0, 0x13FF},
    {"Unified Canadian Aboriginal Syllabics", 77, 0x1400, 0x167F},
    {"Ogham", 78, 0x1680, 0x169F},
    {"Runic", 79, 0x16A0, 0x16FF},
    {"Khmer", 80, 0x1780, 0x17FF},
    {"Khmer Symbols", 80, 0x19E0, 0x19FF},
    {"Mongolian", 81, 0x1800, 0x18AF},
    {"Braille Patterns", 82, 0x2800, 0x28FF},
    {"Yi Syllables", 83, 0xA000, 0xA48F},
    {"Yi Radicals", 83, 0xA490, 0xA4CF},
    {"Tagalog", 84, 0x1700, 0x171F},
    {"Hanunoo", 84, 0x1720, 0x173F},
    {"Buhid", 84, 0x1740, 0x175F},
    {"Tagbanwa", 84, 0x1760, 0x177F},
    {"Old Italic", 85, 0x10300, 0x1032F},
    {"Gothic", 86, 0x10330, 0x1034F},
    {"Deseret", 87, 0x10400, 0x1044F},
    {"Byzantine Musical Symbols", 88, 0x1D000, 0x1D0FF},
    {"Musical Symbols", 88, 0x1D100, 0x1D1FF},
    {"Ancient Greek Musical Notation", 88, 0x1D200, 0x1D24F},
    {"Mathematical Alphanumeric Symbols", 89, 0x1D400, 0x1D7FF},
    {"Private Use (plane 15)", 90, 0xFF000, 0xFFFFD},
    {"Private Use (plane 16)", 90, 0x100000, 0x10FFFD},
    {"Variation Selectors", 91, 0xFE00, 0xFE0F},
    {"Variation Selectors Supplement", 91, 0xE0100, 0xE01EF},
    {"Tags", 92, 0xE0000, 0xE007F},
    {"Limbu", 93, 0x1900, 0x194F},
    {"Tai Le", 94, 0x1950, 0x197F},
    {"New Tai Lue", 95, 0x1980, 0x19DF},
    {"Buginese", 96, 0x1A00, 0x1A1F},
    {"Glagolitic", 97, 0x2C00, 0x2C5F},
    {"Tifinagh", 98, 0x2D30, 0x2D7F},
    {"Yijing Hexagram Symbols", 99, 0x4DC0, 0x4DFF},
    {"Syloti Nagri", 100, 0xA800, 0xA82F},
    {"Linear B Syllabary", 101, 0x10000, 0x1007F},
    {"Linear B Ideograms", 101, 0x10080, 0x100FF},
    {"Aegean Numbers", 101, 0x10100, 0x1013F},
    {"Ancient Greek Numbers", 102, 0x10140, 0x1018F},
    {"Ugaritic", 103, 0x10380, 0x1039F},
    {"Old Persian", 104, 0x103A0, 0x103DF},
    {"Shavian", 105, 0x10450, 0x1047F},
    {"Osmanya", 106, 0x10480, 0x104AF},
    {"Cypriot Syllabary", 107, 0x10800, 0x1083F},
    {"Kharoshthi", 108, 0x10A00, 0x10A5F},
    {"Tai Xuan Jing Symbols", 109, 0x1D300, 0x1D35F},
    {"Cuneiform", 110, 0x12000, 0x123FF},
    {"Cuneiform Numbers and Punctuation", 110, 0x12400, 0x1247F},
    {"Counting Rod Numerals", 111, 0x1D360, 0x1D37F},
    {"Sundanese", 112, 0x1B80, 0x1BBF},
    {"Lepcha", 113, 0x1C00, 0x1C4F},
    {"Ol Chiki", 114, 0x1C50, 0x1C7F},
    {"Saurashtra", 115, 0xA880, 0xA8DF},
    {"Kayah Li", 116, 0xA900, 0xA92F},
    {"Rejang", 117, 0xA930, 0xA95F},
    {"Cham", 118, 0xAA00, 0xAA5F},
    {"hAncient Symbols", 119, 0x10190, 0x101CF},
    {"Phaistos Disc", 120, 0x101D0, 0x101FF},
    {"Carian", 121, 0x102A0, 0x102DF},
    {"Lycian", 121, 0x10280, 0x1029F},
    {"Lydian", 121, 0x10920, 0x1093F},
    {"Domino Tiles", 122, 0x1F030, 0x1F09F},
    {"Mahjong Tiles", 122, 0x1F000, 0x1F02F},
};

// Rows and flag must be reset together. With the rows gone but IsLoaded still true, the lookup
// would search an empty table and refuse every character; with both reset, the next lookup loads
// the rows again. Clearing also ends the life of any row pointer handed out earlier.
PF_STATIC_RESET(UnicodeRangeTable_Reset, [] {
    UnicodeRangeTable::Ranges.clear();
    UnicodeRangeTable::IsLoaded = false;
});

}  // namespace

// Owns the rows that getCharUnicodeRange points into, so those pointers last only until the next
// load or reset.
std::vector<UnicodeRange> UnicodeRangeTable::Ranges;
bool UnicodeRangeTable::IsLoaded = false;
// Each entry must match a table name exactly, because LoadRanges passes over an unknown name
// without a message. "Specials" does more than refuse its own characters: GetCodePoint turns
// surrogates into 0xFFFD, which lies in that block, so this entry is also what refuses characters
// beyond the 16-bit range.
const std::vector<std::string> UnicodeRangeTable::InvalidBlockNames = {
    "Miscellaneous Symbols and Arrows", "Miscellaneous Symbols", "Specials", "Letterlike Symbols"};

// Both ends are padded to eight lowercase hex digits: the Hiragana row gives "00003040-0000309f :
// Hiragana".
std::string UnicodeRange::ToString() const {
    return fmt::format("{:08x}-{:08x} : {}", StartRange, EndRange, Name);
}

// Builds a fresh table on every call, so flags from an earlier load don't carry over. The names
// given are the complete list of refused blocks, not an addition to InvalidBlockNames, and null
// refuses none.
void UnicodeRangeTable::LoadRanges(const std::vector<std::string>* invalidNames) {
    std::vector<UnicodeRange> rows;
    rows.reserve(std::size(kRows));
    for (const auto& r : kRows) rows.push_back(UnicodeRange{r.Name, r.Bit, r.Start, r.End, false});
    if (invalidNames) {
        for (const auto& name : *invalidNames) {
            for (auto& row : rows) {
                if (row.Name == name) {
                    row.Invalid = true;
                    // Names are unique in the table, so the scan can stop at the first match. A
                    // second row with the same name would stay unflagged.
                    break;
                }
            }
        }
    }
    Ranges = std::move(rows);
    // Set whichever list was used, so a table loaded explicitly with other names stays in force:
    // the lookup applies InvalidBlockNames only when nothing is loaded.
    IsLoaded = true;
}

int UnicodeRangeTable::GetCodePoint(char16_t unit) {
    // A surrogate is half of a character and has no code point of its own, so either half becomes
    // 0xFFFD, the replacement character. Units are judged singly and pairs are not joined.
    if (unit >= 0xD800 && unit <= 0xDFFF) return 0xFFFD;
    return static_cast<int>(unit);
}

// Finds the block of one UTF-16 unit by scanning the rows, or null when it falls in a gap. A
// refused block is still returned, so callers must check Invalid as well as null. The pointer is
// into Ranges and must not be kept across a load or reset.
const UnicodeRange* UnicodeRangeTable::getCharUnicodeRange(char16_t unit, bool debug) {
    // Loading on first use means callers need no set-up call, and a lookup after a reset gets the
    // default refused blocks back.
    if (!IsLoaded) LoadRanges(&InvalidBlockNames);
    const int cp = GetCodePoint(unit);
    const UnicodeRange* found = nullptr;
    for (const auto& row : Ranges) {
        if (row.StartRange <= cp && cp <= row.EndRange) {
            found = &row;
            break;
        }
    }
    if (debug) {
        // A developer aid only; the console, not the game log.
        std::string ch;
        // Prints the mapped code point, so a surrogate shows as the replacement character and not
        // as invalid UTF-8.
        platform::Text::AppendUtf8(ch, static_cast<char32_t>(cp));
        std::printf("%s -> %s\n", ch.c_str(), found ? found->Name.c_str() : "");
    }
    return found;
}

// Accepts text only when every unit lies in a known block that is not refused, and stops at the
// first that fails, which also ends the debug output. With the default list, U+3042 passes as
// Hiragana, while U+2605 fails as Miscellaneous Symbols and U+0800 fails for having no row. Empty
// text passes.
bool UnicodeRangeTable::ValidateString(std::u16string_view text, bool debug) {
    for (char16_t unit : text) {
        const UnicodeRange* row = getCharUnicodeRange(unit, debug);
        if (!row || row->Invalid) return false;
    }
    return true;
}

// Converts first because the table is searched by UTF-16 unit, not by byte. A four-byte UTF-8
// character becomes two surrogates, each looked up as 0xFFFD.
bool UnicodeRangeTable::ValidateString(std::string_view utf8, bool debug) {
    return ValidateString(platform::Text::ToUtf16(utf8), debug);
}

}  // namespace game
