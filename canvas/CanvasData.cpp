/*
 * Turns a canvas file and its includes into layer records and node records in two passes. Load
 * first lets FileStep read the files depth-first and collect the parsed documents, then reverses
 * that list so that the top-level file comes first, and only then builds records from it.
 * ParseNode walks one element with its subtree, and CreateNode picks the record class by kind.
 * File problems are logged where they occur, while node problems travel up as results and are
 * logged by Load with the file's path. The counter behind generated ids is shared by the whole
 * process.
 */
#include "canvas/CanvasData.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "canvas/CanvasNode.h"
#include "data/ResourceProvider.h"
#include "platform/core/Text.h"
#include "platform/formats/Xml.h"
#include "platform/log/Log.h"

namespace game {

namespace {

using platform::formats::XmlDocument;
using platform::formats::XmlNode;
using Log = platform::log::Log;

// Outside text in a log line: at most this many bytes of it.
std::string Clip(std::string_view text) {
    constexpr std::size_t kMax = 120;
    // substr stops at the end of shorter text, so 120 bytes come back whole and 121 bytes come
    // back as 120 plus "...".
    std::string shown(text.substr(0, kMax));
    if (text.size() > kMax) shown.append("...");
    return shown;
}

// The part before the last slash: "a/b/c.xml" gives "a/b", and a path without a slash gives an
// empty string.
std::string DirectoryPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

}  // namespace

// --- attributes ---

std::optional<std::string> CanvasData::GenericAttributes::Get(std::string_view name) const {
    auto it = Values.find(name);
    if (it == Values.end()) return std::nullopt;
    return it->second;
}

std::int32_t CanvasData::GenericAttributes::GetInt(std::string_view name, std::int32_t fallback) const {
    auto it = Values.find(name);
    if (it == Values.end()) return fallback;
    // A value that does not convert counts like a missing one, so callers cannot tell the two
    // apart from the result.
    return platform::Text::ParseInt(it->second).value_or(fallback);
}

std::optional<std::string> CanvasData::Attribute(std::optional<std::string_view> name) const {
    if (!name) return std::nullopt;
    return m_attributes.Get(*name);
}

std::optional<std::int32_t> CanvasData::TexCacheMemory() const {
    auto text = m_attributes.Get("tex_cache_memory");
    if (!text) return std::nullopt;
    return ParseMemorySize(*text);
}

std::optional<std::int32_t> CanvasData::ParseMemorySize(std::string_view text) {
    const std::string s = platform::Text::ToLowerAscii(text);
    // Two characters are the least that can hold a unit, and the next line indexes the one before
    // the "b".
    if (s.size() < 2 || s.back() != 'b') return std::nullopt;
    const char unit = s[s.size() - 2];
    std::int64_t multiplier = 1;
    std::string_view number(s);
    if (unit >= '0' && unit <= '9') {
        // "500b": the digit belongs to the number, which counts bytes.
        number.remove_suffix(1);
    } else {
        // Both unit letters go: "64mb" leaves "64" with the multiplier 1048576, which makes
        // 67108864.
        number.remove_suffix(2);
        if (unit == 'k') multiplier = 1024;
        if (unit == 'm') multiplier = 1048576;
        if (unit == 'g') multiplier = 1073741824;
    }
    const auto value = platform::Text::ParseInt64(number);
    if (!value) return std::nullopt;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    // Dividing the limit instead of multiplying the value keeps the test itself from overflowing
    // 64 bits. For "3gb", 2147483647 / 1073741824 is 1 and 3 is greater, so the result is clamped
    // to 2147483647; "1gb" passes and is multiplied out.
    if (*value > kMax / multiplier) return static_cast<std::int32_t>(kMax);
    if (*value < kMin / multiplier) return static_cast<std::int32_t>(kMin);
    return static_cast<std::int32_t>(*value * multiplier);
}

// --- lookups ---

CanvasData::NodePtr CanvasData::GetNode(std::string_view id) const {
    // With a repeated id the earlier record wins. Load lists the including file's nodes ahead of
    // the included ones, so a canvas can override a node that it includes.
    for (const NodePtr& node : m_nodes)
        if (node->id == id) return node;
    return nullptr;
}

// A coroutine that walks m_nodes while the caller iterates. The type is taken by value so that the
// coroutine frame owns it for as long as the walk lasts.
LazyList<CanvasData::NodePtr> CanvasData::GetNodes(std::optional<std::string> type) const {
    for (const NodePtr& node : m_nodes)
        if (!type || node->type == *type) co_yield node;
}

// --- records from XML ---

std::optional<std::string> CanvasData::ReadXmlAttribute(const XmlNode& element, std::string_view name) {
    // Testing for presence first keeps an attribute that is written but empty apart from one that
    // is absent.
    if (!element.Valid() || !element.HasAttribute(name)) return std::nullopt;
    return element.Attribute(name);
}

platform::Result<CanvasData::NodePtr> CanvasData::ParseNode(const XmlNode& element) {
    return ParseNodeAt(element, 0);
}

platform::Result<CanvasData::NodePtr> CanvasData::ParseNodeAt(const XmlNode& element, int depth) {
    // Not an error: the null record tells the child loop below to skip this node.
    if (!element.Valid()) return NodePtr{};
    const std::string elementName(element.Name());
    // Top-level nodes have depth 0, so 127 is the deepest level accepted. The limit also bounds
    // this function's recursion.
    if (depth >= kMaxNodeDepth)
        return platform::MakeError(
            platform::ErrorCode::Limit,
            fmt::format("<{}>: nodes nested deeper than {}", Clip(elementName), kMaxNodeDepth));

    AttributeMap attributes;
    for (auto& [name, value] : element.Attributes()) attributes.emplace(std::move(name), std::move(value));

    std::string kind = elementName;
    // "as" picks the record class while the type stays the element name: <hero as="image"> makes
    // an Image of type "hero". The entry is erased even when empty, so it never reaches the
    // fields.
    if (auto as = attributes.find("as"); as != attributes.end()) {
        if (!as->second.empty()) kind = as->second;
        attributes.erase(as);
    }
    attributes["type"] = elementName;
    std::string id;
    // The written "name" becomes the id, and the record's name is then replaced by "uiname" or,
    // without one, by the id. name="bg1" uiname="Sky" gives id "bg1" and name "Sky". The id must
    // therefore be read before "name" is overwritten.
    if (auto name = attributes.find("name"); name != attributes.end()) {
        id = name->second;
    } else {
        // The counter is not reset between loads, so the same unnamed element gets a different id
        // when its file is read again.
        id = fmt::format("_ID#{}", m_invalidIDCount);
        // Wraps past the 32-bit range instead of overflowing.
        m_invalidIDCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_invalidIDCount) + 1u);
    }
    attributes["id"] = id;
    // The iterator stays usable while "name" is set, because inserting into a map does not
    // invalidate iterators.
    auto uiname = attributes.find("uiname");
    attributes["name"] = uiname != attributes.end() ? uiname->second : id;

    auto created = CreateNode(kind, attributes);
    if (!created)
        return platform::MakeError(created.Err().Code,
                                   fmt::format("<{}>: {}", Clip(elementName), created.Message()));
    NodePtr node = std::move(created.Value());

    // An element without content leaves children unset, which differs from an empty list. An error
    // from a child is passed on unchanged, so the message names the element that failed and not
    // its ancestors.
    if (element.HasContent()) {
        node->children.emplace();
        for (const XmlNode& child : element.Children()) {
            auto parsed = ParseNodeAt(child, depth + 1);
            if (!parsed) return parsed.Err();
            if (*parsed) node->children->push_back(std::move(parsed.Value()));
        }
    }
    return node;
}

