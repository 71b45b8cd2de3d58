/*
 * Parses the JSON text of a template or scene into node specs that can be instantiated many times.
 * ParseNode recurses through children and hands components, fields, links and overrides to the
 * other parse methods, which look up types and fields, resolve assets and load referenced
 * templates on the way. Unknown names and missing assets therefore fail the parse, while object
 * paths are looked up only when an instance is built. Loading a referenced template can start
 * another parse inside this one, and g_parseFrames is the count they share. An error anywhere
 * drops the whole asset.
 */
#include "platform/templates/TemplateAsset.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "platform/formats/Json.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/templates/AssetResolvers.h"
#include "platform/templates/TemplateLoader.h"

namespace platform::templates {

using formats::JsonValue;
using scene::FieldKind;

namespace {

// Levels of one instance, the trees of nested templates included.
constexpr int kMaxNodeDepth = 128;
// Node levels being parsed at once, across templates whose parse loads others (nested
// templates and template fields); bounds the stack a chain of deep templates takes.
constexpr int kMaxParseFrames = 4 * kMaxNodeDepth;
// A count kept in the parser would start again at zero for each template loaded on the way, so it
// lives outside.
int g_parseFrames = 0;

// Counts one ParseNode call for as long as it runs; the destructor covers the early error returns
// too. A copy would count down twice for one count up, so copying is off.
struct ParseFrame {
    ParseFrame() { ++g_parseFrames; }
    ~ParseFrame() { --g_parseFrames; }
    ParseFrame(const ParseFrame&) = delete;
    ParseFrame& operator=(const ParseFrame&) = delete;
};

// Levels below and including `node`, nested templates included.
int TreeHeight(const NodeSpec& node) {
    // The node and the nested root become one object, so no level is added. A plain node whose
    // only child nests a template of height 3 gives 1 + 3 = 4.
    if (node.Nested) return node.Nested->Height();
    int below = 0;
    for (const NodeSpec& c : node.Children) below = std::max(below, TreeHeight(c));
    return 1 + below;
}

Value JsonToValue(const JsonValue& j) {
    switch (j.type()) {
        case JsonValue::value_t::null: return Value();
        case JsonValue::value_t::boolean: return Value(j.get<bool>());
        case JsonValue::value_t::number_integer: return Value(j.get<std::int64_t>());
        case JsonValue::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            // The JSON library stores a non-negative whole number as unsigned, so a plain 5
            // arrives here and becomes an int64. Above 9223372036854775807 the value turns into a
            // double, which keeps its size but not every digit.
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value(static_cast<std::int64_t>(u));
            return Value(static_cast<double>(u));
        }
        case JsonValue::value_t::number_float: return Value(j.get<double>());
        case JsonValue::value_t::string: return Value(j.get<std::string>());
        case JsonValue::value_t::array: {
            ValueArray a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(JsonToValue(e));
            return Value(std::move(a));
        }
        case JsonValue::value_t::object: {
            Value m = Value::Map();
            for (auto it = j.begin(); it != j.end(); ++it) m.Set(it.key(), JsonToValue(it.value()));
            return m;
        }
        default: return Value();
    }
}

const char* JsonKind(const JsonValue& j) {
    switch (j.type()) {
        case JsonValue::value_t::null: return "null";
        case JsonValue::value_t::boolean: return "a bool";
        case JsonValue::value_t::number_integer:
        case JsonValue::value_t::number_unsigned:
        case JsonValue::value_t::number_float: return "a number";
        case JsonValue::value_t::string: return "a string";
        case JsonValue::value_t::array: return "an array";
        case JsonValue::value_t::object: return "an object";
        default: return "a value";
    }
}

// Looks at the top level only; a plain value that is a map cannot have one of these three keys
// there.
bool IsLinkObject(const JsonValue& j) {
    return j.is_object() && (j.contains("ref") || j.contains("asset") || j.contains("template"));
}

}  // namespace

// Serves one file; `path` only feeds the messages. Most methods fill an `out` argument and stop at
// the first error, and the caller then drops what was filled.
struct TemplateParser {
    std::string path;

    Error Fail(const std::string& where, const std::string& what) const {
        return MakeError(ErrorCode::Format, where.empty() ? fmt::format("template {}: {}", path, what)
                                                          : fmt::format("template {}: {}: {}", path, where, what));
    }

