/*
 * Packs one file, a folder of files or a drama described by a drama.json, and reads or makes the
 * key file of a package. Folders and dramas have their names and resolved paths checked before the
 * first write. A drama's description becomes a DramaPlan; its assets are packed in plan order into
 * a staging folder, the manifest and digests are written from the resulting MD5s, and the folder
 * then takes the place of the old output. Failures travel as Result or Status values, and the
 * first one ends the work. The key functions share no state with the packing.
 */
#include "tools/packer/DramaPacker.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "base/FileUtil.h"
#include "data/PackFolderProvider.h"
#include "data/ResourceProvider.h"
#include "platform/core/Text.h"
#include "platform/formats/Json.h"
#include "platform/formats/Md5.h"
#include "platform/formats/Zlib.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Disk.h"

namespace game::tools {

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::Status;
using platform::formats::Json;
using platform::formats::JsonValue;

namespace {

// Zero means that the caller set no limit of its own, not that nothing may be read; the limit of
// the zlib wrapper's output then applies.
std::uint64_t InputLimit(const PackOptions& options) {
    return options.MaxInputBytes != 0 ? options.MaxInputBytes : platform::formats::Zlib::OutputLimit();
}

// Compares whole path components, so /srv/out-keys is not under /srv/out although its text begins
// the same. A path counts as being under itself. Nothing is resolved here: both paths must already
// be in the same absolute, link-free form.
bool StartsWith(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r) return false;
    return true;
}

// The input folder with every link resolved: inputs must resolve to a file under it.
Result<fs::path> RealRoot(const fs::path& root) {
    std::error_code ec;
    // canonical fails for a path that does not exist, and otherwise gives the absolute, link-free
    // form that StartsWith needs.
    fs::path real = fs::canonical(root, ec);
    if (ec)
        return MakeError(ErrorCode::NotFound, fmt::format("cannot open {}: {}", root.string(), ec.message()));
    return real;
}

// The file an input names once its links are resolved, refused when that leaves the root: a
// link inside the folder must not bring in a file from elsewhere.
Result<fs::path> ResolveInside(const fs::path& realRoot, const fs::path& input) {
    std::error_code ec;
    fs::path real = fs::canonical(input, ec);
    if (ec)
        return MakeError(ErrorCode::NotFound,
                         fmt::format("cannot open {}: {}", input.string(), ec.message()));
    // A link to another file of the same folder passes; one to ../other/a.txt resolves to a path
    // that parts from the root's components and is refused. Callers read the resolved path
    // returned here, not the link.
    if (!StartsWith(real, realRoot))
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("{} leads out of the input folder {} (to {})", input.string(),
                                     realRoot.string(), real.string()));
    return real;
}

Status WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // A bare file name has no folder to create: it is written in the current one.
    if (path.has_parent_path()) {
        std::error_code ec;
        // A folder that is already there is no error, so repeated writes into one output folder
        // pass.
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            return MakeError(ErrorCode::Io,
                             fmt::format("cannot create {}: {}", path.parent_path().string(), ec.message()));
    }
    return platform::storage::AtomicFile::Write(path, bytes);
}

// Views the text's characters as bytes without copying them; no end mark or line break is added.
Status WriteText(const fs::path& path, std::string_view text) {
    return WriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The pack is made in memory first, so a failure to pack leaves the output file untouched. The MD5
// and size returned are those of the packed bytes, not of the input.
Result<PackedFile> PackBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                             const fs::path& output, const PackOptions& options) {
    auto pack = WritePack(name, bytes, options);
    if (!pack) return MakeError(pack.Err().Code, name + ": " + pack.Message());
    if (auto s = WriteFile(output, *pack); !s) return s.Err();
    return PackedFile{name, output, platform::formats::Md5::Hex(*pack), pack->size()};
}

// ---- The drama description, read without exceptions into a plan checked before any write.

// XML 1.0 has no form for C0 controls (tabs and line breaks in attributes read back as
// spaces), nor for U+FFFE/U+FFFF or malformed UTF-8: such a text would make the manifest
// ill-formed or change on the way back.
bool IsManifestText(std::string_view text) {
    if (!platform::Text::IsValidUtf8(text)) return false;
    // Runs after the UTF-8 check, so the code points come from well-formed text. 0x7F is refused
    // as well, although XML 1.0 would allow it.
    for (char32_t cp : platform::Text::CodePoints(text))
        if (cp < 0x20 || cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF) return false;
    return true;
}

