// Invoker: calls a component's method by name, at once or later in step 8 of the frame loop.
// Methods are the ones the class lists in its Describe; button and toggle bindings, delayed
// calls and animation events go through here.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/scene/Component.h"
#include "platform/scene/Schema.h"

namespace platform::routine {

class Invoker {
public:
    Invoker();
    ~Invoker();
    Invoker(const Invoker&) = delete;
    Invoker& operator=(const Invoker&) = delete;

    // The invoker of the running engine. Aborts when there is none.
    static Invoker& Current();

    // Queues a call without arguments. delaySeconds <= 0: step 8 of the next frame; otherwise
    // the first step 8 once that much scaled time has passed. The method is looked up when the
    // call runs; a target destroyed by then is skipped.
    static void Invoke(scene::Component& target, const std::string& name, double delaySeconds);
    // Calls at once. False (logged) when the method is missing, the arguments do not fit it or
    // it threw.
    static bool CallByName(scene::Component& target, const std::string& name,
                           const scene::ArgList& args = {});

    // Calls queued and not yet run.
    int PendingCount() const { return static_cast<int>(m_pending.size()); }

    // Step 8, before routines: runs the calls that are due. Calls queued while it runs wait
    // for a later frame.
    void RunDue();

private:
    struct Pending {
        Ref<scene::Component> target;
        std::string name;
        double delay = 0;
        double queuedTime = 0;
        int queuedFrame = 0;
    };
    void Queue(scene::Component& target, const std::string& name, double delaySeconds);

    std::vector<Pending> m_pending;
};

}  // namespace platform::routine
