// Checked reads of clip and controller JSON for the anim module's loaders: each returns a
// Format error naming the place ("Anim/Dialog.controller.json: layers[0].states[2]: ...")
// instead of throwing.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Result.h"

namespace platform::anim::detail {

using Json = nlohmann::ordered_json;

Error FormatError(const std::string& where, const std::string& what);

// A member of an object: absent gives the fallback; present with the wrong kind an error.
Result<std::string> ReadString(const Json& obj, const char* key, const std::string& where, const std::string& fallback);
Result<double> ReadNumber(const Json& obj, const char* key, const std::string& where, double fallback);
Result<bool> ReadBool(const Json& obj, const char* key, const std::string& where, bool fallback);
// A present member that must be an array; null when absent.
Result<const Json*> ReadArray(const Json& obj, const char* key, const std::string& where);
// A required string member.
Result<std::string> RequireString(const Json& obj, const char* key, const std::string& where);

// The clip file at a resource path, cached while in use; errors are not logged here.
Result<std::shared_ptr<AnimationClip>> ReadClipFile(const std::string& path);
// The same for a controller file.
Result<std::shared_ptr<AnimatorController>> ReadControllerFile(const std::string& path);

}  // namespace platform::anim::detail
