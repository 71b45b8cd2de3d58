#include "platform/formats/Xml.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include <exception>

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
        return doc;
    } catch (const std::exception& ex) {
        return MakeError(ErrorCode::Format, std::string("XML could not be read: ") + ex.what());
    }
}

}  // namespace platform::formats
