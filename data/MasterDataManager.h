// MasterDataManager: the server's reference data for the whole run — constants, languages, one
// localised-text table per language, dramas and episodes, the home-screen drama groups, the
// in-story products and the last shop, search and resource answers. A manager of the global
// scene that never talks to the server: the API client hands it answers through the Response
// operations. Constants and localised texts are cached under the temporary cache root's "ms".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/ManagerSingleton.h"
#include "data/I18nMaster.h"
#include "data/MasterDataRecords.h"
#include "data/MasterDataResponses.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace game {

class MasterDataManager : public ManagerSingleton<MasterDataManager> {
    PF_COMPONENT(MasterDataManager, ManagerSingleton<MasterDataManager>)

public:
    static constexpr const char* MasterDataFolder = "ms";
    static constexpr const char* I18nFolder = "lang";
    static constexpr const char* ConstantsFileName = "constants";
    // The constant whose presence in an answer makes the constants worth caching.
    static constexpr const char* ConstantsVersionKey = "constants_version";
    // The home-screen group whose banners PutTopToSorvane reorders.
    static constexpr const char* SorvaneTitleGroup = "SORVANE_TITLE";
    static constexpr std::int32_t PutTopThumbnailType = 4;

    using ConstantMap = platform::OrderedMap<std::string, std::string>;
    using DramaTable = platform::OrderedMap<std::int32_t, DramaMasterData>;
    using LocalProductTable = platform::OrderedMap<std::int32_t, LocalProductData>;

    // A second instance destroys itself; the live one clears the shop and search answers and
    // loads the cached constants.
    void Awake() override;

    // Constants.

    const ConstantMap& ConstantList() const { return m_constants; }
    // <cache root>/ms/constants; creates the "ms" folder when missing.
    static std::string ConstantsPath();
    // Replaces the constants with the cached file's; a missing file leaves them as they are, a
    // file that is no JSON object of texts is logged and ignored. Nothing in editor mode.
    void LoadConstants();
    // A non-empty map replaces the constants (keys and values texts; nil reads as ""), then,
    // when it holds ConstantsVersionKey and the game is not in editor mode, the cache file is
    // rewritten. Anything else changes nothing. A pair of another kind ends the reading with
    // an error, the pairs before it applied; a failed file write is an error too, after the
    // constants are in place.
    platform::Status ResponseConstantList(const platform::Value& reply);
    // Each Check reads as its Response does and changes nothing: the error the Response would
    // end with, so that a whole answer can be read before any of it is applied.
    static platform::Status CheckConstantList(const platform::Value& reply);
    // The stored text as a whole decimal number, or the default when absent or not one.
    std::int32_t GetIntConstant(std::string_view key, std::int32_t defaultValue) const;
    double GetDoubleConstant(std::string_view key, double defaultValue) const;
    std::string GetStringConstant(std::string_view key, std::string defaultValue) const;

    // Languages.

    const std::vector<LanguageData>& LanguageList() const { return m_languages; }
    // A list of language maps rebuilds the list in answer order; another kind is an error that
    // changes nothing, a bad element an error that keeps the elements before it.
    platform::Status ResponseLanguageList(const platform::Value& list);
    static platform::Status CheckLanguageList(const platform::Value& list);
    // The token answer's form: a JSON array of objects with "id" (a number or its text),
    // "title", "version" and "iso".
    platform::Status ResponseLanguageList(const nlohmann::ordered_json& list);
    // The first listed language with the id; null when none.
    const LanguageData* GetLanguage(std::int32_t languageId) const;
    // The language of the user status; null when it is not listed.
    const LanguageData* CurrentLanguage() const;
    // The language to preselect: the current one, else (when the user has chosen none) the
    // first whose iso name is the device language's, else the first listed; null for no list.
    const LanguageData* GetDefaultLanguage() const;

    // Localised texts. There is no fallback to another language: a key the user's table lacks
    // shows as the key itself. Until the server's table of the language has arrived, the texts
    // built into the program answer (resources "I18n/lang_<id>.bytes", else those of
    // BuiltInLanguageId), so that the first dialogs of a run read as words, not keys.