// A view of one JSON object that adds the object's place to its error messages. It holds a
// reference, and Find and Objects hand out pointers into the same document, so the parsed
// description must outlive them all. A missing field gives a default, while a field of the wrong
// type is an error.
struct Fields {
    const JsonValue& Object;
    std::string Where;  // "episode 1, chapter 2"; empty for the drama itself

    // With Where "episode 1" and the key id this gives: episode 1: "id". For the drama itself it
    // is the quoted key alone.
    std::string Name(const char* key) const {
        return Where.empty() ? fmt::format("\"{}\"", key) : fmt::format("{}: \"{}\"", Where, key);
    }
    // Null is returned only for an absent key. A key whose value is JSON null is found, so the
    // readers below report it as the wrong type instead of using their default.
    const JsonValue* Find(const char* key) const {
        auto it = Object.find(key);
        return it == Object.end() ? nullptr : &*it;
    }
    bool Has(const char* key) const { return Find(key) != nullptr; }

    // A text field (a number is taken as its JSON text), or the fallback when it is missing.
    Result<std::string> Text(const char* key, std::string fallback = {}) const {
        const JsonValue* v = Find(key);
        if (!v) return fallback;
        std::string text;
        if (v->is_string()) {
            text = v->get_ref<const std::string&>();
        } else if (v->is_number()) {
            // The number keeps its JSON form: a version of 2 becomes the text 2, and 1.5 stays
            // 1.5.
            text = v->dump();
        } else {
            return MakeError(ErrorCode::Format, Name(key) + " must be a text or a number");
        }
        if (!IsManifestText(text))
            return MakeError(
                ErrorCode::InvalidArgument,
                fmt::format("{} \"{}\" holds a control character or malformed UTF-8", Name(key), text));
        return text;
    }

    // A number field as its JSON text; "0" when it is missing.
    Result<std::string> Number(const char* key) const {
        const JsonValue* v = Find(key);
        if (!v) return std::string("0");
        // Stricter than Text: a number written in quotes is refused here.
        if (!v->is_number()) return MakeError(ErrorCode::Format, Name(key) + " must be a number");
        return v->dump();
    }

    // The elements of a list field, each an object; none when it is missing.
    Result<std::vector<const JsonValue*>> Objects(const char* key) const {
        std::vector<const JsonValue*> out;
        const JsonValue* v = Find(key);
        if (!v) return out;
        if (!v->is_array()) return MakeError(ErrorCode::Format, Name(key) + " must be a list");
        for (const JsonValue& e : *v) {
            if (!e.is_object())
                return MakeError(ErrorCode::Format, fmt::format("{} must list objects", Name(key)));
            // Pointers spare a copy of each element and stay good as long as the parsed document
            // is neither changed nor destroyed.
            out.push_back(&e);
        }
        return out;
    }
};

// Script and Canvas are unset when the description lacks them, and the manifest then leaves out
// their attributes. When set, each is also in Assets, so it is packed and listed like any other
// file.
struct ChapterPlan {
    std::string Id, Name;
    std::optional<std::string> Script, Canvas;
    std::vector<std::string> Assets;  // script, canvas, then the listed assets; each once
};

struct EpisodePlan {
    std::string Id, Name;
    std::vector<ChapterPlan> Chapters;
};

struct CharacterPlan {
    std::string Id, Name, AvatarIndex;
};

// The description after its checks, with numbers already turned into the text the manifest will
// carry. PackDrama packs from Order, and ManifestXml writes from the rest.
struct DramaPlan {
    std::string Name, Package, Version, Lang, Engine;
    std::optional<std::pair<std::string, std::string>> Resolution;  // width, height
    std::vector<EpisodePlan> Episodes;
    // Unset and empty differ: without the field the manifest has no characters element, with an
    // empty list it has an empty one.
    std::optional<std::vector<CharacterPlan>> Characters;
    std::vector<std::string> Order;  // every asset once, in first-use order
};

