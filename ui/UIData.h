// The arguments a UI is opened with: a map from name to any value, shared with the opener
// (held by reference, never copied), and the callback that reports the map back on closing.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace game {

using UIDataMap = std::map<std::string, std::any>;
using UIData = std::shared_ptr<UIDataMap>;  // null: no arguments
using UICompleteCallback = std::function<void(const UIData&)>;

}  // namespace game
