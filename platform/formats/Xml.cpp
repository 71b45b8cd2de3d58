#include "platform/formats/Xml.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include <cstdint>
#include <exception>
#include <optional>

#include "platform/core/Text.h"

namespace platform::formats {

namespace {

pugi::xml_node Node(pugi::xml_node_struct* p) { return pugi::xml_node(p); }

pugi::xml_attribute FindAttribute(pugi::xml_node_struct* p, std::string_view name) {
    if (!p) return {};
    for (pugi::xml_attribute a = Node(p).first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return a;
    return {};
}

// A code point XML allows in a document: tab, line feed, carriage return, and the ranges
// without the other controls, the surrogates and U+FFFE/U+FFFF.
bool IsXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The first character reference in `raw` (a value read without expanding references) that
// names no XML character, as written ("&#0;"); none when every reference is allowed.
std::optional<std::string> ForbiddenReference(std::string_view raw) {
    for (std::size_t at = raw.find("&#"); at != std::string_view::npos; at = raw.find("&#", at + 2)) {
        const std::size_t end = raw.find(';', at);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view digits = raw.substr(at + 2, end - at - 2);
        int base = 10;
        if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
            base = 16;
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.size() > 8) continue;  // not a reference the parser expands
        std::uint32_t code = 0;
        bool number = true;
        for (char ch : digits) {
            int v = -1;
            if (ch >= '0' && ch <= '9') v = ch - '0';
            else if (base == 16 && ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
            else if (base == 16 && ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
            if (v < 0) {
                number = false;
                break;
            }
            code = code * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(v);
        }
        if (number && !IsXmlChar(code)) return std::string(raw.substr(at, end - at + 1));
    }
    return std::nullopt;
}

// Walks a tree parsed without reference expansion: a reference to a character XML forbids
// (NUL would cut the value short, a lone surrogate would leave broken UTF-8) refuses the
// document, naming the element, the attribute and the reference.
std::optional<std::string> CheckReferences(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
                if (auto ref = ForbiddenReference(a.value()))
                    return fmt::format("attribute \"{}\" of <{}> refers to a character XML does not allow ({})",
                                       a.name(), child.name(), *ref);
            }
            if (auto fault = CheckReferences(child)) return fault;
        } else if (child.type() == pugi::node_pcdata) {
            if (auto ref = ForbiddenReference(child.value()))
                return fmt::format("the text of <{}> refers to a character XML does not allow ({})", node.name(),
                                   *ref);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view XmlNode::Name() const { return m_node ? Node(m_node).name() : ""; }

std::string_view XmlNode::Text() const { return m_node ? Node(m_node).text().get() : ""; }

bool XmlNode::HasContent() const { return m_node && Node(m_node).first_child(); }

XmlNode XmlNode::Child(std::string_view name) const {
    if (!m_node) return {};
    for (pugi::xml_node c = Node(m_node).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) return XmlNode(c.internal_object());
    return {};
}

std::vector<XmlNode> XmlNode::Children(std::string_view name) const {
    std::vector<XmlNode> out;
    if (!m_node) return out;
    for (pugi::xml_node c = Node(m_node).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) out.push_back(XmlNode(c.internal_object()));
    return out;
}

std::vector<XmlNode> XmlNode::Children() const {
    std::vector<XmlNode> out;
    if (!m_node) return out;
    for (pugi::xml_node c = Node(m_node).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(XmlNode(c.internal_object()));
    return out;
}

XmlNode XmlNode::Parent() const {
    if (!m_node) return {};
    pugi::xml_node p = Node(m_node).parent();
    return p && p.type() == pugi::node_element ? XmlNode(p.internal_object()) : XmlNode();
}

bool XmlNode::HasAttribute(std::string_view name) const {
    return static_cast<bool>(FindAttribute(m_node, name));
}

std::string XmlNode::Attribute(std::string_view name, std::string_view fallback) const {
    pugi::xml_attribute a = FindAttribute(m_node, name);
    return a ? std::string(a.value()) : std::string(fallback);
}

std::int32_t XmlNode::AttributeInt(std::string_view name, std::int32_t fallback) const {
    pugi::xml_attribute a = FindAttribute(m_node, name);
    if (!a) return fallback;
    return platform::Text::ParseInt(a.value()).value_or(fallback);
}

float XmlNode::AttributeFloat(std::string_view name, float fallback) const {
    pugi::xml_attribute a = FindAttribute(m_node, name);
    if (!a) return fallback;
    return platform::Text::ParseFloat(a.value()).value_or(fallback);
}

bool XmlNode::AttributeBool(std::string_view name, bool fallback) const {
    pugi::xml_attribute a = FindAttribute(m_node, name);
    if (!a) return fallback;
    std::string_view v = platform::Text::Trim(a.value());
    if (platform::Text::EqualsIgnoreCase(v, "true") || v == "1") return true;
    if (platform::Text::EqualsIgnoreCase(v, "false") || v == "0") return false;
    return fallback;
}

std::vector<std::pair<std::string, std::string>> XmlNode::Attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!m_node) return out;
    for (pugi::xml_attribute a = Node(m_node).first_attribute(); a; a = a.next_attribute())
        out.emplace_back(a.name(), a.value());
    return out;
}

XmlDocument::XmlDocument() : m_doc(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlNode XmlDocument::Root() const {
    if (!m_doc) return {};
    pugi::xml_node root = m_doc->document_element();
    return root ? XmlNode(root.internal_object()) : XmlNode();
}

Result<XmlDocument> Xml::Parse(std::string_view text) {
    try {
        XmlDocument doc;
        // parse_default leaves out parse_doctype: a DOCTYPE is skipped, never read, and only
        // the five predefined entities and character references are expanded. Comments and
        // processing instructions are kept so that HasContent sees them; the element and
        // text reads skip them.
        pugi::xml_parse_result r = doc.m_doc->load_buffer(
            text.data(), text.size(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi,
            pugi::encoding_auto);
        if (!r)
            return MakeError(
                ErrorCode::Format,
                fmt::format("XML error at byte {}: {}", static_cast<long long>(r.offset), r.description()));
        // Character references are checked on a second reading that leaves them as written.
        if (text.find("&#") != std::string_view::npos) {
            pugi::xml_document raw;
            const unsigned rawFlags = (pugi::parse_default & ~pugi::parse_escapes);
            if (raw.load_buffer(text.data(), text.size(), rawFlags, pugi::encoding_auto)) {
                if (auto fault = CheckReferences(raw))
                    return MakeError(ErrorCode::Format, "XML error: " + *fault);
            }
        }
        return doc;
    } catch (const std::exception& ex) {
        return MakeError(ErrorCode::Format, std::string("XML could not be read: ") + ex.what());
    }
}

}  // namespace platform::formats
