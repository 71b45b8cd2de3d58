/*
 * Builds a timeline of child tweens and callbacks, then plays it through the hooks that Tween
 * calls. The building calls keep the entries sorted by start time and stretch the duration to
 * cover them. Playback walks that list, marking entries done so that none runs again, and gives
 * each child the time since its own start. The sequence owns its children once Place has taken
 * them from the owner.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {

Sequence::Sequence(Tweens& owner) : Tween(Kind::Sequence, nullptr, 0), m_owner(owner) {}

bool Sequence::CanChange(const char* what) const {
    if (!HasStarted() && IsActive()) return true;
    log::Log::Error("Sequence '{}' has already started; {} ignored", Name(), what);
    return false;
}

// Delay, loops and duration are read once here, so a child must be configured before it is placed.
// Placed at 0.5 with delay 0.2 and two loops of 0.3 s, it ends at 1.3 and extends a shorter
// sequence to that.
bool Sequence::Place(double at, Tween& tween) {
    if (&tween == this) {
        log::Log::Error("Sequence '{}': a sequence cannot contain itself", Name());
        return false;
    }
    std::unique_ptr<Tween> owned = m_owner.Release(tween);
    if (!owned) {
        log::Log::Error("Sequence '{}': tween '{}' is already placed, started or ended; not added", Name(),
                        tween.Name());
        return false;
    }
    // With a negative loop count Goto would never report the child as ended.
    if (owned->m_loops < 0) {
        log::Log::Warning("Sequence '{}': endless tween '{}' plays one loop here", Name(), owned->Name());
        owned->m_loops = 1;
    }
    double end = at + owned->Length();
    // upper_bound inserts behind entries with the same start, which keeps them in the order they
    // were added.
    auto pos = std::upper_bound(m_entries.begin(), m_entries.end(), at,
                                [](double t, const Entry& e) { return t < e.at; });
    Entry entry;
    entry.at = at;
    entry.tween = std::move(owned);
    m_entries.insert(pos, std::move(entry));
    SetDuration(static_cast<float>(std::max<double>(Duration(), end)));
    return true;
}

void Sequence::PlaceCallback(double at, std::function<void()> callback) {
    auto pos = std::upper_bound(m_entries.begin(), m_entries.end(), at,
                                [](double t, const Entry& e) { return t < e.at; });
    Entry entry;
    entry.at = at;
    entry.callback = std::move(callback);
    m_entries.insert(pos, std::move(entry));
}

// The start is read before Place extends the duration. A refused tween leaves m_lastStart alone,
// so a following Join lines up with the last tween that was appended.
Sequence& Sequence::Append(Tween& tween) {
    if (!CanChange("Append")) return *this;
    double at = Duration();
    if (Place(at, tween)) m_lastStart = at;
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    if (!CanChange("Join")) return *this;
    Place(m_lastStart, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!CanChange("AppendInterval")) return *this;
    if (seconds > 0) SetDuration(Duration() + seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (!CanChange("AppendCallback")) return *this;
    // An empty callback must not become an entry: playback would take it for a tween and
    // dereference a null pointer.
    if (callback) PlaceCallback(Duration(), std::move(callback));
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween& tween) {
    if (!CanChange("Insert")) return *this;
    Place(seconds > 0 ? seconds : 0, tween);
    return *this;
}

void Sequence::ApplyAt(double t) {
    // Entries are in start order, so everything due by t runs in timeline order. Game code may
    // stop the sequence from any callback; the rest then never runs.
    for (Entry& e : m_entries) {
        if (e.at > t + kTimeEpsilon) break;
        if (e.done) continue;
        if (e.callback) {
            // Marked before the call, so that a callback which completes this sequence is not run
            // a second time by ApplyEnd.
            e.done = true;
            e.callback();
        } else {
            e.done = e.tween->Goto(t - e.at);
        }
        if (!IsActive()) return;
    }
    RunStepCallback();
}

// Also catches up on entries a long frame jumped over: children not yet started are begun and
// completed here, in timeline order.
void Sequence::ApplyEnd() {
    for (Entry& e : m_entries) {
        if (e.done) continue;
        e.done = true;
        if (e.callback)
            e.callback();
        else
            e.tween->CompleteNow();
        if (!IsActive()) return;
    }
    RunStepCallback();
}

}  // namespace platform::tween
