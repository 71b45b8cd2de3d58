// DebugManager: the game's developer switches and the debug menu's actions. The switches are
// in every build: the local resource override stays off (its flags always answer false and its
// preparation steps do nothing, though the game start still asks them), and the debug
// information shows only in a debug build. The actions (server grants, user and asset resets,
// ending opens, the purchase tests, the local wipe) exist only in the developer build and work
// only in a debug build; the debug menu's templates call them, nothing else does. A manager of
// the global scene with one live instance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ManagerSingleton.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Schema.h"

namespace game {

class DebugManager : public ManagerSingleton<DebugManager> {
    PF_COMPONENT(DebugManager, ManagerSingleton<DebugManager>)
public:
    static void Describe(platform::scene::Schema<DebugManager>& s);

    // The folder the local resource override would read from.
    static constexpr const char* OverrideFolder = "LocalOverload";

    void Awake() override;

    // Switches of the local resource override: the getters always answer false.
    bool ExportCurrentDrama() const { return false; }
    void SetExportCurrentDrama(bool value) { exportCurrentDrama = value; }
    bool ResourcesOverride() const { return false; }
    void SetResourcesOverride(bool value) { resourcesOverride = value; }
    bool IsOverridable(std::string_view folder, std::string_view fileName) const;
    // "LocalOverload", the folder and the file name joined; a missing folder is skipped.
    static std::string getOverridablePath(const std::optional<std::string>& folder,
                                          const std::string& fileName);
    // Called when a drama starts while either switch is on; they never are, and both do nothing.
    void InitOverride(const std::string& packageName);
    void RefreshOverride(const std::string& packageName);
    std::vector<std::string> OverrideFiles;

    // The debug information shows when it is switched on and the build is a debug build.
    bool ShowDebugInfo() const;
    void SetShowDebugInfo(bool value) { showDebugInfo = value; }
    static bool IsDebugBuild();

    // True when the text reads as a 32-bit integer above 0; every number input checks with it.
    static bool IsPositiveNumber(const std::string& text);
    // The whole text read as a 32-bit integer; none when it is not one.
    static std::optional<std::int32_t> ParseInt32(const std::string& text);

#if SORVANE_DEVELOPER_BUILD
    // The debug menu's actions. Each does nothing outside a debug build (logged).
    void AddRubies();
    void AddTickets();
    void AddPoint();
    void InitUser();
    void InitAsset();
    void OpenEnding();
    void OpenOnlyTrueEndingAndPrepareToJumpTitle();
    void PurchaseChapterUnlock();
    void RestoreChapterUnlock();
    void ResetPurchase();
    void DeleteCache();
#endif

private:
#if SORVANE_DEVELOPER_BUILD
    // The amount input (the message only outside a chapter), then the grant of the asset.
    void AskAmount(const std::string& message, std::int32_t assetId);
    // The user folder, the saves and the temporary cache deleted behind the loading modal.
    platform::routine::Routine DeleteLocalData();
#endif
    bool showDebugInfo = false;
    bool exportCurrentDrama = false;
    bool resourcesOverride = false;
};

}  // namespace game