platform::Result<CanvasData::NodePtr> CanvasData::CreateNode(std::string_view kind,
                                                             const std::optional<AttributeMap>& attributes) {
    const std::string_view k = kind.empty() ? std::string_view("node") : kind;
    AttributeMap map = attributes.value_or(AttributeMap{});
    // ParseNodeAt has already set the type to the element name; this covers callers that pass no
    // attributes or leave it out.
    if (map.find("type") == map.end()) map["type"] = std::string(k);

    // The pointer argument is null and never read; its type alone tells the lambda which record
    // class to make.
    auto as = [&map]<class T>(T*) -> platform::Result<NodePtr> {
        auto parsed = ParseNodeAttributes<T>(map);
        if (!parsed) return parsed.Err();
        return NodePtr(std::move(parsed.Value()));
    };
    if (k == "image") return as(static_cast<Image*>(nullptr));
    if (k == "text") return as(static_cast<Text*>(nullptr));
    if (k == "animation") return as(static_cast<Animation*>(nullptr));
    if (k == "scroll") return as(static_cast<Scroll*>(nullptr));
    if (k == "variants" || k == "parts") return as(static_cast<Variants*>(nullptr));
    if (k == "sequence") return as(static_cast<Sequence*>(nullptr));
    if (k == "breath") return as(static_cast<Breath*>(nullptr));
    if (k == "dragonbones") return as(static_cast<DragonBones*>(nullptr));
    if (k == "dragonbonestags") return as(static_cast<DragonBonesTags*>(nullptr));
    if (k == "cameraalpha") return as(static_cast<CameraAlpha*>(nullptr));
    if (k == "anchor") return as(static_cast<Anchor*>(nullptr));
    // An unknown kind is no error and becomes a plain Node.
    return as(static_cast<Node*>(nullptr));
}

