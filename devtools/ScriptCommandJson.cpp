/*
 * Turns one parsed script command into a class name and a JSON object through a table with one row
 * per command class. FindWriter walks the rows until one's test accepts the command; ClassName
 * returns that row's name, while Fields writes the id and then lets the row's write function add
 * the rest. Both entry points search the same table, so the name and the fields come from the same
 * row. The small helpers above the table settle how absent texts, lists and links to other
 * commands look in the output. Nothing here keeps state between calls.
 */
#include "devtools/ScriptCommandJson.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/ChoiceCommands.h"
#include "engine/CommandV1.h"
#include "engine/ConditionCommands.h"
#include "engine/CryptographCommands.h"
#include "engine/QteCommands.h"

namespace game {

using platform::formats::Json;
using platform::formats::JsonValue;

namespace {

// The characters are copied into a string that the JSON value owns, so the result outlives the
// viewed text.
JsonValue Text(std::string_view text) { return JsonValue(std::string(text)); }

// An absent text becomes null and a present but empty one becomes an empty string, so a reader can
// tell the two apart.
JsonValue Text(const OptionalTextView& text) { return text ? Text(*text) : JsonValue(nullptr); }

// Starting from an explicit array makes an empty span come out as []; a default JSON value would
// stay null.
JsonValue Texts(std::span<const std::string_view> texts) {
    JsonValue out = JsonValue::array();
    for (std::string_view t : texts) out.push_back(Text(t));
    return out;
}

// A linked command by its id; null when there is none.
JsonValue IdOf(const ScenarioCommand* command) {
    // Writing the id instead of the whole command also stops endless recursion: a magic QTE lists
    // its show-object commands, and such a command has a Qte link of its own.
    return command ? JsonValue(command->Id) : JsonValue(nullptr);
}

// A template because a vector of derived pointers does not convert to a vector of base pointers,
// while each element does when passed to IdOf. A null element is kept as null so that positions
// still match: commands 12, none, 15 give [12, null, 15].
template <class T>
JsonValue IdsOf(const std::vector<T*>& commands) {
    JsonValue out = JsonValue::array();
    for (const T* c : commands) out.push_back(IdOf(c));
    return out;
}

// The attributes go into a nested object, so a free-form key such as "Name" cannot overwrite the
// object's own field. Without attributes the nested object is {}.
JsonValue MagicObject(const MagicQteObject& object) {
    JsonValue out = JsonValue::object();
    out["Name"] = object.Name;
    out["Type"] = object.Type;
    out["Flip"] = object.Flip;
    out["Placement"] = Json::ToValue(object.Placement);
    JsonValue attributes = JsonValue::object();
    for (const auto& [key, value] : object.Attributes) attributes[key] = value;
    out["Attributes"] = std::move(attributes);
    return out;
}

// One writer per class: the class name and the fields after "Id".
struct Writer {
    // Must view text that lives as long as the program, such as a literal, because ClassName hands
    // this view to its caller.
    std::string_view name;
    // Plain function pointers, so the lambdas in the table cannot capture anything; all they need
    // arrives as arguments.
    bool (*matches)(const ScenarioCommand&);
    // Called only after matches has accepted the same command; it adds to an object that already
    // holds "Id".
    void (*write)(const ScenarioCommand&, JsonValue&);
};

// Gives the class test the plain function signature that a table row stores.
template <class T>
bool Is(const ScenarioCommand& c) {
    return IsCommand<T>(c);
}

// The cast is unchecked, so T has to be the class that the row's own test accepted; a row must
// name the same class in Is and As.
template <class T>
const T& As(const ScenarioCommand& c) {
    return static_cast<const T&>(c);
}

// Rows are tried from the top and the first match wins. A new command class needs a row even if it
// has no fields, as WaitSyncCommand and ClearCommand show: without one it would be reported as
// "ScenarioCommand" with a "Text" field. The keys are what the reader looks up, so renaming one
// changes the output format.
const Writer kWriters[] = {
    {"MessageCommand", Is<MessageCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<MessageCommand>(c);
         out["Speaker"] = Text(m.Speaker);
         out["Text"] = Text(m.Text);
         out["CharacterId"] = Text(m.CharacterId);
         out["Position"] = Text(m.Position);
     }},
    {"CharacterCommand", Is<CharacterCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<CharacterCommand>(c);
         out["Name"] = Text(m.Name);
         out["Action"] = Text(m.Action);
         out["Args"] = Texts(m.Args);
     }},
    {"ModuleCommand", Is<ModuleCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<ModuleCommand>(c);
         out["Name"] = Text(m.Name);
         out["Args"] = Texts(m.Args);
     }},
    {"WaitCommand", Is<WaitCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<WaitCommand>(c);
         out["Seconds"] = Json::ToValue(m.Seconds);
         out["WaitForInput"] = m.WaitForInput;
     }},
    {"WaitSyncCommand", Is<WaitSyncCommand>, [](const ScenarioCommand&, JsonValue&) {}},
    {"CheckPointCommand", Is<CheckPointCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         out["Key"] = Json::ToValue(As<CheckPointCommand>(c).Key);
     }},
    {"GameOverCommand", Is<GameOverCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<GameOverCommand>(c);
         out["Revert"] = m.Revert;
         out["Skip"] = m.Skip;
     }},
    {"TimerShowCommand", Is<TimerShowCommand>,
     [](const ScenarioCommand& c, JsonValue& out) { out["Show"] = As<TimerShowCommand>(c).Show; }},
    {"PurchaseCommand", Is<PurchaseCommand>,
     [](const ScenarioCommand& c, JsonValue& out) { out["Key"] = As<PurchaseCommand>(c).Key; }},
    {"ClearCommand", Is<ClearCommand>, [](const ScenarioCommand&, JsonValue&) {}},
    {"SetExpressionCommand", Is<SetExpressionCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         out["Expression"] = As<SetExpressionCommand>(c).Expression;
     }},
    {"ResetExpressionCommand", Is<ResetExpressionCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<ResetExpressionCommand>(c);
         out["ResetChoice"] = m.ResetChoice;
         out["ResetCryptograph"] = m.ResetCryptograph;
         out["ResetCharacterBranch"] = m.ResetCharacterBranch;
     }},
    {"TimingQteCommand", Is<TimingQteCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<TimingQteCommand>(c);
         out["PointInterval"] = Json::ToValue(m.PointInterval);
         out["SuccessRange"] = Json::ToValue(m.SuccessRange);
         out["SuccessAngle"] = Json::ToValue(m.SuccessAngle);
         out["SoloPlay"] = m.SoloPlay;
     }},
    {"BarrageQteCommand", Is<BarrageQteCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<BarrageQteCommand>(c);
         out["TargetCount"] = m.TargetCount;
         out["TimeLimit"] = m.TimeLimit;
     }},
    {"MagicQteCommand", Is<MagicQteCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<MagicQteCommand>(c);
         out["SoloPlay"] = m.SoloPlay;
         out["TimeLimit"] = m.TimeLimit;
         // One entry per data item, in order. An item without an object still gets an entry, with
         // "Object" null beside its targets, so indexes agree with m.Datas.
         JsonValue datas = JsonValue::array();
         for (const MagicQteData& d : m.Datas) {
             JsonValue data = JsonValue::object();
             data["Object"] = d.Object ? MagicObject(*d.Object) : JsonValue(nullptr);
             data["Targets"] = Json::ToValue(d.Targets);
             datas.push_back(std::move(data));
         }
         out["Datas"] = std::move(datas);
         // The show-object and target-point commands appear here as ids; their own rows write the
         // link back under "Qte".
         out["ShowObjectCommands"] = IdsOf(m.ShowObjectCommands);
         out["TargetPointCommand"] = IdOf(m.TargetPointCommand);
     }},
    {"MagicQteShowObjectCommand", Is<MagicQteShowObjectCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         out["Qte"] = IdOf(As<MagicQteShowObjectCommand>(c).Qte);
     }},
    {"MagicQteTargetPointCommand", Is<MagicQteTargetPointCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         out["Qte"] = IdOf(As<MagicQteTargetPointCommand>(c).Qte);
     }},
    {"ChoiceStartCommand", Is<ChoiceStartCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<ChoiceStartCommand>(c);
         // The options keep their order in the block, each as an id; their texts and flags are
         // written when the option commands themselves are passed to Fields.
         out["Items"] = IdsOf(m.Items);
         out["IsObjectChoice"] = m.IsObjectChoice;
         out["End"] = IdOf(m.End);
         out["AnswerCharaId"] = Json::ToValue(m.AnswerCharaId);
         out["UseBackground"] = m.UseBackground;
         out["TimeLimit"] = m.TimeLimit;
         out["LifeNum"] = m.LifeNum;
         out["SaveSelection"] = m.SaveSelection;
         out["NoSync"] = m.NoSync;
     }},
    {"ChoiceItemCommand", Is<ChoiceItemCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<ChoiceItemCommand>(c);
         out["Text"] = Text(m.Text);
         out["ProductKey"] = Text(m.ProductKey);
         out["End"] = IdOf(m.End);
         out["FlagName"] = Text(m.FlagName);
         out["AssetName"] = Text(m.AssetName);
     }},
    {"ChoiceEndCommand", Is<ChoiceEndCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<ChoiceEndCommand>(c);
         out["EndScreenClear"] = m.EndScreenClear;
         out["NoSync"] = m.NoSync;
     }},
    {"ChoiceRestartCommand", Is<ChoiceRestartCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<ChoiceRestartCommand>(c);
         // The link points back to the start of the choice, so a reader must look the id up among
         // the commands and not expect it to follow this one.
         out["Start"] = IdOf(m.Start);
         out["NoSync"] = m.NoSync;
     }},
    {"CryptographStartCommand", Is<CryptographStartCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<CryptographStartCommand>(c);
         out["CryptanalysisCharacter"] = Json::ToValue(m.CryptanalysisCharacter);
         out["CryptographImagePath"] = Json::ToValue(m.CryptographImagePath);
         out["PartnerCryptographImagePath"] = Json::ToValue(m.PartnerCryptographImagePath);
         out["DialLockData"] = Json::ToValue(m.DialLockData);
         out["DialLockCode"] = Json::ToValue(m.DialLockCode);
         out["TimeLimit"] = m.TimeLimit;
         out["LifeNum"] = m.LifeNum;
         out["SoloPlay"] = m.SoloPlay;
         JsonValue hints = JsonValue::array();
         for (const auto& hint : m.Hints) {
             // Null hints are dropped, unlike null links in IdsOf, so indexes can shift: with
             // three hints and the second null, the third is written at index 1.
             if (!hint) continue;
             JsonValue h = JsonValue::object();
             // Every type other than Answer is written as "Hint", so a new hint type would need
             // its own case here to be told apart.
             h["Type"] = hint->Type == CryptographHintType::Answer ? "Answer" : "Hint";
             h["Text"] = hint->Text;
             h["ImagePath"] = hint->ImagePath;
             h["Key"] = hint->Key;
             hints.push_back(std::move(h));
         }
         out["Hints"] = std::move(hints);
         out["End"] = IdOf(m.End);
     }},
    {"CryptographRestartCommand", Is<CryptographRestartCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         out["Start"] = IdOf(As<CryptographRestartCommand>(c).Start);
     }},
    {"CryptographEndCommand", Is<CryptographEndCommand>,
     [](const ScenarioCommand& c, JsonValue& out) { out["Clear"] = As<CryptographEndCommand>(c).Clear; }},
    {"ConditionStartCommand", Is<ConditionStartCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<ConditionStartCommand>(c);
         out["Conditions"] = IdsOf(m.Conditions);
         out["End"] = IdOf(m.End);
     }},
    {"ConditionCommand", Is<ConditionCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         const auto& m = As<ConditionCommand>(c);
         out["Exp"] = m.Exp;
         out["Character"] = m.Character;
         out["End"] = IdOf(m.End);
         out["CheckSelf"] = m.CheckSelf;
     }},
    {"ConditionEndCommand", Is<ConditionEndCommand>,
     [](const ScenarioCommand& c, JsonValue& out) {
         out["EndScreenClear"] = As<ConditionEndCommand>(c).EndScreenClear;
     }},
};

// Returns a pointer into the static table, valid for the whole run, or null when no row accepts
// the command. Callers have to handle the null.
const Writer* FindWriter(const ScenarioCommand& command) {
    for (const Writer& w : kWriters)
        if (w.matches(command)) return &w;
    return nullptr;
}

}  // namespace

// The returned view refers to a literal, not to the command, so it may be kept after the command
// is destroyed.
std::string_view ScriptCommandJson::ClassName(const ScenarioCommand& command) {
    const Writer* w = FindWriter(command);
    return w ? w->name : std::string_view("ScenarioCommand");
}

// The id is set before the row is looked up, so it is present for unknown classes too.
JsonValue ScriptCommandJson::Fields(const ScenarioCommand& command) {
    JsonValue out = JsonValue::object();
    out["Id"] = command.Id;
    // The fallback uses the key "Text", which MessageCommand and ChoiceItemCommand also use for
    // their own field; ClassName tells the cases apart.
    if (const Writer* w = FindWriter(command))
        w->write(command, out);
    else
        out["Text"] = command.ToString();
    return out;
}

}  // namespace game
