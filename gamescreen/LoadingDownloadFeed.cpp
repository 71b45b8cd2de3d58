/*
 * Keeps a size and a share for each download and sums all of them anew on every change, so a
 * repeated or lower report replaces the old share and is not counted twice. The feed and its
 * callbacks own the state together, while the display is held by a Ref that is tested before each
 * use.
 */
#include "gamescreen/LoadingDownloadFeed.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Object.h"

namespace game {

struct LoadingDownloadFeed::State {
    struct Entry {
        std::int64_t bytes = 0;
        float share = 0;  // 0 to 1
    };
    platform::Ref<LoadingUI> loading;
    std::vector<Entry> entries;

    std::int64_t Received() const {
        std::int64_t sum = 0;
        // Each entry is rounded down on its own: 1001 bytes at a share of 0.5 count as 500. At a
        // share of 1 the whole size counts.
        for (const Entry& e : entries)
            sum += static_cast<std::int64_t>(std::floor(static_cast<double>(e.bytes) * e.share));
        return sum;
    }
    std::int64_t Total() const {
        std::int64_t sum = 0;
        for (const Entry& e : entries) sum += e.bytes;
        return sum;
    }
    void Set(int download, float share) {
        if (download < 0 || download >= static_cast<int>(entries.size())) return;
        // NaN is caught first because clamp would let it through, and casting it to an integer in
        // Received is undefined.
        share = std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
        entries[static_cast<std::size_t>(download)].share = share;
        if (loading) loading->BytesProgress(Received(), Total());
    }
};

LoadingDownloadFeed::LoadingDownloadFeed(LoadingUI* loading) : m_state(std::make_shared<State>()) {
    m_state->loading = platform::Ref<LoadingUI>(loading);
}

int LoadingDownloadFeed::Add(std::int64_t expectedBytes) {
    m_state->entries.push_back({std::max<std::int64_t>(0, expectedBytes), 0.0f});
    if (m_state->loading) m_state->loading->BytesProgress(m_state->Received(), m_state->Total());
    // The number is the entry's index; entries are not removed, so it stays valid.
    return static_cast<int>(m_state->entries.size()) - 1;
}

std::function<void(float)> LoadingDownloadFeed::ProgressFor(int download) {
    // Captures the shared state and not `this`, which keeps the entries alive for late reports.
    return [state = m_state, download](float share) { state->Set(download, share); };
}

void LoadingDownloadFeed::Complete(int download) { m_state->Set(download, 1.0f); }

std::int64_t LoadingDownloadFeed::ReceivedBytes() const { return m_state->Received(); }
std::int64_t LoadingDownloadFeed::TotalBytes() const { return m_state->Total(); }

}  // namespace game
