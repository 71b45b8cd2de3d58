// Authoring: the program's --authoring mode. It prepares the chapter stage, makes the command
// bridge (EditorInteractManager, made only in this mode) and the announcer (TCPServer), and
// starts the authoring link with the pairing token; the tool then pushes scripts and manifests,
// pauses, reads the scene state and so on (a pushed script plays on the stage: AuthoringRoads).
// Each chapter the bridge starts is followed by
// PlayChapter (its lines printed and advanced as with --play), and each change of the game's
// time scale is printed ("Time scale: 0"), so a run shows what the tool did. The listeners are
// stopped and joined when the component goes (at quit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devtools/AuthoringLink.h"
#include "devtools/TCPServer.h"
#include "engine/CommandThreadV1.h"
#include "platform/boot/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/scene/Component.h"

namespace desktop {

class PlayChapter;

class Authoring : public platform::scene::Behaviour {
    PF_COMPONENT(Authoring, platform::scene::Behaviour)
public:
    struct Options {
        std::string Address = "127.0.0.1";  // both listeners'
        std::uint16_t Port = game::AuthoringLink::DefaultPort;
        std::uint16_t AnnouncerPort = game::TCPServer::DefaultPort;
        // Hosts besides loopback that addresses from the tool may name ("a.example,10.0.0.2").
        std::string AllowedHosts;
        bool AutoPlay = false;
    };

    // Starts the mode; an error (nothing listens) for a missing or refused token, an address
    // that does not bind, or a stage that does not load.
    static platform::Result<Authoring*> Launch(platform::boot::Engine& engine, const Options& options);

    void Update() override;
    void OnDestroy() override;

private:
    platform::boot::Engine* m_engine = nullptr;
    bool m_auto = false;
    std::unique_ptr<game::AuthoringLink> m_link;
    platform::Ref<game::CommandThreadV1> m_followed;
    platform::Ref<platform::scene::GameObject> m_player;
    float m_timeScale = 1;
};

}  // namespace desktop