    // maxN must not pass 3, since the array index goes straight into the vec3. Components the
    // array leaves out stay 0.
    Result<glm::vec3> Vec(const std::string& where, const char* key, const JsonValue& j, int minN, int maxN) {
        if (!j.is_array() || static_cast<int>(j.size()) < minN || static_cast<int>(j.size()) > maxN)
            return Fail(where, fmt::format("\"{}\" must be an array of {} numbers", key,
                                           minN == maxN ? std::to_string(minN) : fmt::format("{}-{}", minN, maxN)));
        glm::vec3 v(0.0f);
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return Fail(where, fmt::format("\"{}\"[{}] is not a number", key, i));
            double d = j[i].get<double>();
            // Tested on the double, before the cast: float ends near 3.4e38, so whatever passes
            // stays finite as a float.
            if (!std::isfinite(d) || std::fabs(d) > 1e30) return Fail(where, fmt::format("\"{}\"[{}] is out of range", key, i));
            v[static_cast<glm::length_t>(i)] = static_cast<float>(d);
        }
        return v;
    }

    // Each key fills its own optional; the others stay unset, and instantiation then leaves that
    // property alone. A misspelt key is an error and is not skipped.
    Status ParseRect(const std::string& where, const JsonValue& j, RectSpec& out) {
        if (!j.is_object()) return Fail(where, "\"rect\" must be an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::optional<glm::vec2>* slot = nullptr;
            const std::string& k = it.key();
            if (k == "anchorMin") slot = &out.AnchorMin;
            else if (k == "anchorMax") slot = &out.AnchorMax;
            else if (k == "pivot") slot = &out.Pivot;
            else if (k == "pos") slot = &out.Pos;
            else if (k == "size") slot = &out.Size;
            else return Fail(where, fmt::format("unknown key \"rect.{}\"", k));
            auto v = Vec(where, k.c_str(), it.value(), 2, 2);
            if (!v) return v.Err();
            *slot = glm::vec2(v->x, v->y);
        }
        return {};
    }

    Status ParseTransform(const std::string& where, const JsonValue& j, TransformSpec& out) {
        if (!j.is_object()) return Fail(where, "\"transform\" must be an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::optional<glm::vec3>* slot = nullptr;
            const std::string& k = it.key();
            if (k == "pos") slot = &out.Pos;
            else if (k == "rot") slot = &out.Rot;
            else if (k == "scale") slot = &out.Scale;
            else return Fail(where, fmt::format("unknown key \"transform.{}\"", k));
            auto v = Vec(where, k.c_str(), it.value(), 2, 3);
            if (!v) return v.Err();
            // Vec leaves a missing z at 0, which is fine for "pos" but as a scale would flatten
            // the object, so "scale" [2, 3] becomes (2, 3, 1).
            if (k == "scale" && it.value().size() == 2) v->z = 1.0f;
            *slot = *v;
        }
        return {};
    }

    // Checks the shape of the link, then resolves what needs no instance: the component type, the
    // asset or the template. The object path of a "ref" is kept as text for ResolveRefs.
    Result<LinkSpec> ParseLink(const std::string& where, const scene::FieldEntry& f, const JsonValue& j) {
        LinkSpec link;
        if (j.is_null()) {
            link.Null = true;
            return link;
        }
        const char* key = f.Kind == FieldKind::Ref ? "ref" : f.Kind == FieldKind::Asset ? "asset" : "template";
        // This test has to come before j[key] below, because the JSON library does not allow
        // indexing a const object with a missing key.
        if (!j.is_object() || !j.contains(key))
            return Fail(where, fmt::format("field {} takes {{\"{}\": ...}}, got {}", f.Name, key, JsonKind(j)));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            bool known = k == key || (f.Kind == FieldKind::Ref && k == "component") ||
                         (f.Kind == FieldKind::Asset && k == "sprite");
            if (!known) return Fail(where, fmt::format("field {}: unknown key \"{}\" in a {} link", f.Name, k, key));
        }
        const JsonValue& target = j[key];
        // A "ref" of null means the same as a bare null; for the other kinds a null goes on to the
        // string check and fails.
        if (f.Kind == FieldKind::Ref && target.is_null()) {
            link.Null = true;
            return link;
        }
        if (!target.is_string()) return Fail(where, fmt::format("field {}: \"{}\" must be a string", f.Name, key));
        link.Path = target.get<std::string>();
        // A field that refers to its own object writes ".", since an empty path is refused.
        if (link.Path.empty()) return Fail(where, fmt::format("field {}: empty \"{}\" path", f.Name, key));
        switch (f.Kind) {
            case FieldKind::Ref:
                if (j.contains("component")) {
                    const JsonValue& c = j["component"];
                    if (!c.is_string()) return Fail(where, fmt::format("field {}: \"component\" must be a string", f.Name));
                    link.Component = scene::TypeRegistry::Find(c.get<std::string>());
                    if (!link.Component)
                        return Fail(where, fmt::format("field {}: unknown component type \"{}\"", f.Name, c.get<std::string>()));
                }
                break;
            case FieldKind::Asset: {
                AssetLink asset{link.Path, {}};
                if (j.contains("sprite")) {
                    if (!j["sprite"].is_string()) return Fail(where, fmt::format("field {}: \"sprite\" must be a string", f.Name));
                    asset.Sprite = link.Sprite = j["sprite"].get<std::string>();
                }
                // Loaded while parsing, and the link keeps the shared pointer, so each instance is
                // given the same asset without another load.
                auto r = AssetResolvers::Resolve(f.AssetType, f.AssetTypeName, asset);
                if (!r) return Fail(where, fmt::format("field {}: {}", f.Name, r.Message()));
                link.Asset = std::move(*r);
                break;
            }
            case FieldKind::Template: {
                auto t = TemplateLoader::Load(link.Path);
                if (!t) return Fail(where, fmt::format("field {}: {}", f.Name, t.Message()));
                link.Template = *t;
                break;
            }
            case FieldKind::Value: break;
        }
        return link;
    }

    Status ParseField(const std::string& where, const scene::FieldEntry& f, const JsonValue& j, FieldSpec& out) {
        out.Name = f.Name;
        // Points at the type's own field entry, so the registered type must outlive the templates
        // that use it.
        out.Entry = &f;
        if (f.Kind == FieldKind::Value) {
            if (IsLinkObject(j)) return Fail(where, fmt::format("field {} takes a plain value, not a link", f.Name));
            out.Plain = JsonToValue(j);
            return {};
        }
        // One link per element, nulls included, so link i belongs to element i; an empty array
        // leaves Links empty.
        if (f.List && j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) {
                auto link = ParseLink(fmt::format("{}[{}]", where, i), f, j[i]);
                if (!link) return link.Err();
                out.Links.push_back(std::move(*link));
            }
            return {};
        }
        if (f.List && !j.is_null())
            return Fail(where, fmt::format("field {} takes an array of links, got {}", f.Name, JsonKind(j)));
        // For a list field only null gets this far: it parses as a null link that is not stored,
        // so null and [] both give an empty list. A single field stores exactly one link, null or
        // not.
        auto link = ParseLink(where, f, j);
        if (!link) return link.Err();
        if (!f.List) out.Links.push_back(std::move(*link));
        return {};
    }

    Status ParseComponent(const std::string& where, const JsonValue& j, ComponentSpec& out) {
        if (!j.is_object()) return Fail(where, "a component must be an object");
        if (!j.contains("type") || !j["type"].is_string()) return Fail(where, "a component needs a \"type\" string");
        out.Type = j["type"].get<std::string>();
        out.Info = scene::TypeRegistry::Find(out.Type);
        if (!out.Info) return Fail(where, fmt::format("unknown component type \"{}\"", out.Type));
        // An object gets its transform from GameObject::Create, so Transform and the types derived
        // from it are refused as components.
        if (out.Info->IsA(scene::Transform::StaticType()))
            return Fail(where, fmt::format("{} is set with \"rect\" or \"transform\", not as a component", out.Type));
        // Caught here, so ApplyNode can call Factory without testing that it is set.
        if (!out.Info->Factory) return Fail(where, fmt::format("component type \"{}\" cannot be created", out.Type));
        std::string cwhere = fmt::format("{}: {}", where, out.Type);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            // "type" and "enabled" are taken out before the field lookup, so they are reserved
            // names in a component entry.
            if (it.key() == "enabled") {
                if (!it.value().is_boolean()) return Fail(cwhere, "\"enabled\" takes true or false");
                out.Enabled = it.value().get<bool>();
                continue;
            }
            const scene::FieldEntry* f = out.Info->FindField(it.key());
            if (!f) return Fail(cwhere, fmt::format("unknown field \"{}\"", it.key()));
            FieldSpec spec;
            if (auto st = ParseField(cwhere, *f, it.value(), spec); !st) return st;
            out.Fields.push_back(std::move(spec));
        }
        return {};
    }

    // The first colon ends the object path and the first dot after it ends the type:
    // "Panel/Title:Text.Color" gives path Panel/Title, type Text and field Color. Without a colon
    // the path stays empty, which means the nested root.
    Status ParseOverride(const std::string& where, const std::string& key, const JsonValue& j, OverrideSpec& out) {
        out.Key = key;
        std::string rest = key;
        if (auto colon = key.find(':'); colon != std::string::npos) {
            out.Path = key.substr(0, colon);
            rest = key.substr(colon + 1);
        }
        auto dot = rest.find('.');
        // Refuses a key with no dot, nothing before it or nothing after it, such as "Text",
        // ".Color" and "Text.".
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())
            return Fail(where, fmt::format("override \"{}\" must read \"[path:]Type.Field\"", key));
        std::string type = rest.substr(0, dot);
        std::string field = rest.substr(dot + 1);
        out.Component = scene::TypeRegistry::Find(type);
        if (!out.Component) return Fail(where, fmt::format("override \"{}\": unknown component type \"{}\"", key, type));
        const scene::FieldEntry* f = out.Component->FindField(field);
        if (!f) return Fail(where, fmt::format("override \"{}\": unknown field \"{}\" on {}", key, field, type));
        return ParseField(fmt::format("{}: override \"{}\"", where, key), *f, j, out.Field);
    }

    // Nested templates and template fields load through TemplateLoader, which bounds how deep
    // templates nest and refuses a template that includes itself.
    Status ParseNode(const std::string& parentWhere, const JsonValue& j, NodeSpec& out, int depth) {
        ParseFrame frame;
        // depth starts at 0, so the deepest node allowed has depth 127, the 128th level.
        if (depth >= kMaxNodeDepth)
            return Fail(parentWhere, fmt::format("objects nested deeper than {}", kMaxNodeDepth));
        // This call is already counted, so 512 levels pass and the 513th fails. depth starts again
        // at 0 in each file and so cannot bound a chain of files.
        if (g_parseFrames > kMaxParseFrames)
            return Fail(parentWhere,
                        fmt::format("templates that load templates nest objects deeper than {} in all", kMaxParseFrames));
        if (!j.is_object()) return Fail(parentWhere, "an object node must be a JSON object");
        const bool nested = j.contains("template");
        // The name is settled ahead of the main loop, because the messages there carry the node's
        // path.
        if (j.contains("name")) {
            if (!j["name"].is_string()) return Fail(parentWhere, "\"name\" must be a string");
            out.Name = j["name"].get<std::string>();
        }
        if (nested) {
            if (!j["template"].is_string()) return Fail(parentWhere, "\"template\" must be a string");
            std::string nestedPath = j["template"].get<std::string>();
            auto t = TemplateLoader::Load(nestedPath);
            if (!t) return Fail(parentWhere, t.Message());
            out.Nested = *t;
            // The nested root sits at this node's own depth: at depth 125 a template of height 3
            // fills levels 125 to 127 and passes with 128, while at depth 126 the sum is 129 and
            // it is refused.
            if (depth + out.Nested->Height() > kMaxNodeDepth)
                return Fail(parentWhere,
                            fmt::format("with template {} objects nest deeper than {}", nestedPath, kMaxNodeDepth));
            if (!j.contains("name")) out.Name = out.Nested->Root().Name;
        } else if (!j.contains("name")) {
            out.Name = "GameObject";
        }
        std::string where = parentWhere.empty() ? out.Name : parentWhere + "/" + out.Name;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const JsonValue& v = it.value();
            if (k == "name" || k == "template") continue;
            if (k == "active") {
                if (!v.is_boolean()) return Fail(where, "\"active\" must be a bool");
                out.Active = v.get<bool>();
            } else if (k == "layer") {
                // An unsigned number beyond the int64 range turns negative in get and fails the
                // first comparison; 2.0 is stored as a float and is refused too.
                if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 31)
                    return Fail(where, "\"layer\" must be a whole number 0-31");
                out.Layer = static_cast<int>(v.get<std::int64_t>());
            } else if (k == "tag") {
                if (!v.is_string()) return Fail(where, "\"tag\" must be a string");
                out.Tag = v.get<std::string>();
            } else if (k == "rect") {
                out.HasRect = true;
                if (auto st = ParseRect(where, v, out.Rect); !st) return st;
            } else if (k == "transform") {
                out.HasTransform = true;
                if (auto st = ParseTransform(where, v, out.Transform); !st) return st;
            } else if (k == "components" && !nested) {
                // "components" and "children" belong to plain nodes only. On a nested template
                // they fall to the unknown key error below; its content is changed through "set".
                if (!v.is_array()) return Fail(where, "\"components\" must be an array");
                for (const auto& c : v) {
                    ComponentSpec spec;
                    if (auto st = ParseComponent(where, c, spec); !st) return st;
                    out.Components.push_back(std::move(spec));
                }
            } else if (k == "children" && !nested) {
                if (!v.is_array()) return Fail(where, "\"children\" must be an array");
                for (const auto& c : v) {
                    NodeSpec child;
                    if (auto st = ParseNode(where, c, child, depth + 1); !st) return st;
                    out.Children.push_back(std::move(child));
                }
            } else if (k == "set" && nested) {
                if (!v.is_object()) return Fail(where, "\"set\" must be an object");
                for (auto o = v.begin(); o != v.end(); ++o) {
                    OverrideSpec spec;
                    if (auto st = ParseOverride(where, o.key(), o.value(), spec); !st) return st;
                    out.Overrides.push_back(std::move(spec));
                }
            } else {
                return Fail(where, nested ? fmt::format("unknown key \"{}\" on a nested template", k)
                                          : fmt::format("unknown key \"{}\"", k));
            }
        }
        // Tested after the loop, since the two keys can come in either order. It covers this node
        // alone; a nested template may use the other key, and WantsRect settles that.
        if (out.HasRect && out.HasTransform) return Fail(where, "an object has \"rect\" or \"transform\", not both");
        return {};
    }
};

