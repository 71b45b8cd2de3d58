/*
 * Reads a MessagePack answer into questionnaire pages and prints finished pages back as text.
 * Reading runs from Unpack through ReadQuestionnaire to ReadPages, and a field reader's error
 * climbs back the same way, dropping the partly filled record. Map entries are taken in the order
 * they arrive, which matters because a key alone divides one page from the next. Printing runs
 * from QuestionnaireAnswerText through AnswerTextWriter, whose one piece of state is the text so
 * far, so its calls must come in output order.
 */
#include "api/QuestionnaireRecords.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>

#include "api/AnswerFields.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

namespace {

// The field readers, each error text opening "questionnaire answer: ".
constexpr AnswerFields kFields{"questionnaire answer: "};

// One element of "question_data": the pages it holds, each starting at a "page_no".
Status ReadPages(MsgPackView element, std::vector<QuestionnairePage>& pages) {
    // Points into the vector, so it holds only until the next emplace_back, which may move the
    // pages; the "page_no" branch sets it anew from that same call.
    QuestionnairePage* current = nullptr;
    for (const auto& [k, v] : element.Entries()) {
        const std::string key = k.ToValueKey().ToString();
        Status st;
        if (key == "page_no") {
            current = &pages.emplace_back();
            st = kFields.ReadInt32(key, v, current->PageNo);
        } else if (!current) {
            continue;
        } else if (key == "page_type") {
            st = kFields.ReadInt32(key, v, current->PageType);
        } else if (key == "page_param") {
            st = kFields.ReadInt32(key, v, current->PageParam);
        } else if (key == "is_answer_required") {
            st = kFields.ReadBool(key, v, current->IsAnswerRequired);
        } else if (key == "text_key_array") {
            if (!v.IsArray()) return kFields.WrongKind(key, v, "an array");
            for (MsgPackView text : v.Items()) {
                const auto s = text.GetString();
                if (!s) return kFields.WrongKind("text_key_array", text, "a text");
                current->TextKeys.emplace_back(*s);
                // Grows in step with TextKeys, so one index serves both lists; the printer relies
                // on this when it sends an index of Answers as the option number.
                current->Answers.push_back(false);
            }
        }
        if (!st) return st;
    }
    return {};
}

platform::Result<QuestionnaireData> ReadQuestionnaire(MsgPackView value) {
    QuestionnaireData data;
    // A value that is no map gives an empty record rather than an error, as elements that are no
    // maps are passed over below; a field of the wrong kind inside a map does fail the read.
    if (!value.IsMap()) return data;
    for (const auto& [k, v] : value.Entries()) {
        const std::string key = k.ToValueKey().ToString();
        if (key == "is_answered") {
            if (auto st = kFields.ReadBool(key, v, data.IsAnswered); !st) return st.Err();
        } else if (key == "question_data" && v.IsArray()) {
            for (MsgPackView element : v.Items()) {
                if (!element.IsMap()) continue;
                // Pages of later elements are appended to the same list, so the list keeps the
                // order of the answer across elements.
                if (auto st = ReadPages(element, data.Pages); !st) return st.Err();
            }
        }
    }
    return data;
}

// The printer of the answer text.
class AnswerTextWriter {
public:
    std::string Out;

    void Integer(std::int64_t n) { Out += std::to_string(n); }

    // Elements as "[ a, b ]", the empty array as "[]"; each element writes itself.
    template <class Range, class WriteElement>
    void Array(const Range& elements, WriteElement write) {
        // The separator goes before an element and the closing space depends on whether anything
        // was written: 1 and 3 give "[ 1, 3 ]", while no elements leave `first` true and give
        // "[]".
        Out += '[';
        bool first = true;
        for (const auto& element : elements) {
            if (!first) Out += ',';
            Out += ' ';
            write(element);
            first = false;
        }
        if (!first) Out += ' ';
        Out += ']';
    }

    void String(std::string_view text) {
        Out += '"';
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t length = 0;
            // Decode sets the length to 1 or more even for bad bytes, and the loop needs that to
            // move on.
            const char32_t cp = Decode(text.substr(i), length);
            // One replacement stands for the whole broken start, not for one byte: E2 82 41 gives
            // a single U+FFFD for the first two bytes, then "A".
            if (cp == Invalid) {
                Out += "\xEF\xBF\xBD";  // U+FFFD in place of the bytes that are no UTF-8
            } else if (cp < 0x80) {
                Ascii(static_cast<char>(cp));
            } else if (IsEscapedCodePoint(cp)) {
                Unicode(cp);
            } else {
                Out.append(text.substr(i, length));
            }
            i += length;
        }
        Out += '"';
    }

private:
    static constexpr char32_t Invalid = 0xFFFFFFFF;

