/*
 * Finds the pairs of 2D colliders that overlap and tells both objects when a pair starts or stops
 * doing so. Colliders join and leave one shared list; Step compares the overlaps it finds now with
 * the pairs kept from earlier steps, and the difference gives the exits and the enters. Leave ends
 * a collider's pairs outside that comparison. In both, the pair table is updated before receivers
 * run, since they may call back into Leave and change it.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/FrameHost.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace platform::physics {

namespace {

using PairKey = std::pair<int, int>;  // instance ids, lower first

struct Pair {
    Collider2D* A = nullptr;
    Collider2D* B = nullptr;
    bool Entered = false;  // its enter was reported, so its end is reported as an exit
};

// Colliders leave in OnDisable and, as a last resort, in their destructor, so the pointers
// here are always live.
struct State {
    std::vector<Collider2D*> Colliders;  // joined, in the order they joined
    std::map<PairKey, Pair> Pairs;
};

State& Current() {
    static State state;
    return state;
}
PF_STATIC_RESET(Physics2D_State, [] {
    Current().Colliders.clear();
    Current().Pairs.clear();
});

// Ids 7 and 3 give (3, 7) in either argument order, so a pair keeps one key from step to step.
PairKey KeyOf(const Collider2D& a, const Collider2D& b) {
    return std::minmax(a.InstanceId(), b.InstanceId());
}

// Every receiver on the collider's object hears of the other collider; one that throws ends
// only its own call.
template <class Fn>
void Tell(Collider2D& on, Collider2D& other, const char* hook, Fn fn) {
    // Receivers are gathered as Refs before any call, because a hook may add or destroy components
    // and change the list being walked.
    std::vector<Ref<scene::Component>> receivers;
    for (const auto& c : on.GetGameObject().Components())
        if (dynamic_cast<ITriggerReceiver2D*>(c.get())) receivers.emplace_back(c.get());
    const Ref<Collider2D> otherRef(other);
    for (const auto& r : receivers) {
        if (!r || !otherRef) continue;
        try {
            fn(*dynamic_cast<ITriggerReceiver2D*>(r.Get()), *otherRef);
        } catch (const std::exception& e) {
            log::Log::Exception("Exception in {} on \"{}\": {}", hook, on.GetGameObject().Name(), e.what());
        }
    }
}

void ReportExit(const Ref<Collider2D>& a, const Ref<Collider2D>& b) {
    if (!a || !b) return;
    Tell(*a, *b, "OnTriggerExit2D", [](ITriggerReceiver2D& r, Collider2D& o) { r.OnTriggerExit2D(o); });
    // The first Tell may have destroyed either collider, so both are tested again.
    if (!a || !b) return;
    Tell(*b, *a, "OnTriggerExit2D", [](ITriggerReceiver2D& r, Collider2D& o) { r.OnTriggerExit2D(o); });
}

void ReportEnter(const Ref<Collider2D>& a, const Ref<Collider2D>& b) {
    if (!a || !b) return;
    Tell(*a, *b, "OnTriggerEnter2D", [](ITriggerReceiver2D& r, Collider2D& o) { r.OnTriggerEnter2D(o); });
    if (!a || !b) return;
    Tell(*b, *a, "OnTriggerEnter2D", [](ITriggerReceiver2D& r, Collider2D& o) { r.OnTriggerEnter2D(o); });
}

}  // namespace

void Physics2D::RegisterTypes() {
    scene::TypeRegistry::Register<CircleCollider2D>();
    scene::TypeRegistry::Register<BoxCollider2D>();
    scene::TypeRegistry::Register<CapsuleCollider2D>();
}

void Physics2D::Install(loop::FrameHost& engine) {
    engine.AddPhaseHandler(loop::FrameHost::Phase::Physics, [] { Step(); });
}

void Physics2D::Join(Collider2D& collider) {
    auto& list = Current().Colliders;
    if (std::find(list.begin(), list.end(), &collider) == list.end()) list.push_back(&collider);
}

void Physics2D::Leave(Collider2D& collider, bool notify) {
    State& s = Current();
    std::erase(s.Colliders, &collider);
    // Pairs are erased first and reported last: a receiver may disable another collider, and that
    // nested Leave would erase entries under this iterator.
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> exits;
    for (auto it = s.Pairs.begin(); it != s.Pairs.end();) {
        if (it->second.A != &collider && it->second.B != &collider) {
            ++it;
            continue;
        }
        // A pair whose enter was never told is dropped silently, so no receiver gets an exit
        // without its enter.
        if (it->second.Entered && notify) exits.emplace_back(it->second.A, it->second.B);
        it = s.Pairs.erase(it);
    }
    for (const auto& [a, b] : exits) ReportExit(a, b);
}

void Physics2D::Step() {
    State& s = Current();
    // Only the colliders that take part now; the step works on this snapshot.
    std::vector<Collider2D*> live;
    for (Collider2D* c : s.Colliders)
        if (c->IsActiveAndEnabled()) live.push_back(c);

    std::map<PairKey, Pair> now;
    // j starts after i, so three live colliders are tested as 0-1, 0-2 and 1-2, each pair once.
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            Collider2D* a = live[i];
            Collider2D* b = live[j];
            if (&a->GetGameObject() == &b->GetGameObject() || !Collider2D::Overlap(*a, *b)) continue;
            // A and B follow the key's order, so the object with the lower id is told first.
            if (a->InstanceId() > b->InstanceId()) std::swap(a, b);
            now.emplace(KeyOf(*a, *b), Pair{a, b, false});
        }

    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> exits;
    std::vector<PairKey> enters;
    for (auto it = s.Pairs.begin(); it != s.Pairs.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.Entered) exits.emplace_back(it->second.A, it->second.B);
        it = s.Pairs.erase(it);
    }
    // emplace leaves an existing entry alone, so a lasting overlap keeps its Entered flag and is
    // not reported again.
    for (const auto& [key, pair] : now)
        if (s.Pairs.emplace(key, pair).second) enters.push_back(key);

    for (const auto& [a, b] : exits) ReportExit(a, b);
    // A receiver may have ended a pair before its enter is told: then neither is told.
    for (const PairKey& key : enters) {
        auto it = s.Pairs.find(key);
        if (it == s.Pairs.end() || it->second.Entered) continue;
        // Set before the report, so a receiver that disables one of the two colliders makes Leave
        // report the matching exit.
        it->second.Entered = true;
        ReportEnter(it->second.A, it->second.B);
    }
}

}  // namespace platform::physics