// The asset is filled in place and handed out only on success.
Result<std::shared_ptr<TemplateAsset>> TemplateAsset::Parse(const std::string& path, std::string_view text,
                                                            bool scene) {
    TemplateParser p{path};
    auto doc = formats::Json::Parse(text);
    if (!doc) return p.Fail("", doc.Message());
    auto asset = std::make_shared<TemplateAsset>();
    asset->m_path = path;
    asset->m_isScene = scene;
    const JsonValue& j = *doc;
    if (!scene) {
        NodeSpec root;
        if (auto st = p.ParseNode("", j, root, 0); !st) return st.Err();
        // Stored so that a template nesting this one can add the height without walking the tree
        // again.
        asset->m_height = TreeHeight(root);
        asset->m_roots.push_back(std::move(root));
        return asset;
    }
    if (!j.is_object()) return p.Fail("", "a scene must be a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "name") {
            if (!it.value().is_string()) return p.Fail("", "\"name\" must be a string");
            asset->m_sceneName = it.value().get<std::string>();
        } else if (k == "roots") {
            if (!it.value().is_array()) return p.Fail("", "\"roots\" must be an array");
            for (const auto& r : it.value()) {
                NodeSpec root;
                if (auto st = p.ParseNode("", r, root, 0); !st) return st.Err();
                asset->m_height = std::max(asset->m_height, TreeHeight(root));
                asset->m_roots.push_back(std::move(root));
            }
        } else {
            return p.Fail("", fmt::format("unknown key \"{}\" in a scene", k));
        }
    }
    // "roots" may be absent, which gives a scene with nothing in it, but the name is required; a
    // missing name and an empty one end up the same here.
    if (asset->m_sceneName.empty()) return p.Fail("", "a scene needs a \"name\"");
    return asset;
}

}  // namespace platform::templates