    static constexpr std::int32_t BuiltInLanguageId = 1;
    // In the user's language; with no user data manager, in the built-in texts alone.
    std::string I18N(std::string_view key) const;
    std::string I18N(std::string_view key, std::int32_t languageId) const;
    bool ExistI18NKey(std::string_view key) const;
    // I18N of the live manager; the built-in texts while there is none.
    static std::string Localised(std::string_view key) {
        const MasterDataManager* master = Instance();
        return master ? master->I18N(key) : BuiltInText(key, BuiltInLanguageId);
    }
    // The built-in text of the key in the language (else in BuiltInLanguageId); the key itself
    // when neither table has it. The tables are read once per run.
    static std::string BuiltInText(std::string_view key, std::int32_t languageId);
    // <cache root>/ms/lang/<package name>/<language id>; an error when the package name is no
    // plain path name (or empty).
    static platform::Result<std::string> ToI18nMasterPath(std::int32_t languageId);
    // Installs the cached table of the language; false, with nothing changed, for a missing or
    // unreadable file, or for no language (0 or less) or no package chosen yet.
    bool LoadI18nMaster(std::int32_t languageId);
    // LoadI18nMaster, then true only when the language list holds the language at the cached
    // table's version. A stale table stays installed until the server's answer replaces it.
    bool LoadLocalI18n(std::int32_t languageId);
    // A map with "language_id", "version" and "i18n" builds a table (a later entry of a key
    // replaces an earlier one), writes it to its cache file and installs it; a map lacking one
    // of the three changes nothing. A value of the wrong kind is an error and nothing is saved
    // or installed. A failed cache write is logged only; the table is installed all the same.
    platform::Status ResponseI18NList(const platform::Value& reply);
    // The installed table of the language; null when none.
    const I18nMaster* GetI18nMaster(std::int32_t languageId) const;
    // Replaces the table's cache file in one atomic write; on failure the previous file stays.
    bool SaveI18nMaster(const I18nMaster& table);
    const std::unordered_map<std::int32_t, I18nMaster>& I18nList() const { return m_i18n; }

    // Dramas and episodes.

    // Rebuilds the top groups from "drama_group" and stores every drama of "dmd_list"; dramas
    // not in the answer stay. Another kind than a map is an error that changes nothing; a bad
    // element an error that keeps what was applied before it.
    platform::Status ResponseDramaList(const platform::Value& reply);
    static platform::Status CheckDramaList(const platform::Value& reply);
    // Stores the drama under its id (a new id at the end, a known one in place) and each of
    // its episodes; episodes an earlier version listed stay.
    void SetDramaMasterData(DramaMasterData drama);
    void SetEpisodeMasterData(EpisodeMasterData episode);
    // Null when the id is unknown. The API client appends archived manifests through these.
    DramaMasterData* GetDramaMasterData(std::int32_t dramaId);
    const DramaMasterData* GetDramaMasterData(std::int32_t dramaId) const;
    // The first stored drama, in storing order, with exactly this package name.
    const DramaMasterData* GetDramaMasterData(std::string_view packageName) const;
    // The live manager's drama of the current package (DeviceInfoUtil::GetPackageName); null
    // without a manager or such a drama.
    static const DramaMasterData* CurrentDrama();
    const EpisodeMasterData* GetEpisodeMasterData(std::int32_t episodeId) const;
    const DramaTable& DramaList() const { return m_dramas; }

    // Home-screen groups in server order.
    std::vector<DramaGroupData>& TopDramaList() { return m_topDramas; }
    const std::vector<DramaGroupData>& TopDramaList() const { return m_topDramas; }
    // Moves the drama's banner (or a new one, episode 0 and thumbnail type 4) to the front of
    // every SorvaneTitleGroup group.
    void PutTopToSorvane(std::int32_t dramaId);

    // In-story products by product id, filled by the local-product answer.
    LocalProductTable& LocalProducts() { return m_localProducts; }
    // The first product, in table order, of the episode with exactly this key; null when none.
    const LocalProductData* GetLocalProduct(std::int32_t episodeId, std::string_view key) const;
    // Whether the user owns at least one of that product (UserDataManager's count).
    bool IsPurchasedProduct(std::int32_t episodeId, std::string_view key) const;

    // The last answers of their kind, assigned by the API client; none until one arrives.
    std::optional<DramaResourceResponse> DramaResourceResponseData;
    std::optional<ShopProductResponse> ShopProductResponseData;
    std::optional<DramaSearchResponse> DramaSearchResponseData;

private:
    // The user status's language id; none without a user data manager.
    static std::optional<std::int32_t> UserLanguageId();
    platform::Status SaveConstants() const;

    ConstantMap m_constants;
    std::vector<DramaGroupData> m_topDramas;
    LocalProductTable m_localProducts;
    std::unordered_map<std::int32_t, EpisodeMasterData> m_episodes;
    DramaTable m_dramas;
    std::vector<LanguageData> m_languages;
    std::unordered_map<std::int32_t, I18nMaster> m_i18n;
};

}  // namespace game
