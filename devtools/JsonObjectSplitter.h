// JsonObjectSplitter: turns a byte stream into whole top-level JSON objects, so a reader of a
// socket sees one message per object whatever the writes looked like (two objects in one write
// are two messages, one object over two writes is one). Strings and their escapes are followed,
// so braces inside them do not count. Used by the authoring link and the announcer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class JsonObjectSplitter {
public:
    static constexpr std::size_t DefaultMaxObjectBytes = 1024 * 1024;

    explicit JsonObjectSplitter(std::size_t maxObjectBytes = DefaultMaxObjectBytes);

    // Appends each object completed by these bytes to out, in order. False once the stream is
    // broken: an object grew past the cap, or something other than white space stood between
    // objects. A broken splitter takes nothing more until Reset (its owner drops the peer).
    bool Feed(std::string_view bytes, std::vector<std::string>& out);
    void Reset();

    bool Broken() const { return !m_fault.empty(); }
    // Why the stream broke; empty while it is whole.
    const std::string& Fault() const { return m_fault; }
    // Bytes of the object still open.
    std::size_t Pending() const { return m_current.size(); }

private:
    std::size_t m_max;
    std::string m_current;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    std::string m_fault;
};

}  // namespace game