// A chapter is started by its id (`--play <folder>/<id>`, the chapter records of the server), a
// whole number from 1 to INT32_MAX that no other chapter of the drama has.
Status CheckChapterId(const Fields& chapter, std::map<std::int64_t, std::string>& seen) {
    const JsonValue* id = chapter.Find("id");
    if (!id) return MakeError(ErrorCode::InvalidArgument, chapter.Where + " has no \"id\"");
    // Zero is out of range, so every id that is not a usable whole number ends in the same error
    // below: 1.5 and a quoted number leave it at zero, and 3000000000 is set to zero because it
    // exceeds 2147483647. A negative id keeps its value and fails the same test.
    std::int64_t value = 0;
    // The unsigned test must come first, because is_number_integer is true of unsigned numbers too
    // and would read a huge one as signed.
    if (id->is_number_unsigned()) {
        value =
            id->get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX) ? 0 : id->get<std::int64_t>();
    } else if (id->is_number_integer()) {
        value = id->get<std::int64_t>();
    }
    if (value < 1 || value > INT32_MAX)
        return MakeError(ErrorCode::InvalidArgument, fmt::format("{} {} is not a whole number from 1 to {}",
                                                                 chapter.Name("id"), id->dump(), INT32_MAX));
    // emplace keeps the first entry, so the message can name the chapter that had the id first.
    // The map spans the whole drama: id 5 in episode 1 rules out id 5 in episode 2.
    if (auto [it, fresh] = seen.emplace(value, chapter.Where); !fresh)
        return MakeError(
            ErrorCode::InvalidArgument,
            fmt::format("{}: the chapter id {} is already that of {}", chapter.Where, value, it->second));
    return {};
}

// Assigns or returns: `PACK_TRY(x, expr)` sets x to the value of a Result, or returns its error.
#define PACK_TRY(target, expr)                          \
    do {                                                \
        auto packTryResult = (expr);                    \
        if (!packTryResult) return packTryResult.Err(); \
        target = std::move(*packTryResult);             \
    } while (false)

// Gives a complete plan or the first error found, and touches no file, so a bad description is
// refused before any output exists. Only the form of the paths is checked here; whether the files
// are there is for PackDrama to find out.
Result<DramaPlan> ReadPlan(const JsonValue& d) {
    if (!d.is_object()) return MakeError(ErrorCode::Format, "the description must be a JSON object");
    const Fields drama{d, {}};
    DramaPlan plan;
    PACK_TRY(plan.Package, drama.Text("package"));
    // The package becomes a folder name under the output and part of the staging folder's name, so
    // it has to be a single component.
    if (!FileUtil::SafeComponent(plan.Package))
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("drama package \"{}\" is not one safe path component", plan.Package));
    PACK_TRY(plan.Name, drama.Text("name"));
    PACK_TRY(plan.Version, drama.Text("version", "1"));
    PACK_TRY(plan.Lang, drama.Text("lang", "en"));
    PACK_TRY(plan.Engine, drama.Text("engine", "1"));
    // Without this field the plan has no resolution at all; with it, a missing width or height
    // reads as 0.
    if (const JsonValue* r = drama.Find("resolution")) {
        if (!r->is_object()) return MakeError(ErrorCode::Format, "\"resolution\" must be an object");
        const Fields resolution{*r, "resolution"};
        std::pair<std::string, std::string> size;
        PACK_TRY(size.first, resolution.Number("width"));
        PACK_TRY(size.second, resolution.Number("height"));
        plan.Resolution = std::move(size);
    }

    std::set<std::string> seen;
    // Records a path in the chapter's list and in the drama's. If chapter 1 uses a and b, and
    // chapter 2 uses b and c, the chapters list a, b and b, c, while Order holds a, b, c: a shared
    // file is packed once but named in both chapters. The name is checked before either list
    // changes.
    auto use = [&](ChapterPlan& chapter, const std::string& path) -> Status {
        if (!ResourceProvider::IsSafeName(path))
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("asset path \"{}\" is not a safe relative path", path));
        if (std::find(chapter.Assets.begin(), chapter.Assets.end(), path) == chapter.Assets.end())
            chapter.Assets.push_back(path);
        if (seen.insert(path).second) plan.Order.push_back(path);
        return {};
    };
    std::map<std::int64_t, std::string> chapterIds;  // id -> where it was first given
    std::vector<const JsonValue*> episodes;
    PACK_TRY(episodes, drama.Objects("episodes"));
    for (std::size_t ei = 0; ei < episodes.size(); ++ei) {
        // Error messages name episodes and chapters by their position counted from 1, not by their
        // ids, which may be missing or wrong.
        const Fields e{*episodes[ei], fmt::format("episode {}", ei + 1)};
        // This reference would dangle after the next emplace_back on the same list, which comes
        // only after the turn's last use of it. The chapter reference below follows the same rule.
        EpisodePlan& episode = plan.Episodes.emplace_back();
        PACK_TRY(episode.Id, e.Number("id"));
        PACK_TRY(episode.Name, e.Text("name"));
        std::vector<const JsonValue*> chapters;
        PACK_TRY(chapters, e.Objects("chapters"));
        for (std::size_t ci = 0; ci < chapters.size(); ++ci) {
            const Fields c{*chapters[ci], fmt::format("episode {}, chapter {}", ei + 1, ci + 1)};
            ChapterPlan& chapter = episode.Chapters.emplace_back();
            // A missing id reads as 0 here and a fraction as its own text. CheckChapterId refuses
            // both at the end of the turn, so no finished plan holds them.
            PACK_TRY(chapter.Id, c.Number("id"));
            PACK_TRY(chapter.Name, c.Text("name"));
            // Script and canvas go through use before the listed assets, which puts them at the
            // front of the chapter's list. An absent key is skipped and leaves its optional unset.
            for (auto [key, field] :
                 {std::pair{"script", &chapter.Script}, std::pair{"canvas", &chapter.Canvas}}) {
                if (!c.Has(key)) continue;
                std::string path;
                PACK_TRY(path, c.Text(key));
                if (auto s = use(chapter, path); !s) return s.Err();
                *field = std::move(path);
            }
            if (const JsonValue* assets = c.Find("assets")) {
                if (!assets->is_array())
                    return MakeError(ErrorCode::Format, c.Name("assets") + " must be a list");
                for (const JsonValue& a : *assets) {
                    // Unlike the script and canvas fields, a listed asset may not be given as a
                    // number.
                    if (!a.is_string())
                        return MakeError(ErrorCode::Format, c.Name("assets") + " must list texts");
                    if (auto s = use(chapter, a.get_ref<const std::string&>()); !s) return s.Err();
                }
            }
            if (auto s = CheckChapterId(c, chapterIds); !s) return s.Err();
        }
    }
    if (drama.Has("characters")) {
        std::vector<const JsonValue*> characters;
        PACK_TRY(characters, drama.Objects("characters"));
        // Creates the list even when there are no characters, so that an empty list in the
        // description stays apart from a missing one.
        auto& list = plan.Characters.emplace();
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const Fields c{*characters[i], fmt::format("character {}", i + 1)};
            CharacterPlan& character = list.emplace_back();
            PACK_TRY(character.Id, c.Text("id"));
            PACK_TRY(character.Name, c.Text("name"));
            PACK_TRY(character.AvatarIndex, c.Number("avatarIndex"));
        }
    }
    return plan;
}