    void Ascii(char c) {
        switch (c) {
            case '"': Out += "\\\""; return;
            case '\\': Out += "\\\\"; return;
            case '/': Out += "\\/"; return;
            case '\b': Out += "\\b"; return;
            case '\f': Out += "\\f"; return;
            case '\n': Out += "\\n"; return;
            case '\r': Out += "\\r"; return;
            case '\t': Out += "\\t"; return;
            default: break;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            Unicode(static_cast<char32_t>(c));
        else
            Out += c;
    }

    // The C1 controls and the noncharacters, which no text means to send as they are.
    static bool IsEscapedCodePoint(char32_t cp) {
        // ASCII is handled before this test, so the first range means 0x80 to 0x9F here. The mask
        // drops the plane number and the lowest bit, which catches the last two code points of a
        // plane: 0x1FFFF & 0xFFFE is 0xFFFE.
        return cp <= 0x9F || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
    }

    void Hex4(std::uint32_t unit) {
        static constexpr char digits[] = "0123456789abcdef";
        Out += "\\u";
        // Takes the highest four bits first and keeps leading zeros, so 0x1F is written as 001f.
        for (int shift = 12; shift >= 0; shift -= 4) Out += digits[(unit >> shift) & 0xF];
    }

    // \uXXXX, or the UTF-16 pair past the first plane.
    void Unicode(char32_t cp) {
        if (cp < 0x10000) {
            Hex4(cp);
            return;
        }
        // The 20 bits left after the subtraction are split into two halves of ten. For U+1FFFE, v
        // is 0xFFFE, which gives D83F and DFFE.
        const std::uint32_t v = cp - 0x10000;
        Hex4(0xD800 + (v >> 10));
        Hex4(0xDC00 + (v & 0x3FF));
    }

    // The code point that starts `bytes` and its length; Invalid with the length of the
    // longest start of a valid sequence (at least 1) when the bytes are no UTF-8.
    static char32_t Decode(std::string_view bytes, std::size_t& length) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        const unsigned char lead = byte(0);
        length = 1;
        if (lead < 0x80) return lead;
        std::size_t count = 0;
        // The range allowed for the next byte. Some lead bytes narrow it for the second byte, and
        // the loop widens it again for the later ones.
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;   // no overlong forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        } else {
            // Takes in stray continuation bytes (80 to BF), C0 and C1, which could only start
            // overlong forms, and F5 and up, each with length 1.
            return Invalid;
        }
        for (std::size_t i = 1; i <= count; ++i) {
            // The size test must come first, since a text cut off inside a sequence would
            // otherwise be read past its end.
            if (i >= bytes.size() || byte(i) < low || byte(i) > high) return Invalid;
            // Each continuation byte adds six bits: C3 A9 starts as 3, then becomes 0xC0 | 0x29,
            // which is 0xE9.
            cp = (cp << 6) | (byte(i) & 0x3F);
            low = 0x80;
            high = 0xBF;
            // Moves on only after a byte is accepted, so on failure the length leaves out the
            // offending byte and the caller decodes that one afresh.
            length = i + 1;
        }
        return cp;
    }
};

}  // namespace

platform::Result<std::optional<QuestionnaireData>> QuestionnaireData::Unpack(MsgPackView answer) {
    std::optional<QuestionnaireData> result;
    // An answer that is no map counts as one without the record: the result is none, not an error.
    if (!answer.IsMap()) return result;
    for (const auto& [k, v] : answer.Entries()) {
        if (k.ToValueKey().ToString() != GetQuestionnaireRequest::ApiId) continue;
        auto data = ReadQuestionnaire(v);
        if (!data) return data.Err();
        result = std::move(*data);
    }
    return result;
}

std::string QuestionnaireAnswerText(const QuestionnaireData& data) {
    const std::size_t pageCount = data.Pages.size();
    // The count is raised to 0 before the cast, because a negative number would turn into a huge
    // unsigned one, and is then capped by the pages there are: with 3 pages, -1 gives 0 and 5
    // gives 3.
    const std::size_t sent =
        data.IsSkip ? std::min(static_cast<std::size_t>(std::max(data.AnsweredPageCount, 0)), pageCount)
                    : pageCount;
    std::vector<const QuestionnairePage*> answered;
    for (std::size_t i = 0; i < sent; ++i) {
        const QuestionnairePage& page = data.Pages[i];
        // The filter runs after the cut, so pages without an answer use up the count too: a count
        // of 2 over page types 1, 3 and 4 sends just the page of type 3.
        if (page.PageType >= 2 && page.PageType <= 4) answered.push_back(&page);
    }
    AnswerTextWriter writer;
    writer.Array(answered, [&writer](const QuestionnairePage* page) {
        writer.Out += "{ ";
        writer.String("page_no");
        writer.Out += " : ";
        writer.Integer(page->PageNo);
        writer.Out += ", ";
        writer.String("text");
        writer.Out += " : ";
        if (page->PageType == 4) {
            // A free-text page left without a text is still sent, with "" as its text.
            writer.String(page->FreeText.value_or(std::string()));
        } else {
            std::vector<std::size_t> chosen;
            // Starts at 1 because entry 0 belongs to the question.
            for (std::size_t i = 1; i < page->Answers.size(); ++i)
                if (page->Answers[i]) chosen.push_back(i);
            // The numbers are printed by a writer of their own and then quoted as one string, so
            // options 1 and 3 go out as the text "[ 1, 3 ]" and a page with no choice as "[]", not
            // as a nested array.
            AnswerTextWriter numbers;
            numbers.Array(chosen, [&numbers](std::size_t i) { numbers.Integer(static_cast<std::int64_t>(i)); });
            writer.String(numbers.Out);
        }
        writer.Out += " }";
    });
    return writer.Out;
}

ApiBatch GetQuestionnaireRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).DecimalText("question_id", QuestionId);
    return batch;
}

ApiBatch AnswerQuestionnaireRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .DecimalText("question_id", Answer.QuestionId)
        .Bool("is_skip", Answer.IsSkip)
        .Text("answer_data", QuestionnaireAnswerText(Answer));
    return batch;
}

}  // namespace game
