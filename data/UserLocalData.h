// UserLocalData: the per-device settings and reminders kept outside the game saves (volumes,
// the player's default name, review and help flags, the last login time), stored as one JSON
// object in the file "user_local". UserDataManager owns one, reads it at start-up and saves it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class FileIOManagerBase;

class UserLocalData {
public:
    static constexpr const char* FileName = "user_local";

    // Unix time in seconds of the last login.
    double LastLoginAt() const { return lastLoginAt; }
    void LastLoginAt(double v) { lastLoginAt = v; }
    double LastPopupReviewAt() const { return lastPopupReviewAt; }
    void LastPopupReviewAt(double v) { lastPopupReviewAt = v; }
    bool IsReviewed() const { return isReviewed; }
    void IsReviewed(bool v) { isReviewed = v; }
    void IsPlayed(bool v) { isPlayed = v; }
    // Empty when the player has not given one; written as null then.
    const std::string& DefaultName() const { return defaultName; }
    void DefaultName(std::string v) { defaultName = std::move(v); }
    bool IsChoiced() const { return isChoiced; }
    void IsChoiced(bool v) { isChoiced = v; }
    void InGame(bool v) { inGameFlg = v; }
    void InTutorial(bool v) { inTutorialFlg = v; }
    float BGMVolume() const { return bgmVolume; }  // 0 to 1
    void BGMVolume(float v) { bgmVolume = v; }
    float VoiceVolume() const { return voiceVolume; }
    float SFXVolume() const { return sfxVolume; }  // 0 to 1
    void SFXVolume(float v) { sfxVolume = v; }
    float DialogBoxAlpha() const { return dialogBoxAlpha; }
    // The last auto speed the player chose, for the run only (not in the file).
    float AutoDialogSpeed() const { return autoDialogSpeed; }
    void AutoDialogSpeed(float v) { autoDialogSpeed = v; }
    void LastPlayedEpisodeId(std::int32_t v) { lastPlayedEpisodeId = v; }
    void LastPlayedDramaId(std::int32_t v) { lastPlayedDramaId = v; }
    bool IsViewedBallonHelpPresent() const { return isViewedBallonHelpPresent; }
    void IsViewedBallonHelpPresent(bool v) { isViewedBallonHelpPresent = v; }
    bool IsStoreReviewed() const { return isStoreReviewed; }
    void IsStoreReviewed(bool v) { isStoreReviewed = v; }

    // Player ids whose ending-release notice was shown; none until the first one.
    std::optional<std::vector<std::int32_t>> endingReleaseDisplayedPlayerIds;

    bool IsEndingReleaseDisplayed(std::int32_t playerId) const;
    // Creates the list when missing; an id already there is not added again.
    void MarkEndingReleaseDisplayed(std::int32_t playerId);

    // The readable properties, then the list, in the file's member order. The write-only
    // properties are not stored, so they last for the run only. False and an empty text when a
    // number is not finite (JSON has no form for it).
    bool ToJson(std::string& out) const;
    // A new record with the members present taken over; "VoiceVolume" and "DialogBoxAlpha" are
    // read and dropped, unknown members skipped. None when the text is not a JSON object of
    // this shape (a member of the wrong kind included).
    static std::optional<UserLocalData> FromJson(std::string_view text);

    // The file's record, or the defaults when it is missing or unreadable (logged, and the file
    // is left as it is until the next Save).
    static UserLocalData Load(FileIOManagerBase& io, const std::string& path);
    // Replaces the file atomically; on failure the old file is kept (and the failure logged).
    bool Save(FileIOManagerBase& io, const std::string& path) const;

private:
    double lastLoginAt = 0;
    double lastPopupReviewAt = 0;
    bool isReviewed = false;
    bool isPlayed = false;
    std::string defaultName;
    bool isChoiced = false;
    bool inGameFlg = false;
    bool inTutorialFlg = false;
    float bgmVolume = 0.5f;
    float voiceVolume = 1.0f;
    float sfxVolume = 0.5f;
    float dialogBoxAlpha = 0.7f;
    float autoDialogSpeed = 0.5f;
    std::int32_t lastPlayedEpisodeId = 0;
    std::int32_t lastPlayedDramaId = 0;
    bool isViewedBallonHelpPresent = false;
    bool isStoreReviewed = false;
};

}  // namespace game
