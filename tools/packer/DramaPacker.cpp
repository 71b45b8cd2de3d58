#include "tools/packer/DramaPacker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/FileUtil.h"
#include "data/PackFolderProvider.h"
#include "data/ResourceProvider.h"
#include "platform/formats/Md5.h"
#include "platform/storage/AtomicFile.h"

namespace game::tools {

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::Status;
using nlohmann::json;

namespace {

Result<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return MakeError(ErrorCode::NotFound, "cannot open " + path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return MakeError(ErrorCode::Io, "cannot read " + path.string());
    return bytes;
}

Status WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return MakeError(ErrorCode::Io, fmt::format("cannot create {}: {}", path.parent_path().string(), ec.message()));
    return platform::storage::AtomicFile::Write(path, bytes);
}

Status WriteText(const fs::path& path, std::string_view text) {
    return WriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Attr(std::string_view name, std::string_view value) {
    return fmt::format(" {}=\"{}\"", name, Escape(value));
}

// A text field of the description, or the fallback when it is missing.
std::string Text(const json& j, const char* key, std::string fallback = {}) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    throw std::runtime_error(fmt::format("\"{}\" must be a text or a number", key));
}

std::string Number(const json& j, const char* key) {
    if (!j.contains(key)) return "0";
    if (!j.at(key).is_number()) throw std::runtime_error(fmt::format("\"{}\" must be a number", key));
    return j.at(key).dump();
}

struct ChapterPlan {
    json Source;
    std::vector<std::string> Assets;  // script, canvas, then the listed assets; each once
};

}  // namespace

Result<PackedFile> PackOne(const std::string& name, const fs::path& input, const fs::path& output,
                           const PackOptions& options) {
    auto bytes = ReadFile(input);
    if (!bytes) return bytes.Err();
    auto pack = WritePack(name, *bytes, options);
    if (!pack) return MakeError(pack.Err().Code, name + ": " + pack.Message());
    if (auto s = WriteFile(output, *pack); !s) return s.Err();
    return PackedFile{name, output, platform::formats::Md5::Hex(*pack), pack->size()};
}

Result<std::vector<PackedFile>> PackFolder(const fs::path& input, const fs::path& output, const PackOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(input, ec)) return MakeError(ErrorCode::NotFound, "no such folder: " + input.string());
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(input, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) return MakeError(ErrorCode::Io, fmt::format("cannot list {}: {}", input.string(), ec.message()));
    std::sort(files.begin(), files.end());

    std::vector<PackedFile> packed;
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, input, ec).generic_string();
        if (ec || !ResourceProvider::IsSafeName(name))
            return MakeError(ErrorCode::InvalidArgument, "not a safe resource name: " + file.string());
        std::string packName;
        if (!PackFolderProvider::ToPackName(name, packName)) packName = name;
        auto one = PackOne(name, file, output / packName, options);
        if (!one) return one.Err();
        packed.push_back(std::move(*one));
    }
    return packed;
}