#undef PACK_TRY

// Works in a single pass, so the ampersands it adds are not escaped again: R&B becomes R&amp;B.
// Apostrophes can stay as they are because Attr puts its values in double quotes.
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

// The leading space lets calls be joined straight after a tag name. Only the value is escaped; the
// name must be a plain literal, as it is in each call below.
std::string Attr(std::string_view name, std::string_view value) {
    return fmt::format(" {}=\"{}\"", name, Escape(value));
}

// Needs an entry in byPath for every asset of every chapter, as at throws for a missing one.
// PackDrama meets this by packing all of Order, which holds each path the chapters list. The
// hashes are those of the packed files, so they are also the file names under assets.
std::string ManifestXml(const DramaPlan& plan, const std::map<std::string, PackedFile>& byPath) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<manifest";
    xml += Attr("name", plan.Name) + Attr("package", plan.Package) + Attr("version", plan.Version) +
           Attr("lang", plan.Lang) + ">\n";
    xml += "  <engine" + Attr("version", plan.Engine) + "/>\n";
    if (plan.Resolution)
        xml += "  <resolution" + Attr("width", plan.Resolution->first) +
               Attr("height", plan.Resolution->second) + Attr("available", "true") + "/>\n";
    xml += "  <episodes>\n";
    for (const EpisodePlan& e : plan.Episodes) {
        xml += "    <episode" + Attr("id", e.Id) + Attr("name", e.Name) + ">\n      <chapters>\n";
        for (const ChapterPlan& c : e.Chapters) {
            xml += "        <chapter" + Attr("id", c.Id) + Attr("name", c.Name);
            if (c.Script) xml += Attr("hash", byPath.at(*c.Script).Md5) + Attr("path", *c.Script);
            // The canvas is given by path alone. Its hash can be found in the asset list below,
            // since ReadPlan puts the canvas there too.
            if (c.Canvas) xml += Attr("canvas", *c.Canvas);
            xml += ">\n          <assets>\n";
            for (const std::string& path : c.Assets)
                xml += "            <asset" + Attr("hash", byPath.at(path).Md5) + Attr("path", path) + "/>\n";
            xml += "          </assets>\n        </chapter>\n";
        }
        xml += "      </chapters>\n    </episode>\n";
    }
    xml += "  </episodes>\n";
    if (plan.Characters) {
        xml += "  <characters>\n";
        for (const CharacterPlan& c : *plan.Characters)
            xml += "    <character" + Attr("id", c.Id) + Attr("name", c.Name) +
                   Attr("avatarIndex", c.AvatarIndex) + "/>\n";
        xml += "  </characters>\n";
    }
    xml += "</manifest>\n";
    return xml;
}

