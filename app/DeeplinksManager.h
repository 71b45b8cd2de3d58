// DeeplinksManager: takes the links that open the app (the platform's deep-link source, read
// once a frame) and turns each into a launch command of AppManager: the link's host names the
// command, its query pairs are the arguments.
#pragma once

#include <string>
#include <string_view>

#include "app/AppManager.h"
#include "base/ManagerSingleton.h"
#include "platform/core/Result.h"

namespace game {

class DeeplinksManager : public ManagerSingleton<DeeplinksManager> {
    PF_COMPONENT(DeeplinksManager, ManagerSingleton<DeeplinksManager>)
public:
    // What a link says: its host and its query pairs (values percent-decoded, keys as they
    // stand, a piece without "=" has no value).
    struct Link {
        std::string Host;
        AppManager::CommandArguments Arguments;
    };


    void Awake() override;
    // The links the platform has delivered since the last frame, each to onDeeplink.
    void Update() override;

    // Called for each link that opens the app.
    void onDeeplink(const std::string& link);
    // An empty link is ignored; a malformed one (not a URI, or a query key given twice) is
    // logged as an error and dropped; one with a host becomes AppManager::AddCommand.
    void ParseLink(const std::string& link);

    // Reads a link: "scheme:[//[userinfo@]host[:port]][path][?query][#fragment]". The query
    // loses its leading "?"s, then splits at every "&", each piece at "=" into the key and the
    // second part as the value. Fails for a text that is not such a URI and for a key given
    // twice.
    static platform::Result<Link> ReadLink(std::string_view link);
    // "%XY" (two hexadecimal digits) becomes that byte; every other character stays, a "%"
    // without two hexadecimal digits after it included.
    static std::string PercentDecode(std::string_view text);
};

}  // namespace game
