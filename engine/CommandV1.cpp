/*
 * Turns the plain version-1 commands into one-line text and lists the flags that a reset
 * expression asks for. The text forms are assembled from the public fields, most of them behind
 * Prefix(), while check points and game-over points print without an id. Nothing here changes a
 * command, so these methods can be called at any time and in any order.
 */
#include "engine/CommandV1.h"

#include "engine/ScriptText.h"

namespace game {

namespace {

// The separator goes only between parts: "a" and "b" give "a,b", and an empty span gives an empty
// string, so a command without arguments still prints "()".
std::string Join(std::span<const std::string_view> parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

std::string CommandV1::Prefix() const { return "ID : " + std::to_string(Id) + " "; }

std::string MessageCommand::ToString() const {
    std::string out = Prefix();
    // An unset and an empty speaker both print as the narrator; testing for unset first keeps the
    // dereference valid.
    if (Speaker && !Speaker->empty())
        out.append(*Speaker).append(":");
    else
        out += "NARRATOR:";
    if (Text) out += *Text;
    return out;
}

std::string CharacterCommand::ToString() const {
    std::string out = Prefix();
    out.append("@").append(Name).append(" ").append(Action);
    // With id 7, name "x", action "show" and arguments "a" and "b" the result is "ID : 7 @x
    // show(a,b)".
    return out.append("(").append(Join(Args, ',')).append(")");
}

std::string ModuleCommand::ToString() const {
    return Prefix().append(Name).append("(").append(Join(Args, ',')).append(")");
}

std::string WaitCommand::ToString() const {
    std::string out = Prefix() + "WAIT " + ScriptText::FormatFloat(Seconds);
    if (WaitForInput) out += " (WAIT FOR INPUT)";
    return out;
}

std::string WaitSyncCommand::ToString() const { return Prefix() + "WAIT SYNC "; }

// An unset key and an empty key print alike, with nothing after the colon.
std::string CheckPointCommand::ToString() const { return "CheckPoint key:" + Key.value_or(""); }

std::string GameOverCommand::ToString() const { return "Game Over revert:" + Revert + ", skip:" + Skip; }

std::string TimerShowCommand::ToString() const {
    return Prefix() + "TIMER SHOW : " + ScriptText::FormatBool(Show) + " ";
}

std::string PurchaseCommand::ToString() const { return Prefix() + "PURCHASE " + Key; }

std::string ClearCommand::ToString() const { return Prefix() + "CLEAR"; }

std::string SetExpressionCommand::ToString() const {
    return Prefix() + "SET EXPRESSION : " + Expression + " ";
}

std::vector<FlagReset> ResetExpressionCommand::FlagsToReset() const {
    std::vector<FlagReset> out;
    if (ResetChoice) out.insert(out.end(), ChoiceFlags.begin(), ChoiceFlags.end());
    // The QTE flags have no switch of their own, so ResetCryptograph alone yields four entries;
    // all three switches together yield eight.
    if (ResetCryptograph) {
        out.insert(out.end(), CryptographFlags.begin(), CryptographFlags.end());
        out.insert(out.end(), QteFlags.begin(), QteFlags.end());
    }
    if (ResetCharacterBranch) out.insert(out.end(), CharacterBranchFlags.begin(), CharacterBranchFlags.end());
    return out;
}

std::string ResetExpressionCommand::ToString() const {
    std::string out = Prefix() + "RESET EXPRESSION : ";
    if (ResetChoice) out += "Choice ";
    if (ResetCryptograph) out += "Cryptograph ";
    if (ResetCharacterBranch) out += "CharacterBranch ";
    return out;
}

}  // namespace game
