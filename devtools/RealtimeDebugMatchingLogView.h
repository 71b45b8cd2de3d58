// RealtimeDebugMatchingLogView: a self-building overlay that dumps the group-play session of the
// game: the realtime client, the service's room, the playback controller and the room with its
// players. It lives on a child "RealtimeDebugMatchingLogView" of the object it is shown over;
// the desktop program's developer key (F11) toggles it in a debug build.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace platform::scene {
class Transform;
}

namespace game {

class GroupScenarioPlaybackController;
class RealtimeSession;

class RealtimeDebugMatchingLogView : public platform::scene::Behaviour {
    PF_COMPONENT(RealtimeDebugMatchingLogView, platform::scene::Behaviour)
public:
    static constexpr const char* ObjectName = "RealtimeDebugMatchingLogView";

    // The overlay's object under parent, made the first time; activated. Null (logged) when the
    // parent's child of that name has no overlay.
    static RealtimeDebugMatchingLogView* CreateOrShow(platform::scene::Transform& parent);
    static void Hide(platform::scene::Transform& parent);
    static bool IsVisible(const platform::scene::Transform& parent);

    // Made in Awake: the red text over the dark backing.
    platform::Ref<platform::ui::Text> logText;

    // The three blocks; the controller's only when one is given.
    static std::string BuildLogText(const RealtimeSession& session,
                                    const GroupScenarioPlaybackController* controller);

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace game