// One entry of digests.json: the MD5 and byte count of a file as it lies in the output, after
// packing.
struct Digest {
    std::string md5;
    std::uint64_t size = 0;
    PF_JSON_FIELDS(md5, size)
};

// ---- Building the output beside the old one.

// Removes a staging folder on every way out unless the build was moved into place.
class Staging {
public:
    explicit Staging(fs::path path) : m_path(std::move(path)) {}
    ~Staging() {
        // An empty path means that the folder was renamed into place and nothing is left to
        // remove.
        if (m_path.empty()) return;
        // A destructor has no way to return an error, so a failed removal goes unreported. The
        // next PackDrama run for the same package clears the staging folder before it builds.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    const fs::path& Path() const { return m_path; }

    // Puts the staging folder in place of `target`; the previous `target`, if any, is removed.
    // Where the file system can, the two trade places in one step, so `target` is never absent.
    Status MoveTo(const fs::path& target) {
        std::error_code ec;
        // symlink_status looks at the entry itself. A link at the target is therefore not taken
        // for the folder it points to, and is refused below as being in the way.
        const auto status = fs::symlink_status(target, ec);
        if (ec && ec != std::errc::no_such_file_or_directory)
            return MakeError(ErrorCode::Io,
                             fmt::format("cannot look at {}: {}", target.string(), ec.message()));
        if (!fs::exists(status)) {
            fs::rename(m_path, target, ec);
            if (ec)
                return MakeError(ErrorCode::Io, fmt::format("cannot move {} to {}: {}", m_path.string(),
                                                            target.string(), ec.message()));
            // The path now belongs to the target, so it is cleared to keep the destructor from
            // removing the finished output.
            m_path.clear();
            return {};
        }
        if (!fs::is_directory(status))
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("{} is in the way: not a folder", target.string()));
        // An exchange needs both names to exist, which is why a missing target was dealt with
        // above by a plain rename.
        if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            return {};  // m_path now holds the previous output, removed with this object
        }
        // errno is copied at once, before another call can change it. EINVAL and ENOSYS mean that
        // the file system or the kernel lacks the exchange, and lead on to the two renames; any
        // other error ends here with the old output still in place.
        if (const int e = errno; e != EINVAL && e != ENOSYS)
            return MakeError(ErrorCode::Io,
                             fmt::format("cannot move {} into place: {}", target.string(), std::strerror(e)));
        // No exchange on this file system: the old output steps aside, the new takes its place.
        fs::path aside = m_path;
        aside += ".old";
        // A leftover from an earlier run would block the rename, since a folder cannot be renamed
        // onto one that has content. The error is not looked at here: if the leftover stays, the
        // next rename fails and reports it.
        fs::remove_all(aside, ec);
        fs::rename(target, aside, ec);
        if (ec)
            return MakeError(ErrorCode::Io,
                             fmt::format("cannot move {} aside: {}", target.string(), ec.message()));
        // Between the rename above and this one the target is absent for a moment, which the
        // exchange avoids.
        fs::rename(m_path, target, ec);
        if (ec) {
            // The old output is put back under an error code of its own, so that the message still
            // tells why the new one could not be moved. m_path still names the staging folder,
            // which the destructor then removes.
            std::error_code back;
            fs::rename(aside, target, back);
            return MakeError(ErrorCode::Io,
                             fmt::format("cannot move {} into place: {}", target.string(), ec.message()));
        }
        // From here on the destructor removes the previous output, which now lies under the aside
        // name.
        m_path = std::move(aside);
        return {};
    }

private:
    // What the destructor removes: the staging folder until MoveTo succeeds, then the previous
    // output, or nothing when empty.
    fs::path m_path;
};

}  // namespace

// Packs a single file under the name given. That name goes to the packer unchecked here;
// PackFolder has checked the ones it passes.
Result<PackedFile> PackOne(const std::string& name, const fs::path& input, const fs::path& output,
                           const PackOptions& options) {
    auto bytes = platform::storage::Disk::ReadRegularFile(input, InputLimit(options));
    if (!bytes) return bytes.Err();
    return PackBytes(name, *bytes, output, options);
}

