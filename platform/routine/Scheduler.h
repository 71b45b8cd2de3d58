// Scheduler: runs the routines of behaviours. The first step runs inside StartRoutine;
// later steps run in the frame-loop pass their wait belongs to (fixed step, step 8, end of
// frame). A routine resumed or started during a pass waits at least until the next frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace platform::routine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler& Current();

    // Refused (logged, done handle) when the owner's object is inactive.
    RoutineHandle StartRoutine(scene::Behaviour& owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines(scene::Behaviour& owner);
    int RunningCount() const;

    // Frame-loop passes.
    void RunFixedStep();    // after each fixed step
    void RunUpdatePass();   // step 8
    void RunEndOfFrame();   // step 14

private:
    struct Entry {
        Ref<scene::Behaviour> owner;
        std::shared_ptr<Routine> routine;
        std::shared_ptr<RoutineState> state;
        int yieldFrame = 0;
        double yieldTime = 0;
        double yieldRealtime = 0;
        long long yieldFixed = 0;
        long long yieldEndPass = 0;
        bool running = false;
    };
    enum class Pass { Fixed, Update, EndOfFrame };

    void Step(Entry& e);
    bool Ready(const Entry& e, Pass pass) const;
    void RunPass(Pass pass);
    void Finish(Entry& e, bool failed, const std::string& error);
    void Sweep();

    std::vector<std::unique_ptr<Entry>> m_entries;
    long long m_pass = 0;
    long long m_fixedCount = 0;
    long long m_endPass = 0;
    int m_depth = 0;
};

}  // namespace platform::routine