// "a,mood:happy,sad,:x,place:" gives tag [a], mood [happy, sad] and place with an empty list.
CanvasData::TagList CanvasData::ParseTagList(std::string_view text) {
    TagList tags;
    // Finds the key's list or appends a new one, which keeps the keys in order of first
    // appearance. An append may move the lists, so the reference is good only until the next call.
    auto listOf = [&tags](std::string_view key) -> std::vector<std::string>& {
        auto it =
            std::find_if(tags.begin(), tags.end(), [&](const auto& entry) { return entry.first == key; });
        if (it == tags.end()) it = tags.insert(tags.end(), {std::string(key), {}});
        return it->second;
    };
    std::string current = "tag";
    std::size_t start = 0;
    // The "<=" lets start equal the size, as for an empty text or after a trailing comma; that
    // yields one empty entry, which is skipped, and the loop then ends.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        const std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty() || entry.front() == ':') continue;
        // Only the first colon splits, so "a:b:c" is key "a" with the value "b:c".
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos) {
            listOf(current).emplace_back(entry);
            continue;
        }
        current = std::string(entry.substr(0, colon));
        auto& list = listOf(current);
        if (colon + 1 < entry.size()) list.emplace_back(entry.substr(colon + 1));
    }
    return tags;
}

// --- loading ---

// The recursive file step of one load: the documents in completion order (an include before
// the file that includes it) and the chain of files being read.
struct CanvasData::FileStep {
    struct Document {
        std::string path;
        XmlDocument xml;
    };
    CanvasData& canvas;
    std::vector<Document> collected;
    std::vector<std::string> chain;
    std::size_t filesRead = 0;

    // Reads one file and, through recursion, its includes before adding it to collected. The first
    // failure ends the whole run, so the chain need not be unwound on those paths.
    bool Run(const std::string& path) {
        if (!ResourceProvider::IsSafeName(path)) {
            Log::Error("canvas {}: not a resource name", Clip(path));
            return false;
        }
        // Only the files still being read are compared. A file that two different files include is
        // not a cycle: it is read twice and its nodes are listed twice.
        if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
            Log::Error("canvas {}: included again by {}, which it includes", path, chain.back());
            return false;
        }
        // The chain does not hold this file yet, so the sixteenth file passes and the seventeenth
        // fails.
        if (chain.size() >= kMaxIncludeDepth) {
            Log::Error("canvas {}: includes nested deeper than {} files", path, kMaxIncludeDepth);
            return false;
        }
        // The depth limit alone would not bound the work: sixteen levels that each include the
        // next one twice would mean 65535 reads.
        if (++filesRead > kMaxFilesPerLoad) {
            Log::Error("canvas {}: more than {} canvas files in one load", path, kMaxFilesPerLoad);
            return false;
        }
        auto text = ResourceProvider::LoadText(path);
        if (!text) {
            Log::Error("canvas {}: missing", path);
            return false;
        }
        auto xml = platform::formats::Xml::Parse(*text);
        if (!xml) {
            Log::Error("canvas {}: {}", path, xml.Message());
            return false;
        }
        const XmlNode root = xml->Root();
        if (!root || root.Name() != "canvas") {
            Log::Error("canvas {}: the document element is not \"canvas\"", path);
            return false;
        }
        chain.push_back(path);
        const std::string dir = DirectoryPart(path);
        for (const XmlNode& include : root.Children("include")) {
            // Include paths are relative to the including file: "common.xml" in "maps/a/main.xml"
            // becomes "maps/a/common.xml".
            const std::string includePath = dir + "/" + include.Attribute("path");
            if (!Run(includePath)) return false;
            canvas.Includes.push_back(includePath);
        }
        chain.pop_back();
        // The document is moved only now, after the loop over its root's includes has finished
        // with it.
        collected.push_back({path, std::move(*xml)});
        return true;
    }
};

CanvasData::CanvasData() = default;
CanvasData::~CanvasData() = default;
CanvasData::CanvasData(CanvasData&&) noexcept = default;
CanvasData& CanvasData::operator=(CanvasData&&) noexcept = default;

// Includes is left alone, so after a failed load it still lists the includes that were read up to
// the failure.
void CanvasData::Clear() {
    m_attributes.Values.clear();
    m_nodes.clear();
    Layers.clear();
}

bool CanvasData::Load(std::string_view fileName) {
    Clear();
    Includes.clear();
    FileStep step{*this, {}, {}, 0};
    if (!step.Run(std::string(fileName)) || step.collected.empty()) {
        Clear();
        return false;
    }
    // With a main file that includes a and then b, the list is a, b, main and becomes main, b, a.
    // Nodes and layers follow that order.
    std::reverse(step.collected.begin(), step.collected.end());

    // Only the top-level file supplies root attributes; those of included documents are not used.
    for (auto& [name, value] : step.collected.front().xml.Root().Attributes())
        m_attributes.Values.emplace(std::move(name), std::move(value));

    for (const FileStep::Document& document : step.collected) {
        for (const XmlNode& element : document.xml.Root().Children()) {
            if (element.Name() == "layer") {
                const std::string name = element.Attribute("name");
                if (name.empty()) continue;
                Layers.push_back({name, element.Attribute("camera"), element.AttributeFloat("influence", 1)});
                continue;
            }
            auto node = ParseNode(element);
            if (!node) {
                Log::Error("canvas {}: {}", document.path, node.Message());
                // Drops what earlier elements have already added, so a failure leaves no
                // half-built canvas.
                Clear();
                return false;
            }
            m_nodes.push_back(std::move(node.Value()));
        }
    }
    return true;
}

}  // namespace game
