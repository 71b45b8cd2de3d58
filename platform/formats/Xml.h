// Xml: a read-only DOM over pugixml for canvas files, settings and server replies. The
// parser expands no external entities and reads no DTD. Attribute reads take a fallback for
// missing or malformed values. Nothing here logs: the caller names the source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace platform::formats {

// A handle to an element inside its XmlDocument; valid while the document lives. An empty
// node (from a missing child) answers every read with its fallback.
class XmlNode {
public:
    XmlNode() = default;

    bool Valid() const { return m_node != nullptr; }
    explicit operator bool() const { return Valid(); }

    std::string_view Name() const;
    // The text directly inside the element (its first text or CDATA child).
    std::string_view Text() const;
    // True when the element holds anything: a child element, a comment, a processing
    // instruction or text other than white space (white-space-only text is not kept).
    bool HasContent() const;

    // First child element with that name, or an empty node.
    XmlNode Child(std::string_view name) const;
    // Child elements with that name, in document order.
    std::vector<XmlNode> Children(std::string_view name) const;
    // All child elements, in document order.
    std::vector<XmlNode> Children() const;
    XmlNode Parent() const;

    bool HasAttribute(std::string_view name) const;
    std::string Attribute(std::string_view name, std::string_view fallback = {}) const;
    // A whole plain decimal (surrounding white space allowed), else the fallback.
    std::int32_t AttributeInt(std::string_view name, std::int32_t fallback = 0) const;
    float AttributeFloat(std::string_view name, float fallback = 0) const;
    // "true"/"false"/"1"/"0", any case, else the fallback.
    bool AttributeBool(std::string_view name, bool fallback = false) const;
    // (name, value) in document order.
    std::vector<std::pair<std::string, std::string>> Attributes() const;

private:
    friend class XmlDocument;
    explicit XmlNode(pugi::xml_node_struct* node) : m_node(node) {}
    pugi::xml_node_struct* m_node = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // The document element.
    XmlNode Root() const;

private:
    friend struct Xml;
    std::unique_ptr<pugi::xml_document> m_doc;
};

struct Xml {
    // Parses UTF-8 text (a byte-order mark is allowed). The error names the offset and fault.
    static Result<XmlDocument> Parse(std::string_view text);
};

}  // namespace platform::formats
