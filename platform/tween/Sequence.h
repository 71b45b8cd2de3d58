// Sequence: a tween that plays other tweens, waits and callbacks on one timeline. Made by
// Tweens::Sequence(); the tweens put into it leave the independent list and play only here.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform::tween {

// The timeline runs linearly and once: SetEase and SetLoops on a sequence are refused with a
// warning (the children keep their own eases and loops). Children run on the sequence's time
// (scaled or unscaled as the sequence is); a child's delay counts as part of its length and an
// endless child counts one loop. The timeline is fixed once the sequence has started.
class Sequence final : public Tween {
public:
    // At the end of the timeline.
    Sequence& Append(Tween& tween);
    // At the start of the tween appended or joined last, beside it.
    Sequence& Join(Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // At `seconds` from the start of the sequence.
    Sequence& Insert(float seconds, Tween& tween);

private:
    friend class Tweens;
    explicit Sequence(Tweens& owner);

    struct Entry {
        double at = 0;
        std::unique_ptr<Tween> tween;     // a tween, or
        std::function<void()> callback;  // a callback
        bool done = false;
    };
    // Takes the tween from the independent list; false (logged) when it cannot be placed.
    bool Place(double at, Tween& tween);
    void PlaceCallback(double at, std::function<void()> callback);
    bool CanChange(const char* what) const;

    void Begin() override {}
    void ApplyAt(double t) override;
    void ApplyEnd() override;

    Tweens& m_owner;
    std::vector<Entry> m_entries;  // by start time, then by the order they were added
    double m_lastStart = 0;
};

}  // namespace platform::tween