// Works in passes: list the files, check names and targets, try to open every source, then pack.
// The packs go straight into the output folder, so an error in the last pass leaves those written
// before it.
Result<std::vector<PackedFile>> PackFolder(const fs::path& input, const fs::path& output,
                                           const PackOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(input, ec))
        return MakeError(ErrorCode::NotFound, "no such folder: " + input.string());
    auto realRoot = RealRoot(input);
    if (!realRoot) return realRoot.Err();
    // Links to folders are not walked into; every other entry is an input and must be a file.
    std::vector<fs::path> files;
    // The error-code forms are used so that a folder that cannot be listed ends the loop with ec
    // set instead of throwing. A link whose target is gone does not count as a folder; it is kept
    // as an input, and ResolveInside then reports it.
    for (auto it = fs::recursive_directory_iterator(input, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (std::error_code kind; !it->is_directory(kind)) files.push_back(it->path());
    if (ec) return MakeError(ErrorCode::Io, fmt::format("cannot list {}: {}", input.string(), ec.message()));
    // Directory order is unspecified. Sorting makes the order of the results, and which file a
    // clash or an error names first, the same from run to run.
    std::sort(files.begin(), files.end());

    // Every name, target and pack name is checked before the first write.
    struct Planned {
        std::string Name;
        fs::path Source;
        std::string PackName;
    };
    std::vector<Planned> planned;
    // Maps each pack name to the resource name that took it first. Different resource names may
    // lead to one pack name, and without this check the later pack would overwrite the earlier.
    std::map<std::string, std::string> byPackName;
    for (const fs::path& file : files) {
        // The name as listed: a link is packed under its own name, never its target's.
        const std::string name = file.lexically_relative(input).generic_string();
        if (!ResourceProvider::IsSafeName(name))
            return MakeError(ErrorCode::InvalidArgument, "not a safe resource name: " + file.string());
        auto source = ResolveInside(*realRoot, file);
        if (!source) return source.Err();
        std::string packName;
        // A name that has no pack form keeps its own, and it still takes part in the clash check
        // below.
        if (!PackFolderProvider::ToPackName(name, packName)) packName = name;
        if (auto [it, fresh] = byPackName.emplace(packName, name); !fresh)
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("{} and {} would both be packed as {}", it->second, name, packName));
        planned.push_back({name, std::move(*source), std::move(packName)});
    }
    // A trial opening of every source, under the same size limit as the later read, so that a file
    // that cannot be used is found before anything is written. PackOne opens each file again.
    for (const Planned& p : planned) {
        auto opened = platform::storage::Disk::OpenRegularFile(p.Source, InputLimit(options));
        if (!opened) return opened.Err();
        ::close(opened->Fd);
    }

    std::vector<PackedFile> packed;
    for (const Planned& p : planned) {
        auto one = PackOne(p.Name, p.Source, output / p.PackName, options);
        if (!one) return one.Err();
        packed.push_back(std::move(*one));
    }
    return packed;
}

