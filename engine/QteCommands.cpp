/*
 * Turns script arguments into the record of an object a magic QTE shows, and writes QTE commands
 * and records out as text. Make reads the arguments in one pass, and the ToString methods nest, so
 * the data's text holds its object's text.
 */
#include "engine/QteCommands.h"

#include <string_view>

#include "engine/ScriptText.h"

namespace game {

std::string TimingQteCommand::ToString() const { return Prefix() + "TIMING QTE"; }

std::string BarrageQteCommand::ToString() const { return Prefix() + "BARRAGE QTE"; }

std::string MagicQteCommand::ToString() const { return Prefix() + "MAGIC QTE"; }

std::string MagicQteShowObjectCommand::ToString() const { return "MagicQteShowObjectCommand"; }

std::string MagicQteTargetPointCommand::ToString() const { return "MagicQteTargetPointCommand"; }

MagicQteObject MagicQteObject::Make(const std::vector<std::string_view>& args) {
    // Missing arguments leave the defaults: an empty list gives an object with empty Name and
    // Type.
    MagicQteObject object;
    if (!args.empty()) object.Name = std::string(args[0]);
    if (args.size() > 1) object.Type = std::string(args[1]);
    for (const std::string_view arg : args) {
        // Split at every ":"; the first part is the key, the second the value, the rest is dropped.
        const std::size_t first = arg.find(':');
        if (first == std::string::npos) continue;
        const std::size_t second = arg.find(':', first + 1);
        const std::string_view key = arg.substr(0, first);
        // For "pos:left:2" the colons are at 3 and 8, so the value is the 8 - 3 - 1 = 4 characters
        // "left".
        const std::string_view value =
            arg.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        // The placement is asked first, so a key it accepts reaches neither Flip nor Attributes.
        if (object.Placement.SetArg(key, value)) continue;
        if (key == "flip") {
            object.Flip = ScriptText::ReadBoolOr(value, false);
            continue;
        }
        object.Attributes.Insert(std::string(key), std::string(value));
    }
    return object;
}

std::string MagicQteObject::ToString() const {
    std::string out = "Name:" + Name + "," + "Type:" + Type + ",";
    out += "PosID:" + Placement.posID.value_or("") + ",X:" + ScriptText::FormatFloat(Placement.x) +
           ",Y:" + ScriptText::FormatFloat(Placement.y) +
           ",Scale:" + ScriptText::FormatFloat(Placement.scale) + ",";
    // The fixed part already ends with a comma, so the first attribute must not add another.
    bool firstAttribute = true;
    for (const auto& [key, value] : Attributes) {
        if (!firstAttribute) out += ",";
        firstAttribute = false;
        out += key + ":" + value;
    }
    return out;
}

std::string MagicQteData::ToString() const {
    std::string out;
    if (Object) out += "obj: (" + Object->ToString() + ")";
    if (!Targets.empty()) {
        out += "targets: (";
        for (std::size_t i = 0; i < Targets.size(); ++i) {
            if (i > 0) out += ",";
            out += "(" + ScriptText::FormatFloat(Targets[i].x) + ", " +
                   ScriptText::FormatFloat(Targets[i].y) + ")";
        }
        out += ")";
    }
    return out;
}

}  // namespace game
