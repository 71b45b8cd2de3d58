/*
 * Answers the log records' questions about the running game through one shared set of installed
 * callbacks, and works out the game-over code from the static figures. Each getter tests its
 * callback before calling it, because calling an empty std::function throws, and falls back to a
 * fixed answer. The figures and the callbacks are separate state: Reset restarts the former and
 * leaves the latter installed.
 */
#include "base/ServerLogContext.h"

#include <utility>

namespace game {

// The set is built on the first call, so code that installs queries during another source file's
// static initialisation still finds it constructed.
ServerLogContext::GameQueries& ServerLogContext::Queries() {
    static GameQueries queries;
    return queries;
}

// Replaces the whole set: a member left empty in the argument puts its getters back on their
// fallback answers.
void ServerLogContext::SetGameQueries(GameQueries queries) { Queries() = std::move(queries); }

bool ServerLogContext::HasGroupManager() {
    return Queries().roomName && Queries().roomName().has_value();
}

bool ServerLogContext::IsJoinedRoom() {
    if (!Queries().roomName) return false;
    // Asked once and kept, so both tests below look at the same answer. An empty name means a
    // manager without a room, for which HasGroupManager is still true.
    const std::optional<std::string> name = Queries().roomName();
    return name && !name->empty();
}

std::string ServerLogContext::GetRoomId() {
    const std::optional<std::string> name =
        Queries().roomName ? Queries().roomName() : std::optional<std::string>();
    if (!name) return "_NONE_";
    const auto underscore = name->find('_');
    if (underscore == std::string::npos) return std::string();
    const auto next = name->find('_', underscore + 1);
    // Takes the text between the first two underscores, or all after the first when there is no
    // second: "a_42_b" has them at 1 and 4, so 2 characters from position 2 give "42". A name
    // without an underscore has already returned empty text.
    return name->substr(underscore + 1, next == std::string::npos ? std::string::npos : next - underscore - 1);
}

std::optional<std::string> ServerLogContext::GetChapterId() {
    if (!Queries().place) return std::nullopt;
    const auto place = Queries().place();
    return place ? std::optional<std::string>(std::to_string(place->first)) : std::nullopt;
}

std::optional<std::string> ServerLogContext::GetPageId() {
    if (!Queries().place) return std::nullopt;
    const auto place = Queries().place();
    return place ? std::optional<std::string>(std::to_string(place->second)) : std::nullopt;
}

ServerLogAvatarInfo ServerLogContext::GetAvatarInfo() {
    return Queries().avatar ? Queries().avatar() : ServerLogAvatarInfo{};
}

std::int32_t ServerLogContext::GetPlayerId() { return Queries().playerId ? Queries().playerId() : 0; }

std::optional<std::vector<std::string>> ServerLogContext::GetPartnerMatchingIdentifiers() {
    return Queries().partners ? Queries().partners() : std::nullopt;
}

std::string ServerLogContext::GetGameOverKind() {
    if (GameOverCause == game::GameOverCause::CodeResultTimeUp) return "5";
    if (GameOverCause == game::GameOverCause::CodeResultFailed) return "4";
    // RemainTime is also 0 before any countdown has run, so the IsTimeLimit mark is needed to tell
    // a time-up from an untimed choice.
    const bool timeUp = IsTimeLimit == 1 && RemainTime == 0;
    switch (ChoiceAnswerType) {
        case game::ChoiceAnswerType::Solo:
        case game::ChoiceAnswerType::SoloNoSync: return timeUp ? "1" : std::string();
        case game::ChoiceAnswerType::Viewer: return std::string();
        case game::ChoiceAnswerType::Group:
            if (timeUp) return "2";
            // Lives count only after the time test, so a group choice out of both gives "2".
            return IsNumberLimit == 1 && RemainLife == 0 ? "3" : std::string();
    }
    return std::string();
}

void ServerLogContext::Reset() {
    PausedAutoMode = false;
    IsSituation = 0;
    UseSituation = 0;
    Purches = CurrencyKind::None;
    UseType = CurrencyKind::None;
    ChatUse = 0;
    RestartLogPending = false;
    RemainTime = 0;
    RemainLife = 0;
    MissNum = 0;
    SelectId.clear();
    // Empty here, whereas ResetChoiceLog sets "0".
    IsPremium.clear();
    PlayerTicketUse = 0;
    PlayerRubyUse = 0;
    ChoiceAnswerType = game::ChoiceAnswerType::Group;
    TimeLimit = 0;
    TargetTime = 0;
    IsSelect.clear();
    IsTimeLimit = 0;
    IsFlagAppearance = 0;
    IsNumberLimit = 0;
    ChoiceLogPending = false;
    CodeLogPending = false;
    IsCleared.clear();
    PlayerAnswer.clear();
    MemberPlayerAnswer.clear();
    Answers.clear();
    IsHint1 = IsHint2 = IsHint3 = 0;
    IsHintType1 = IsHintType2 = IsHintType3 = 0;
    RubyUse = 0;
    CodeResultState = game::CodeResultState::None;
    LifeNum = 0;
    CommandId = 0;
    QteIsCleared.clear();
    QteMemberIsCleared.clear();
    QteRemainTime.clear();
    QteLimitTime.clear();
    RequiredTapNum = TapNum = MemberTapNum = TotalTapNum = 0;
    RequiredMagicNum = MagicNum = 0;
    GameOverCause = game::GameOverCause::None;
    RecoverKind = GameOverRecoverKind::None;
    GameOverTicketUse = 0;
    GameOverRubyUse = 0;
    SelfBranchFailed = false;
    PartnerBranchFailed = false;
}

PF_STATIC_RESET(ServerLogContext, [] { ServerLogContext::Reset(); });

}  // namespace game
