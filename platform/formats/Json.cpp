/*
 * Parses JSON text into a tree and writes it back without letting library exceptions out, and
 * holds the helpers behind the header's templated field walk. Parse checks nesting first, then
 * parses quietly; only refused text is read a second time, to get a message. When a field read
 * fails, Fail records the reason at the innermost value, the Prepend functions add path steps as
 * the walk returns outward, and MakeReadError joins both into one error.
 */
#include "platform/formats/Json.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>
#include <system_error>

namespace platform::formats {

namespace json_detail {

double WidenFloat(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    if (res.ec != std::errc()) return static_cast<double>(v);
    double d = 0;
    auto back = std::from_chars(buf, res.ptr, d);
    if (back.ec != std::errc()) return static_cast<double>(v);
    return d;
}

std::string KindName(const JsonValue& v) {
    switch (v.type()) {
        case JsonValue::value_t::null: return "null";
        case JsonValue::value_t::boolean: return "a boolean";
        case JsonValue::value_t::number_integer:
        case JsonValue::value_t::number_unsigned: return "an integer";
        case JsonValue::value_t::number_float: return "a number";
        case JsonValue::value_t::string: return "a string";
        case JsonValue::value_t::array: return "an array";
        case JsonValue::value_t::object: return "an object";
        case JsonValue::value_t::binary: return "binary data";
        case JsonValue::value_t::discarded: return "nothing";
    }
    return "an unknown value";
}

// The path grows from the inside out, so each step goes in front: "[2]" becomes "ids[2]", then
// "bg.ids[2]". No dot goes before a bracket.
void PrependKey(ReadError& err, std::string_view key) {
    if (err.Path.empty())
        err.Path = std::string(key);
    else if (err.Path.front() == '[')
        err.Path = std::string(key) + err.Path;
    else
        err.Path = std::string(key) + "." + err.Path;
}

void PrependIndex(ReadError& err, std::size_t index) {
    std::string head = "[" + std::to_string(index) + "]";
    if (err.Path.empty())
        err.Path = head;
    else if (err.Path.front() == '[')
        err.Path = head + err.Path;
    else
        err.Path = head + "." + err.Path;
}

// Clears the path because the failing value is where it starts; callers add their steps
// afterwards. Returning false lets a reader fail in one statement.
bool Fail(ReadError& err, std::string what, const JsonValue& got) {
    err.Path.clear();
    err.What = std::move(what) + ", got " + KindName(got);
    return false;
}

Error MakeReadError(const ReadError& err) {
    return MakeError(ErrorCode::Format, err.Path.empty() ? err.What : err.Path + ": " + err.What);
}

}  // namespace json_detail

namespace {

// Collects the first syntax error of a document nlohmann refused.
struct ErrorSax {
    using Json = JsonValue;
    std::string message;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // The other callbacks return true to keep the parser going; false here stops it at the first
    // error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        std::string_view what = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
        if (auto close = what.find("] ");
            what.starts_with("[json.exception") && close != std::string_view::npos)
            what.remove_prefix(close + 2);
        message = std::string(what);
        return false;
    }
};

// Deep nesting is refused before parsing: later recursive walks (dump, converters) must
// not run out of stack on a hostile document.
bool WithinDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escape = false;
    for (char c : text) {
        // Brackets inside strings don't nest, so strings are tracked, and a backslash shields the
        // next character: an escaped quote doesn't close the string.
        if (inString) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket leaves the depth at 0 and is left for the parser to report.
            --depth;
        }
    }
    return true;
}

}  // namespace

Result<JsonValue> Json::Parse(std::string_view text) {
    if (!WithinDepth(text, MaxDepth))
        return MakeError(ErrorCode::Limit, fmt::format("JSON nested deeper than {} levels", MaxDepth));
    try {
        // With exceptions off, a refused document comes back as a discarded value that carries no
        // reason.
        JsonValue v = JsonValue::parse(text.begin(), text.end(), nullptr, false);
        if (!v.is_discarded()) return v;
        ErrorSax sax;
        JsonValue::sax_parse(text.begin(), text.end(), &sax);
        return MakeError(ErrorCode::Format,
                         sax.message.empty() ? std::string("malformed JSON") : sax.message);
    } catch (const std::exception& ex) {
        return MakeError(ErrorCode::Format, std::string("malformed JSON: ") + ex.what());
    }
}

std::string Json::Dump(const JsonValue& v) {
    try {
        // -1 turns indentation off, and false keeps non-ASCII text as UTF-8 instead of escaping
        // it.
        return v.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};  // only allocation failure gets here
    }
}

}  // namespace platform::formats