Result<PackedDrama> PackDrama(const fs::path& dramaFolder, const fs::path& output,
                              const PackOptions& options) {
    const fs::path descriptionPath = dramaFolder / "drama.json";
    auto realRoot = RealRoot(dramaFolder);
    if (!realRoot) return realRoot.Err();
    // The description is held to the same rule as the assets: a drama.json that is a link out of
    // the folder is refused.
    auto descriptionFile = ResolveInside(*realRoot, descriptionPath);
    if (!descriptionFile) return descriptionFile.Err();
    auto descriptionBytes = platform::storage::Disk::ReadRegularFile(*descriptionFile, InputLimit(options));
    if (!descriptionBytes) return descriptionBytes.Err();
    auto description = Json::Parse(
        std::string_view(reinterpret_cast<const char*>(descriptionBytes->data()), descriptionBytes->size()));
    if (!description)
        return MakeError(ErrorCode::Format,
                         fmt::format("{}: {}", descriptionPath.string(), description.Message()));
    auto plan = ReadPlan(*description);
    if (!plan)
        return MakeError(plan.Err().Code, fmt::format("{}: {}", descriptionPath.string(), plan.Message()));

    // Every asset resolves inside the drama folder, checked before anything is written.
    std::vector<fs::path> sources;
    // sources[i] is the file of plan->Order[i], and the packing loop pairs them by index. Each
    // path must therefore add exactly one entry here or end the run.
    for (const std::string& path : plan->Order) {
        auto source = ResolveInside(*realRoot, dramaFolder / fs::path(path));
        if (!source) return source.Err();
        sources.push_back(std::move(*source));
    }

    PackedDrama result;
    result.Package = plan->Package;
    // The package passed the component check in ReadPlan, so this folder lies directly under the
    // output.
    result.Folder = output / result.Package;
    result.Manifest = result.Folder / "manifest.xml";

    // The new output is built beside the old and takes its place only once complete, so a
    // failure at any step leaves the previous output as it was.
    std::error_code ec;
    fs::create_directories(output, ec);
    if (ec)
        return MakeError(ErrorCode::Io, fmt::format("cannot create {}: {}", output.string(), ec.message()));
    // For the package demo this is .demo.packing, next to the final folder demo: being siblings,
    // the two can be swapped by renaming, without copying. From here on every early return removes
    // the folder through the destructor.
    Staging staging(output / ("." + result.Package + ".packing"));
    fs::remove_all(staging.Path(), ec);  // left by a run that was killed
    if (ec)
        return MakeError(ErrorCode::Io,
                         fmt::format("cannot clear {}: {}", staging.Path().string(), ec.message()));

    std::map<std::string, PackedFile> byPath;
    std::map<std::string, Digest> digests;
    for (std::size_t i = 0; i < plan->Order.size(); ++i) {
        const std::string& path = plan->Order[i];
        auto bytes = platform::storage::Disk::ReadRegularFile(sources[i], InputLimit(options));
        if (!bytes) return bytes.Err();
        auto pack = WritePack(path, *bytes, options);
        if (!pack) return MakeError(pack.Err().Code, path + ": " + pack.Message());
        // The packed file's name is its own MD5, known only once it is packed.
        PackedFile file{path, {}, platform::formats::Md5::Hex(*pack), pack->size()};
        // Two assets whose packs come out byte for byte the same share one file and one digest
        // entry, but each keeps its own entry in byPath and in the result.
        if (auto s = WriteFile(staging.Path() / "assets" / file.Md5, *pack); !s) return s.Err();
        // The path where the file will be after the move, not where it was just written. It holds
        // for the caller because the result is returned only once MoveTo has succeeded.
        file.Output = result.Folder / "assets" / file.Md5;
        digests["assets/" + file.Md5] = {file.Md5, file.Size};
        // A copy, because the next line moves the entry into the result.
        byPath[path] = file;
        result.Assets.push_back(std::move(file));
    }

    // Can be made only after the loop, since the manifest names every asset by the MD5 of its
    // pack.
    const std::string xml = ManifestXml(*plan, byPath);
    if (auto s = WriteText(staging.Path() / "manifest.xml", xml); !s) return s.Err();
    // Taken from the very text that was written, so it matches the file. digests.json has no entry
    // for itself.
    digests["manifest.xml"] = {platform::formats::Md5::Hex(std::string_view(xml)), xml.size()};
    // With the replace handler, dump puts a replacement character for malformed UTF-8 where it
    // would otherwise throw.
    const std::string digestText =
        Json::ToValue(digests).dump(2, ' ', false, JsonValue::error_handler_t::replace) + "\n";
    if (auto s = WriteText(staging.Path() / "digests.json", digestText); !s) return s.Err();

    // The first step that touches the previous output. If it fails, the error is returned and the
    // staging folder is removed.
    if (auto s = staging.MoveTo(result.Folder); !s) return s.Err();
    return result;
}

Status CheckKeyFolder(const fs::path& keyFolder, const fs::path& output) {
    std::error_code ec;
    // weakly_canonical resolves the part of a path that exists and keeps the rest, so folders that
    // are yet to be created can be compared too.
    const fs::path keys = fs::weakly_canonical(fs::absolute(keyFolder, ec), ec);
    const fs::path served = ec ? fs::path() : fs::weakly_canonical(fs::absolute(output, ec), ec);
    if (ec)
        return MakeError(ErrorCode::Io, fmt::format("cannot resolve {} and {}: {}", keyFolder.string(),
                                                    output.string(), ec.message()));
    // /srv/out/keys is refused for the output /srv/out, and so is /srv/out itself; /srv/out-keys
    // passes because whole components are compared.
    if (StartsWith(keys, served))
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("the key folder {} is inside the output folder {}, whose files are "
                                     "served: keep the keys elsewhere",
                                     keyFolder.string(), output.string()));
    return {};
}

