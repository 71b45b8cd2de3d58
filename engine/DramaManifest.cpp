/*
 * Reads a drama manifest from XML into nested episodes, chapters and assets, and answers asset
 * lookups over the whole tree. FromXmlNode fills the tree from the document element, and FromXml
 * wraps reading from text, turning a failure into a log entry and an empty result. Lookups go
 * through a flat list that GetAllAssets builds on first use and keeps.
 */
#include "engine/DramaManifest.h"

#include <unordered_map>

#include "base/XmlUtil.h"
#include "platform/log/Log.h"

namespace game {

// Once built, the list is returned as it is, so later changes to Episodes do not show up while
// AssetCache is set. The reference points into this manifest.
const std::vector<ManifestAsset>& DramaManifest::GetAllAssets() {
    if (AssetCache) return *AssetCache;
    std::vector<ManifestAsset> list;
    std::unordered_map<std::string, std::size_t> index;
    for (const auto& episode : Episodes)
        for (const auto& chapter : episode.Chapters)
            for (const auto& asset : chapter.Assets) {
                if (!asset.Path || asset.Path->empty()) continue;
                // The index maps a path to its slot in the list. A repeated path overwrites that
                // slot: a, b, a with hashes 1, 2, 3 gives a with 3, then b with 2, so the last
                // entry wins but keeps the first one's place.
                auto [it, added] = index.emplace(*asset.Path, list.size());
                if (added)
                    list.push_back(asset);
                else
                    list[it->second] = asset;
            }
    AssetCache = std::move(list);
    return *AssetCache;
}

// Scans the merged list, so a repeated path finds its last entry. The pointer refers into the
// cache and must not outlive it; an empty path finds nothing, since such assets are never listed.
const ManifestAsset* DramaManifest::FindAsset(std::string_view path) {
    for (const auto& asset : GetAllAssets())
        if (asset.Path && *asset.Path == path) return &asset;
    return nullptr;
}

namespace {

using platform::formats::XmlNode;

// Keeps a missing attribute (unset) apart from one that is present but empty.
std::optional<std::string> Text(const XmlNode& node, std::string_view name) {
    if (!node.HasAttribute(name)) return std::nullopt;
    return node.Attribute(name);
}

std::optional<ManifestSize> Size(const XmlNode& parent, std::string_view name) {
    XmlNode n = parent.Child(name);
    if (!n) return std::nullopt;
    return ManifestSize{n.AttributeFloat("width"), n.AttributeFloat("height"), n.AttributeBool("available")};
}

}  // namespace

platform::Result<DramaManifest> DramaManifest::FromXmlNode(const XmlNode& root) {
    if (!root || root.Name() != "manifest")
        return platform::MakeError(platform::ErrorCode::Format, "the document element is not \"manifest\"");
    DramaManifest m;
    m.Name = Text(root, "name");
    m.Package = Text(root, "package");
    m.Version = Text(root, "version");
    m.Lang = Text(root, "lang");
    if (XmlNode engine = root.Child("engine")) m.Engine = ManifestEngineInfo{Text(engine, "version")};
    m.Landscape = Size(root, "landscape");
    m.Portrait = Size(root, "portrait");
    m.Resolution = Size(root, "resolution");
    // The element names sit one level off the types: an "episode" element fills a ManifestChapter
    // and a "chapter" element a ManifestScene.
    for (const XmlNode& e : root.Child("episodes").Children("episode")) {
        ManifestChapter episode;
        episode.Id = e.AttributeInt("id");
        episode.Name = Text(e, "name");
        for (const XmlNode& c : e.Child("chapters").Children("chapter")) {
            ManifestScene chapter;
            chapter.Id = c.AttributeInt("id");
            chapter.Name = Text(c, "name");
            chapter.Hash = Text(c, "hash");
            chapter.Path = Text(c, "path");
            chapter.Canvas = Text(c, "canvas");
            for (const XmlNode& a : c.Child("assets").Children("asset"))
                chapter.Assets.push_back(ManifestAsset{Text(a, "hash"), Text(a, "path")});
            episode.Chapters.push_back(std::move(chapter));
        }
        m.Episodes.push_back(std::move(episode));
    }
    for (const XmlNode& c : root.Child("characters").Children("character"))
        m.Characters.push_back(ManifestEntry{Text(c, "id"), Text(c, "name"), c.AttributeInt("avatarIndex")});
    return m;
}

std::optional<DramaManifest> DramaManifest::FromXml(std::string_view text) {
    auto r = XmlUtil::Deserialize<DramaManifest>(text);
    if (!r) {
        platform::log::Log::Error("Drama manifest could not be read: {}", r.Message());
        return std::nullopt;
    }
    // Moves the manifest out of the result, which spares copying the whole tree.
    return std::move(r).Value();
}

}  // namespace game
