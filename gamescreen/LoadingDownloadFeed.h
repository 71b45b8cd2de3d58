// LoadingDownloadFeed: sums the progress of a chapter's downloads for the loading display. Each
// download is added with its expected size; the progress callback it hands to DownloadManager
// (a share of 0 to 1) and its completion move the display's percentage and data size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gamescreen/LoadingUI.h"

namespace game {

class LoadingDownloadFeed {
public:
    // The display may be missing or go away; the sums are kept all the same.
    explicit LoadingDownloadFeed(LoadingUI* loading);

    // Adds a download of `expectedBytes` (0 or less: unknown, counted as nothing) and returns its
    // number.
    int Add(std::int64_t expectedBytes);
    // The progress callback for that download (DownloadManager::DownloadAsset's onProgress). It
    // stays safe to call after the feed is gone.
    std::function<void(float)> ProgressFor(int download);
    // The download has arrived: all its bytes count.
    void Complete(int download);

    std::int64_t ReceivedBytes() const;
    std::int64_t TotalBytes() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace game
