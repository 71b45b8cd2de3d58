// The stand-in server's catalogue and story progress: the dramas' master records (the solo
// demo's, and the group demo's when its packs are served), packages and manifests, the download records of its packs, the per-slot saves that the chapter
// openings move, reset and hand back and that a story end's save replaces, and the
// chapter-complete bonus. The handlers check the wire kind of every key they read,
// as the real server relies on them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace standin {

class ObjectStore;
class StandinHandlers;

struct StandinCatalogue {
    // Put before the "/store/..." paths of download addresses; the HTTP server sets its own.
    std::string StoreBaseUrl;
    platform::Value Drama;                   // the "020001" drama master map
    std::vector<platform::Value> MoreDramas;  // the other dramas offered, each a map like Drama
    std::vector<platform::Value> Packages;   // "020008" package maps
    std::vector<platform::Value> Manifests;  // manifest maps with "drama_id" and "serial"
    // Content hash -> [store path, path, hash, encryption key, KiB]; the address is completed
    // with StoreBaseUrl when answered.
    std::map<std::string, platform::ValueArray> Resources;
    // (drama, episode, slot) -> the save map the openings answer with.
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, platform::Value> Saves;
    std::map<std::int32_t, platform::Value> DramaSaves;  // drama -> {"drama_id", "nickname", "version"}
    // The chapter-complete bonus a story end ("050017") grants, once per chapter; it is added to
    // the user status.
    std::int32_t EndBonusTickets = 0;
    std::int32_t EndBonusRubies = 0;
    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> EndedChapters;  // drama, episode, chapter
};

inline constexpr std::int32_t DemoDramaId = 1;
inline constexpr const char* DemoPackage = "net.sorvane.demo";
// The group demo (content/groupdemo), for two players.
inline constexpr std::int32_t GroupDemoDramaId = 2;
inline constexpr const char* GroupDemoPackage = "net.sorvane.groupdemo";
// The length of a manifest key: the game keeps manifests enciphered under AES-256 keys.
inline constexpr std::size_t ManifestKeyBytes = 32;

// The demo drama (content/demo): one episode with two chapters, solo, no manifests yet.
StandinCatalogue DemoCatalogue();
// The master map of the group demo drama: one episode with two chapters.
platform::Value GroupDemoDrama();
// The drama of the catalogue with that id, or of that package; none when it offers none.
const platform::Value* FindDrama(const StandinCatalogue& catalogue, std::int32_t dramaId);
const platform::Value* FindDramaOfPackage(const StandinCatalogue& catalogue, const std::string& package);
// Lists a packed drama's manifest and packs from "<folder>/<package>/digests.json" under the
// store path "/store/<package>/"; a missing folder adds nothing. Given a store and a manifest key
// (32 bytes), the manifest is also put into the store as "<package>/manifests/<md5>" under that
// customer key, and the manifest record names that object and carries the key, which the game
// fetches it with and keeps it enciphered under. Without them the record names the plain
// "manifest.xml" with an empty key.
platform::Status AddPackedDrama(StandinCatalogue& catalogue, const std::filesystem::path& storeFolder,
                                const std::string& package, std::int32_t dramaId,
                                ObjectStore* store = nullptr, const std::string& manifestKey = {});
// The manifest key the content build left for a package: the text of "<folder>/<package>.key"
// (surrounding white space dropped), which must be 32 bytes. A missing file gives "".
platform::Result<std::string> ReadManifestKey(const std::filesystem::path& keyFolder,
                                              const std::string& package);
void AddStoryHandlers(StandinHandlers& handlers);

}  // namespace standin
