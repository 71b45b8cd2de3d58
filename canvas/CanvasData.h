// CanvasData: one canvas description read from its XML resource with the canvas files it
// includes: the root attributes, the layer records and the top-level node records. The canvas
// manager adopts one per chapter; the authoring-tool bridge reads short-lived ones to list
// variant sets and resource files. The node record family is in canvas/CanvasNode.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "canvas/LazyList.h"
#include "platform/core/Result.h"

namespace platform::formats {
class XmlNode;
}

namespace game {

class CanvasData {
public:
    class Node;
    class Image;
    class Text;
    class Animation;
    class Scroll;
    class Variants;
    class Sequence;
    class Breath;
    class DragonBones;
    class DragonBonesTags;
    class CameraAlpha;
    class Anchor;

    using NodePtr = std::shared_ptr<Node>;
    using NodeList = std::vector<NodePtr>;
    // Attribute name to value; names compare case-sensitively.
    using AttributeMap = std::map<std::string, std::string, std::less<>>;
    // A tag list by key, keys in order of first appearance.
    using TagList = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // Variant sets by display name, with the display names of their choices.
    using VarList = std::vector<std::pair<std::string, std::vector<std::string>>>;

    struct Layer {
        std::string name;
        // As written; "background", "character", "foreground" and "overall" name a camera.
        std::string camera;
        // Influence factor on the camera rig.
        float influence = 1;
    };

    // One aspect slot of an anchor: the screen shape it is for (only the ratio counts), the
    // offset added on that shape and the scale factor.
    struct AspectData {
        glm::vec2 aspect{0, 0};
        glm::vec2 offset{0, 0};
        float scale = 0;
        float AspectPercent() const { return aspect.y / aspect.x; }
    };

    class GenericAttributes {
    public:
        AttributeMap Values;

        bool Has(std::string_view name) const { return Values.find(name) != Values.end(); }
        std::optional<std::string> Get(std::string_view name) const;
        // Optional white space, sign and decimal digits; otherwise the fallback.
        std::int32_t GetInt(std::string_view name, std::int32_t fallback = 0) const;
    };

    // Files on one include chain, the top-level file counted; a deeper chain fails the load.
    static constexpr std::size_t kMaxIncludeDepth = 16;
    // Canvas files read by one load, every repeated include counted.
    static constexpr std::size_t kMaxFilesPerLoad = 256;
    // Node elements nested below a document element; deeper nesting fails the load.
    static constexpr int kMaxNodeDepth = 128;

    std::vector<Layer> Layers;
    // Include paths as resolved, in the order their reading finished.
    std::vector<std::string> Includes;

    CanvasData();
    ~CanvasData();
    CanvasData(CanvasData&&) noexcept;
    CanvasData& operator=(CanvasData&&) noexcept;

    // Reads the resource and its includes through the resource provider. False (logged with
    // the file, and for a bad value the attribute and the value) when a file is missing or
    // is not a safe resource name, the XML is malformed, a document element is not "canvas",
    // an include is already on the include chain or too deep, nodes nest too deeply, or an
    // attribute value does not convert; the root attributes, nodes and layers are then empty.
    bool Load(std::string_view fileName);

    std::int32_t Width() const { return AttributeInt("w"); }
    std::int32_t Height() const { return AttributeInt("h"); }
    bool HasAttribute(std::string_view name) const { return m_attributes.Has(name); }
    std::optional<std::string> Attribute(std::optional<std::string_view> name) const;
    std::int32_t AttributeInt(std::string_view name) const { return m_attributes.GetInt(name, 0); }
    const GenericAttributes& RootAttributes() const { return m_attributes; }

    // "tex_cache_memory" in bytes, when it is a valid size.
    std::optional<std::int32_t> TexCacheMemory() const;
    // A size with a unit, read in lower case: an integer followed by "b" ("500b" = 500 bytes)
    // or by "kb", "mb", "gb" (1024, 1048576, 1073741824 bytes each); another letter before
    // the "b" leaves the number unscaled. Byte counts past the 32-bit range are clamped to it.
    static std::optional<std::int32_t> ParseMemorySize(std::string_view text);

    const NodeList& Nodes() const { return m_nodes; }
    // The first top-level record with that id, or null. Children are not searched.
    NodePtr GetNode(std::string_view id) const;
    // Top-level records of that type (element name), or all of them for none; in list order.
    // The canvas must live, and not load again, while the list is walked.
    LazyList<NodePtr> GetNodes(std::optional<std::string> type = std::nullopt) const;

    // An element's attribute; none when the node is not an element or lacks it.
    static std::optional<std::string> ReadXmlAttribute(const platform::formats::XmlNode& element,
                                                       std::string_view name);
    // The record of a node element and its subtree; null for a node that is not an element.
    // The error names the element, the attribute and the value that failed to convert.
    static platform::Result<NodePtr> ParseNode(const platform::formats::XmlNode& element);
    // A record of the class chosen by the kind ("node" when empty) with its fields set from
    // the attributes; a "type" entry is added from the kind when there is none.
    static platform::Result<NodePtr> CreateNode(std::string_view kind,
                                                const std::optional<AttributeMap>& attributes = std::nullopt);
    // A new T with its defaults, each field (its own and inherited) set from the entry of the
    // same name with a non-empty value. Defined with the records, in CanvasNode.h.
    template <class T>
    static platform::Result<std::shared_ptr<T>> ParseNodeAttributes(const AttributeMap& attributes);

    // "key:value" entries start or continue that key's list; a bare entry continues the last
    // key's (or "tag" before any key); empty entries and those starting with ":" are skipped.
    static TagList ParseTagList(std::string_view text);

    // The counter behind "_ID#" ids: every node element without "name" in every file read,
    // for the whole process.
    static std::int32_t InvalidIdCount() { return m_invalidIDCount; }

private:
    struct FileStep;

    static platform::Result<NodePtr> ParseNodeAt(const platform::formats::XmlNode& element, int depth);
    void Clear();

    GenericAttributes m_attributes;
    NodeList m_nodes;

    static inline std::int32_t m_invalidIDCount = 0;
};

}  // namespace game
