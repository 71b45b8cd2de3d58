/*
 * Fetches the version list and the bundle files from a store over HTTP, caches the files on disk
 * and mounts them through ContentBundleMount. Requests only add an entry to the shared State and
 * schedule a poll on the main thread; Poll collects what has ended, mounts the bundles and then
 * calls the callbacks. It posts itself again while entries remain. The last version list decides
 * whether a cached file may be used instead of a download.
 */
#include "platform/services/DesktopContentBundles.h"

#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/PathName.h"
#include "platform/core/Text.h"
#include "platform/formats/Md5.h"
#include "platform/log/Log.h"
#include "platform/net/ITransport.h"
#include "platform/services/ContentBundleMount.h"
#include "platform/storage/Disk.h"
#include "platform/storage/Paths.h"
#include "platform/storage/SafePath.h"

namespace platform::services {

namespace fs = std::filesystem;
using log::Log;

namespace {

constexpr const char* kUnsupported = "unsupported: no content store is set";

// Outside names (from the caller or the store's list) become file names only when they are one
// plain component of letters, digits, '.', '_' and '-'.
bool IsBundleName(std::string_view name) {
    if (name.empty() || name.size() > 100 || !PathName::Component(name)) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-'))
            return false;
    // Both consist of allowed characters but name folders, so they are refused separately.
    return name != "." && name != "..";
}

// Upper-case digits are refused; the text is later compared as a plain string with the digest of
// the cached file.
bool IsMd5(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

// Shared so that a posted poll can hold it weakly: once the service is gone the poll finds nothing
// to lock and ends.
struct DesktopContentBundles::State {
    std::string base;
    std::optional<fs::path> cacheFolder;
    std::map<std::string, std::string> versions;

    struct VersionsCall {
        std::shared_ptr<net::HttpExchange> exchange;
        std::function<void(const std::string&)> onSuccess;
        Failure onFailure;
    };
    struct Download {
        std::string name;
        fs::path file;
        std::shared_ptr<net::HttpExchange> exchange;  // null: answered from the cache or failed at once
        std::string error;                            // failed at once
        std::shared_ptr<ContentBundleRequest> request;
        std::function<void(const ContentBundle&)> onSuccess;
        Failure onFailure;
    };
    std::vector<VersionsCall> versionCalls;
    std::vector<Download> downloads;
    // True while a poll is posted and has not begun, which keeps it to one poll in the queue
    // however many requests come in.
    bool polling = false;

    fs::path Folder() const {
        return cacheFolder ? *cacheFolder : storage::Paths::TemporaryCachePath() / "bundles";
    }
};

void DesktopContentBundles::SchedulePoll(const std::shared_ptr<State>& state) {
    if (state->polling) return;
    state->polling = true;
    std::weak_ptr<State> weak = state;
    MainThreadDispatcher::Instance().Post([weak] { Poll(weak); });
}

void DesktopContentBundles::Poll(const std::weak_ptr<State>& weak) {
    // The strong reference lasts to the end of the poll, so State outlives a callback that deletes
    // the service.
    auto state = weak.lock();
    if (!state) return;
    // Cleared first, so that the next poll can be posted from here on.
    state->polling = false;
    // Owners poll the transport themselves; a poll completes whatever has ended for every owner.
    net::ITransport::Current().Poll();

    // Answers run after the lists are settled, since they may start new requests.
    std::vector<std::function<void()>> answers;
    for (auto it = state->versionCalls.begin(); it != state->versionCalls.end();) {
        if (!it->exchange->Done) {
            ++it;
            continue;
        }
        State::VersionsCall call = std::move(*it);
        it = state->versionCalls.erase(it);
        if (!call.exchange->Error.empty()) {
            answers.push_back([call, error = "the version list: " + call.exchange->Error] {
                if (call.onFailure) call.onFailure(error);
            });
            continue;
        }
        // Each "<name> <md5>" line; a line of another form is left out (logged).
        std::map<std::string, std::string> versions;
        std::istringstream lines(call.exchange->BodyText());
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            // Split at the first space only. With two spaces the version would start with a space
            // and be 33 characters long, so the line is left out; a line without a space has an
            // empty version and fails too.
            const auto space = line.find(' ');
            const std::string name = space == std::string::npos ? line : line.substr(0, space);
            const std::string version = space == std::string::npos ? "" : line.substr(space + 1);
            if (!IsBundleName(name) || !IsMd5(version)) {
                Log::Warning("Content bundles: a version line of another form is left out: {}",
                             Text::Printable(line.substr(0, 120)));
                continue;
            }
            // If a name is listed twice, the later line wins.
            versions[name] = version;
        }
        // The new list replaces the old one whole; a failed request leaves the old one in force.
        state->versions = versions;
        // The caller gets the body as it came, including lines left out above.
        answers.push_back([call, text = call.exchange->BodyText()] {
            if (call.onSuccess) call.onSuccess(text);
        });
    }
    for (auto it = state->downloads.begin(); it != state->downloads.end();) {
        State::Download& d = *it;
        if (d.exchange && !d.exchange->Done) {
            const float progress = d.exchange->Progress();
            // A negative expected size means the length is unknown, which is reported as -1
            // instead of a fraction.
            d.request->SetProgress(d.exchange->ExpectedBytes() < 0 ? -1.0f : progress);
            ++it;
            continue;
        }
        // d refers into the vector and is invalid after the erase, so the rest works on this
        // moved-out entry.
        State::Download done = std::move(d);
        it = state->downloads.erase(it);
        std::string error = done.error;
        // An entry with neither error nor exchange is a cache hit and goes straight to mounting.
        // For a download, just the result Written lets the file be read.
        if (error.empty() && done.exchange) {
            if (!done.exchange->Error.empty())
                error = done.exchange->Error;
            else if (done.exchange->BodyFile == net::BodyFileResult::NoDigest)
                error = "the store sent no digest";
            else if (done.exchange->BodyFile == net::BodyFileResult::DigestMismatch)
                error = "the bundle's bytes do not match the store's digest";
            else if (done.exchange->BodyFile != net::BodyFileResult::Written)
                error = "the bundle could not be written to the cache";
        }
        std::optional<ContentBundle> bundle;
        if (error.empty()) {
            // Fresh and cached bundles are both read back from disk here. If the same name was
            // requested twice before either was mounted, the second one fails in Mount because the
            // name is taken by then.
            auto bytes = storage::Disk::ReadRegularFile(done.file, ContentBundleMount::MaxUnpackedBytes);
            if (!bytes)
                error = bytes.Message();
            else if (auto mounted = ContentBundleMount::Mount(done.name, std::move(*bytes)); !mounted)
                error = mounted.Message();
            else
                bundle = std::move(*mounted);
        }
        // Set on failure as well, so code that watches the request sees it end, and before the
        // callbacks, which therefore find it finished.
        done.request->SetProgress(1);
        done.request->Finish();
        if (bundle) {
            answers.push_back([done, bundle = std::move(*bundle)] {
                if (done.onSuccess) done.onSuccess(bundle);
            });
        } else {
            answers.push_back([done, error = "the bundle " + done.name + ": " + error] {
                if (done.onFailure) done.onFailure(error);
            });
        }
    }
    // Scheduled before the answers run: a callback that starts a request finds the poll already
    // posted, and one that deletes the service leaves no later step here that needs it.
    if (!state->versionCalls.empty() || !state->downloads.empty()) SchedulePoll(state);
    for (const auto& answer : answers) answer();
}

DesktopContentBundles::DesktopContentBundles() : m_state(std::make_shared<State>()) {}

// Cancels what is still running. Callbacks of the remaining entries are dropped with State, not
// called with an error.
DesktopContentBundles::~DesktopContentBundles() {
    for (const auto& call : m_state->versionCalls) net::ITransport::Current().Cancel(call.exchange);
    for (const auto& d : m_state->downloads)
        if (d.exchange) net::ITransport::Current().Cancel(d.exchange);
}

// Request addresses add their own "/", so "base//" is kept as "base". A text of slashes alone
// becomes empty, which counts as no store.
void DesktopContentBundles::SetStoreBase(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    m_state->base = std::move(base);
}

const std::string& DesktopContentBundles::StoreBase() const { return m_state->base; }

void DesktopContentBundles::SetCacheFolder(fs::path folder) { m_state->cacheFolder = std::move(folder); }

fs::path DesktopContentBundles::CacheFolder() const { return m_state->Folder(); }

const std::map<std::string, std::string>& DesktopContentBundles::Versions() const {
    return m_state->versions;
}

void DesktopContentBundles::RequestVersions(std::function<void(const std::string&)> onSuccess,
                                            Failure onFailure) {
    if (m_state->base.empty()) {
        std::weak_ptr<State> weak = m_state;
        // Posted instead of called in place, so onFailure does not run inside RequestVersions, and
        // not at all if the service is gone by then.
        MainThreadDispatcher::Instance().Post([weak, onFailure] {
            if (weak.lock() && onFailure) onFailure(kUnsupported);
        });
        return;
    }
    net::HttpRequest request;
    request.Method = "GET";
    request.Kind = net::ExchangeKind::Download;
    request.MaxBodyBytes = MaxVersionsBytes;
    request.Url = m_state->base + "/versions.txt";
    m_state->versionCalls.push_back(
        {net::ITransport::Current().Start(std::move(request)), std::move(onSuccess), std::move(onFailure)});
    SchedulePoll(m_state);
}

// An immediate failure and a cache hit also become entries that Poll answers, so the caller holds
// the returned request before either callback can run.
std::shared_ptr<ContentBundleRequest> DesktopContentBundles::DownloadBundle(
    const std::string& name, std::function<void(const ContentBundle&)> onSuccess, Failure onFailure) {
    State::Download d;
    d.name = name;
    d.request = std::make_shared<ContentBundleRequest>();
    d.onSuccess = std::move(onSuccess);
    d.onFailure = std::move(onFailure);
    const fs::path folder = m_state->Folder();
    if (m_state->base.empty()) {
        d.error = kUnsupported;
    } else if (!IsBundleName(name)) {
        d.error = "not a bundle name";
        // The name goes into the error text, so a refused one is replaced by its PathName::Shown
        // form.
        d.name = PathName::Shown(name);
    } else if (ContentBundleMount::Find(name)) {
        d.error = "already loaded";
    } else if (auto file = storage::SafePath::Join(folder, name + ".bundle"); !file) {
        d.error = file.Message();
    } else {
        d.file = *file;
        std::error_code ec;
        fs::create_directories(folder, ec);
        const auto listed = m_state->versions.find(name);
        // Without a listed version there is nothing to compare with, so the bundle is downloaded
        // even if a file exists. That case yields an error here, which also keeps the next test
        // from reading listed->second at the end of the map.
        const auto cached = listed == m_state->versions.end() || !fs::is_regular_file(d.file, ec)
                                ? Result<std::string>(MakeError(ErrorCode::NotFound, "not cached"))
                                : formats::Md5::FileHex(d.file);
        if (cached && *cached == listed->second) {
            Log::Info("Content bundles: {} from the cache", name);
        } else {
            net::HttpRequest request;
            request.Method = "GET";
            request.Url = m_state->base + "/" + name + ".bundle";
            request.Kind = net::ExchangeKind::FileDownload;
            request.BodyFile = d.file.string();
            // Names the response header with the store's digest; Poll turns a missing or differing
            // digest into an error.
            request.BodyFileDigestHeader = DigestHeader;
            d.exchange = net::ITransport::Current().Start(std::move(request));
        }
    }
    // Taken before d is moved into the list, as d.request is empty afterwards.
    auto request = d.request;
    m_state->downloads.push_back(std::move(d));
    SchedulePoll(m_state);
    return request;
}

bool DesktopContentBundles::UnloadBundle(const std::string& name, bool unloadLoadedObjects) {
    // The cached file stays, so a later DownloadBundle can still be served from it.
    return ContentBundleMount::Unmount(name, unloadLoadedObjects);
}

std::optional<ContentBundle> DesktopContentBundles::LoadedBundle(const std::string& name) const {
    return ContentBundleMount::Find(name);
}

bool DesktopContentBundles::ClearCache() {
    const fs::path folder = m_state->Folder();
    std::error_code ec;
    // A missing folder counts as cleared; a failure to look it up does not.
    if (!fs::exists(folder, ec)) return !ec;
    bool cleared = true;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Only the folder's files: a download in flight writes beside its file and keeps going.
        std::error_code removeError;
        if (!it->is_regular_file(removeError) || it->path().extension() != ".bundle") continue;
        fs::remove(it->path(), removeError);
        // One file that cannot be removed makes the result false, but the others are still tried.
        if (removeError) {
            Log::Error("Content bundles: {} could not be removed: {}", Text::Printable(it->path().string()),
                       removeError.message());
            cleared = false;
        }
    }
    // Set when opening or advancing the listing failed, which ends the loop early with files
    // possibly left.
    if (ec) {
        Log::Error("Content bundles: the cache {} could not be read: {}", Text::Printable(folder.string()),
                   ec.message());
        return false;
    }
    return cleared;
}

}  // namespace platform::services