// Returns the key stored for the package, without its line end, or makes and stores a new one when
// there is no such file. Any other state of the file is an error.
Result<std::string> EnsureManifestKey(const fs::path& keyFolder, const std::string& package) {
    if (!game::FileUtil::SafeComponent(package))
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("the package '{}' is not one safe path component", package));
    const fs::path path = keyFolder / (package + ".key");
    const std::string shown = path.string();
    struct stat info {};
    // lstat does not follow links, so a link in the key's place is seen as one and refused,
    // whatever it points to.
    if (::lstat(path.c_str(), &info) == 0) {
        // An existing file is the key manifests were enciphered under: it is never replaced, so
        // whatever is wrong with it is for its owner to mend.
        if (!S_ISREG(info.st_mode))
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("{} is not a regular file{}", shown,
                                         S_ISLNK(info.st_mode) ? " (it is a link)" : ""));
        // The entry may have changed since lstat: O_NOFOLLOW fails on a link, and O_NONBLOCK keeps
        // the open from waiting on a pipe. The fstat below then judges the file that was really
        // opened.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return MakeError(ErrorCode::Io, fmt::format("cannot open {}: {}", shown, std::strerror(errno)));
        const bool described = ::fstat(fd, &info) == 0;
        // Three bytes more than a key leave room for a CR LF ending and one extra byte. A key that
        // is one character too long thus still shows as too long, without the whole file being
        // read.
        std::string key(ManifestKeyBytes + 3, '\0');
        ssize_t got = 0;
        if (described && S_ISREG(info.st_mode)) got = ::read(fd, key.data(), key.size());
        // Saved before close, which may set errno itself.
        const int readError = errno;
        ::close(fd);
        if (!described || !S_ISREG(info.st_mode))
            return MakeError(ErrorCode::InvalidArgument, fmt::format("{} is not a regular file", shown));
        // 077 covers the rights of the group and of others: 0600 gives zero and passes, 0640 gives
        // 040 and is refused, even when the key itself is good.
        if ((info.st_mode & 077) != 0)
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("{} may be read or written by others (mode {:04o}): make it "
                                         "its owner's only (chmod 600)",
                                         shown, info.st_mode & 07777));
        if (got < 0)
            return MakeError(ErrorCode::Io, fmt::format("cannot read {}: {}", shown, std::strerror(readError)));
        // Cuts the buffer to the bytes really read, so that its zero filling does not count
        // towards the key's length.
        key.resize(static_cast<std::size_t>(got));
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
        const bool usable =
            key.size() == ManifestKeyBytes && std::all_of(key.begin(), key.end(), [](char c) {
                // Plain character ranges, so the answer does not depend on the locale.
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            });
        // The length only: the key itself is never shown.
        if (!usable)
            return MakeError(
                ErrorCode::Format,
                fmt::format("{} does not hold a key of {} letters and digits (it holds {} bytes): "
                            "mend it, or remove it to have a new key made",
                            shown, ManifestKeyBytes, static_cast<long long>(info.st_size)));
        return key;
    }
    // errno is still the one lstat set, so no call may be put between that test and this one. Only
    // a file known to be absent leads to a new key; after any other failure one might exist and
    // would be replaced.
    if (errno != ENOENT)
        return MakeError(ErrorCode::Io, fmt::format("cannot look at {}: {}", shown, std::strerror(errno)));
    // The same 62 characters that the check of an existing key accepts. The two must change
    // together, or a key made here would be refused on the next run.
    static constexpr std::string_view kAlphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device device;
    // Both bounds are included, hence the minus one: the index runs from 0 to 61, each with the
    // same chance.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string key;
    for (std::size_t i = 0; i < ManifestKeyBytes; ++i) key.push_back(kAlphabet[pick(device)]);
    std::error_code ec;
    fs::create_directories(keyFolder, ec);
    if (ec)
        return MakeError(ErrorCode::Io,
                         fmt::format("cannot create {}: {}", keyFolder.string(), ec.message()));
    platform::storage::AtomicOptions ownerOnly;
    // Gives the file the mode that the check above demands when the key is read again.
    ownerOnly.Mode = 0600;
    if (auto s = platform::storage::AtomicFile::Write(path, std::string_view(key + "\n"), ownerOnly); !s)
        return s.Err();
    // Reached only when the key is stored. A failed write returns an error instead, so no caller
    // can encipher a manifest under a key that was not kept.
    return key;
}

}  // namespace game::tools
