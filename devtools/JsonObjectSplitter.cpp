/*
 * Counts brackets to find where each top-level object ends, copying its bytes along the way
 * without parsing them. The partial object, the depth and the string state survive between Feed
 * calls, so an object may be cut at any byte, even right after a backslash.
 */
#include "devtools/JsonObjectSplitter.h"

#include <fmt/format.h>

namespace game {

JsonObjectSplitter::JsonObjectSplitter(std::size_t maxObjectBytes) : m_max(maxObjectBytes) {}

void JsonObjectSplitter::Reset() {
    m_current.clear();
    m_depth = 0;
    m_inString = false;
    m_escaped = false;
    m_fault.clear();
}

bool JsonObjectSplitter::Feed(std::string_view bytes, std::vector<std::string>& out) {
    if (Broken()) return false;
    for (const char c : bytes) {
        if (m_depth == 0) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
            if (c != '{') {
                m_fault = fmt::format("a byte 0x{:02x} outside an object", static_cast<unsigned char>(c));
                m_current.clear();
                return false;
            }
        }
        // Checked before the byte is stored: with a cap of 8, an object of exactly 8 bytes passes
        // and a ninth byte breaks the stream.
        if (m_current.size() >= m_max) {
            m_fault = fmt::format("an object larger than {} bytes", m_max);
            m_current.clear();
            return false;
        }
        m_current.push_back(c);
        // Inside a string only an unescaped quote matters: in {"a":"}"} the first closing brace
        // leaves the depth at 1.
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            continue;
        }
        if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            ++m_depth;
        } else if (c == '}' || c == ']') {
            // A stray closer inside the object is left to the JSON reader; the count only has
            // to find where the outermost object ends.
            if (--m_depth == 0) {
                out.push_back(std::move(m_current));
                m_current.clear();
            }
        }
    }
    return true;
}

}  // namespace game