Result<PackedDrama> PackDrama(const fs::path& dramaFolder, const fs::path& output, const PackOptions& options) {
    auto descriptionBytes = ReadFile(dramaFolder / "drama.json");
    if (!descriptionBytes) return descriptionBytes.Err();
    try {
        const json d = json::parse(descriptionBytes->begin(), descriptionBytes->end());
        PackedDrama result;
        result.Package = Text(d, "package");
        if (!FileUtil::SafeComponent(result.Package))
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("drama package \"{}\" is not one safe path component", result.Package));
        result.Folder = output / result.Package;

        // Every chapter's asset list, checked before anything is written.
        std::vector<std::vector<ChapterPlan>> episodes;
        std::vector<std::string> order;
        std::set<std::string> seen;
        auto use = [&](std::vector<std::string>& list, const std::string& path) {
            if (!ResourceProvider::IsSafeName(path))
                throw std::runtime_error(fmt::format("asset path \"{}\" is not a safe relative path", path));
            if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
            if (seen.insert(path).second) order.push_back(path);
        };
        for (const json& e : d.value("episodes", json::array())) {
            auto& chapters = episodes.emplace_back();
            for (const json& c : e.value("chapters", json::array())) {
                ChapterPlan plan{c, {}};
                if (c.contains("script")) use(plan.Assets, Text(c, "script"));
                if (c.contains("canvas")) use(plan.Assets, Text(c, "canvas"));
                for (const json& a : c.value("assets", json::array())) use(plan.Assets, a.get<std::string>());
                chapters.push_back(std::move(plan));
            }
        }

        std::map<std::string, PackedFile> byPath;
        for (const std::string& path : order) {
            const fs::path source = dramaFolder / fs::path(path);
            // The packed file's name is its own MD5, known only once it is packed.
            auto bytes = ReadFile(source);
            if (!bytes) return bytes.Err();
            auto pack = WritePack(path, *bytes, options);
            if (!pack) return MakeError(pack.Err().Code, path + ": " + pack.Message());
            PackedFile file{path, {}, platform::formats::Md5::Hex(*pack), pack->size()};
            file.Output = result.Folder / "assets" / file.Md5;
            if (auto s = WriteFile(file.Output, *pack); !s) return s.Err();
            byPath[path] = file;
            result.Assets.push_back(std::move(file));
        }

        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<manifest";
        xml += Attr("name", Text(d, "name")) + Attr("package", result.Package) + Attr("version", Text(d, "version", "1")) +
               Attr("lang", Text(d, "lang", "en")) + ">\n";
        xml += "  <engine" + Attr("version", Text(d, "engine", "1")) + "/>\n";
        if (d.contains("resolution")) {
            const json& r = d.at("resolution");
            xml += "  <resolution" + Attr("width", Number(r, "width")) + Attr("height", Number(r, "height")) +
                   Attr("available", "true") + "/>\n";
        }
        xml += "  <episodes>\n";
        std::size_t episodeIndex = 0;
        for (const json& e : d.value("episodes", json::array())) {
            xml += "    <episode" + Attr("id", Number(e, "id")) + Attr("name", Text(e, "name")) + ">\n      <chapters>\n";
            for (const ChapterPlan& plan : episodes[episodeIndex]) {
                const json& c = plan.Source;
                xml += "        <chapter" + Attr("id", Number(c, "id")) + Attr("name", Text(c, "name"));
                if (c.contains("script")) {
                    const std::string script = Text(c, "script");
                    xml += Attr("hash", byPath.at(script).Md5) + Attr("path", script);
                }
                if (c.contains("canvas")) xml += Attr("canvas", Text(c, "canvas"));
                xml += ">\n          <assets>\n";
                for (const std::string& path : plan.Assets)
                    xml += "            <asset" + Attr("hash", byPath.at(path).Md5) + Attr("path", path) + "/>\n";
                xml += "          </assets>\n        </chapter>\n";
            }
            xml += "      </chapters>\n    </episode>\n";
            ++episodeIndex;
        }
        xml += "  </episodes>\n";
        if (d.contains("characters")) {
            xml += "  <characters>\n";
            for (const json& c : d.at("characters"))
                xml += "    <character" + Attr("id", Text(c, "id")) + Attr("name", Text(c, "name")) +
                       Attr("avatarIndex", Number(c, "avatarIndex")) + "/>\n";
            xml += "  </characters>\n";
        }
        xml += "</manifest>\n";
        result.Manifest = result.Folder / "manifest.xml";
        if (auto s = WriteText(result.Manifest, xml); !s) return s.Err();

        json digests = json::object();
        const std::string manifestMd5 = platform::formats::Md5::Hex(std::string_view(xml));
        digests["manifest.xml"] = {{"md5", manifestMd5}, {"size", xml.size()}};
        for (const PackedFile& file : result.Assets)
            digests["assets/" + file.Md5] = {{"md5", file.Md5}, {"size", file.Size}};
        if (auto s = WriteText(result.Folder / "digests.json", digests.dump(2) + "\n"); !s) return s.Err();
        return result;
    } catch (const std::exception& ex) {
        return MakeError(ErrorCode::Format, fmt::format("{}: {}", (dramaFolder / "drama.json").string(), ex.what()));
    }
}

}  // namespace game::tools
