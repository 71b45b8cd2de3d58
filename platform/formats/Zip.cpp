/*
 * Wraps libzip's C handles in owned archives, byte vectors and Result values. Opening checks the
 * archive and lists its entries once; lookups use that list, and a read goes back to libzip
 * through the index kept in the entry, so an entry must come from the archive it is read from.
 * Writing takes two steps: Add queues checked copies, then Finish has libzip write them into a
 * memory source and reads the result back. The order of calls follows from who owns each libzip
 * source and how long borrowed buffers must live.
 */
#include "platform/formats/Zip.h"

#include <zip.h>

#include "platform/core/PathName.h"
#include "platform/core/Text.h"
#include "platform/formats/Zlib.h"

namespace platform::formats {

namespace {

// 2026-01-01T00:00:00Z, so a bundle built twice has the same bytes.
constexpr time_t kFixedEntryTime = 1767225600;

// For calls that report a bare code. The text belongs to the zip_error_t, so it is copied into the
// string before zip_error_fini releases it.
std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ErrorText(zip_error_t* error) { return zip_error_strerror(error); }

}  // namespace

// Lives on the heap behind m_impl, so moving a ZipArchive leaves Bytes and the pointers libzip
// holds into it where they are.
struct ZipArchive::Impl {
    zip_t* Archive = nullptr;
    std::vector<std::uint8_t> Bytes;  // the memory the archive reads from, when opened from memory
    std::vector<ZipEntry> Entries;
    std::size_t Skipped = 0;

    // The destructor body runs before the members are destroyed, so the archive is dropped while
    // Bytes still exists. zip_discard closes without writing anything.
    ~Impl() {
        if (Archive) zip_discard(Archive);
    }

    // Runs once, right after a successful open. Skipped also counts entries whose name or size
    // libzip cannot give, while folders are passed over uncounted.
    void ListEntries() {
        const zip_int64_t count = zip_get_num_entries(Archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = static_cast<zip_uint64_t>(i);
            const char* raw = zip_get_name(Archive, index, ZIP_FL_ENC_RAW);
            if (!raw) {
                ++Skipped;
                continue;
            }
            std::string name = raw;
            // Tested before the name check, so a folder entry never adds to Skipped.
            if (!name.empty() && name.back() == '/') continue;  // a folder
            zip_stat_t st;
            zip_stat_init(&st);
            // The size must be known here because Read checks it against the cap and allocates by
            // it.
            if (!IsSafeEntryName(name) || zip_stat_index(Archive, index, ZIP_FL_ENC_RAW, &st) != 0 ||
                !(st.valid & ZIP_STAT_SIZE)) {
                ++Skipped;
                continue;
            }
            // The index is libzip's, not the position in Entries: with a folder at 0 and a file at
            // 1, Entries[0].Index is 1.
            Entries.push_back(ZipEntry{std::move(name), st.size, index});
        }
    }
};

// Defined here because unique_ptr needs the complete Impl to destroy it.
ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

Result<ZipArchive> ZipArchive::OpenFile(const std::filesystem::path& path) {
    std::error_code ec;
    // A path that is missing or cannot be examined falls through to zip_open, which then supplies
    // the error.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec)
        return MakeError(ErrorCode::Format, "zip: empty file");
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) return MakeError(ErrorCode::Format, "zip: " + ErrorText(code));
    ZipArchive result;
    result.m_impl = std::make_unique<Impl>();
    result.m_impl->Archive = archive;
    result.m_impl->ListEntries();
    return result;
}

Result<ZipArchive> ZipArchive::OpenMemory(std::vector<std::uint8_t> bytes) {
    // libzip takes zero bytes for an empty archive; no writer produces that.
    if (bytes.empty()) return MakeError(ErrorCode::Format, "zip: empty file");
    ZipArchive result;
    result.m_impl = std::make_unique<Impl>();
    Impl& impl = *result.m_impl;
    // Moved into place before the source is created: the 0 passed as the free flag means libzip
    // borrows this buffer and neither copies nor frees it.
    impl.Bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(impl.Bytes.data(), impl.Bytes.size(), 0, &error);
    if (!source) {
        std::string text = ErrorText(&error);
        zip_error_fini(&error);
        return MakeError(ErrorCode::Unknown, "zip: " + text);
    }
    impl.Archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!impl.Archive) {
        // A successful open hands the source to the archive; a failed one leaves it with the
        // caller, who must free it.
        zip_source_free(source);
        std::string text = ErrorText(&error);
        zip_error_fini(&error);
        return MakeError(ErrorCode::Format, "zip: " + text);
    }
    zip_error_fini(&error);
    impl.ListEntries();
    return result;
}

const std::vector<ZipEntry>& ZipArchive::Entries() const {
    // Gives a default-constructed or moved-from archive something lasting to return a reference
    // to.
    static const std::vector<ZipEntry> none;
    return m_impl ? m_impl->Entries : none;
}

std::size_t ZipArchive::SkippedEntries() const { return m_impl ? m_impl->Skipped : 0; }

// The pointer leads into the archive's own list, so it must not outlive the archive. When a name
// occurs twice, the later entry can be reached only through Entries().
const ZipEntry* ZipArchive::Find(std::string_view name, bool ignoreCase) const {
    for (const ZipEntry& entry : Entries()) {
        if (ignoreCase ? Text::EqualsIgnoreCase(entry.Name, name) : entry.Name == name) return &entry;
    }
    return nullptr;
}

Result<std::vector<std::uint8_t>> ZipArchive::Read(const ZipEntry& entry) { return Read(entry, Zlib::OutputLimit()); }

Result<std::vector<std::uint8_t>> ZipArchive::Read(const ZipEntry& entry, std::size_t maxOutput) {
    if (!m_impl || !m_impl->Archive) return MakeError(ErrorCode::State, "zip: archive is not open");
    // Checked before allocating, so a huge recorded size costs no memory. It also makes the cast
    // to size_t below lossless, since maxOutput is itself a size_t.
    if (entry.Size > maxOutput)
        return MakeError(ErrorCode::Limit, "zip: entry " + entry.Name + " is larger than the limit of " +
                                               std::to_string(maxOutput) + " bytes");
    zip_file_t* file = zip_fopen_index(m_impl->Archive, entry.Index, 0);
    if (!file) return MakeError(ErrorCode::Format, "zip: " + entry.Name + ": " + zip_strerror(m_impl->Archive));

    std::vector<std::uint8_t> out(static_cast<std::size_t>(entry.Size));
    std::size_t got = 0;
    std::string failure;
    // zip_fread may return less than asked, hence the loop. With a recorded size of 0 it is
    // skipped, and the probe below still reads to the end.
    while (got < out.size()) {
        const zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
        if (n < 0) {
            failure = zip_file_strerror(file);
            break;
        }
        // Data ended early; the length comparison after the probe reports it.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (failure.empty()) {
        // Reading on to the end makes libzip check the CRC, and shows data past the recorded size.
        std::uint8_t probe = 0;
        const zip_int64_t n = zip_fread(file, &probe, 1);
        if (n < 0)
            failure = zip_file_strerror(file);
        else if (n > 0)
            failure = "data longer than the recorded size";
        else if (got != out.size())
            failure = "data shorter than the recorded size";
    }
    // The failure text was copied beforehand, because zip_file_strerror's string belongs to the
    // open file.
    zip_fclose(file);
    if (!failure.empty()) return MakeError(ErrorCode::Format, "zip: " + entry.Name + ": " + failure);
    return out;
}

// The one rule for both directions: listing skips names that fail it, and ZipWriter::Add refuses
// them.
bool ZipArchive::IsSafeEntryName(std::string_view name) { return PathName::Relative(name).Ok(); }

// Copies the bytes, so the caller's buffer may go away before Finish. A refused entry leaves the
// queue as it was.
Status ZipWriter::Add(std::string_view name, std::span<const std::uint8_t> bytes, bool compress) {
    if (!ZipArchive::IsSafeEntryName(name))
        return MakeError(ErrorCode::InvalidArgument, "zip: unsafe entry name " + std::string(name));
    // An exact comparison: "a.txt" and "A.txt" can both be added.
    for (const Pending& p : m_entries)
        if (p.Name == name) return MakeError(ErrorCode::InvalidArgument, "zip: repeated entry name " + p.Name);
    m_entries.push_back(Pending{std::string(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()), compress});
    return {};
}

// Entries are written in the order they were added. The queue is cleared only on success, so after
// a failure they are still there for another call.
Result<std::vector<std::uint8_t>> ZipWriter::Finish() {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        std::string text = ErrorText(&error);
        zip_error_fini(&error);
        return MakeError(ErrorCode::Unknown, "zip: " + text);
    }
    zip_source_keep(target);  // stays ours after zip_close, so its bytes can be read back
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        // Two references are held at this point, one from creation and one from zip_source_keep,
        // and the failed open took neither.
        zip_source_free(target);
        zip_source_free(target);
        std::string text = ErrorText(&error);
        zip_error_fini(&error);
        return MakeError(ErrorCode::Unknown, "zip: " + text);
    }
    zip_error_fini(&error);

    // For failures while the archive is open: discarding it gives up the archive's reference to
    // target, and the free gives up ours. The message arrives as a std::string, so it is already a
    // copy when zip_discard frees the archive that owned it.
    auto fail = [&](const std::string& text) -> Result<std::vector<std::uint8_t>> {
        zip_discard(archive);
        zip_source_free(target);
        return MakeError(ErrorCode::Unknown, "zip: " + text);
    };
    for (const Pending& p : m_entries) {
        // Borrows p.Bytes without copying. libzip reads it during zip_close, so m_entries must
        // stay untouched until then.
        zip_source_t* data = zip_source_buffer(archive, p.Bytes.data(), p.Bytes.size(), 0);
        if (!data) return fail(zip_strerror(archive));
        const zip_int64_t index = zip_file_add(archive, p.Name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds.
            zip_source_free(data);
            return fail(zip_strerror(archive));
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, p.Compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(archive, i, kFixedEntryTime, 0) != 0)
            return fail(zip_strerror(archive));
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded; a successful
    // one frees it, and archive must not be used afterwards.
    if (zip_close(archive) != 0) return fail(zip_strerror(archive));

    std::vector<std::uint8_t> out;
    zip_stat_t st;
    zip_stat_init(&st);
    // From here on only our kept reference to target remains, and each way out frees it once.
    if (zip_source_stat(target, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(target) != 0) {
        zip_source_free(target);
        return MakeError(ErrorCode::Unknown, "zip: cannot read the written archive");
    }
    out.resize(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    while (got < out.size()) {
        const zip_int64_t n = zip_source_read(target, out.data() + got, out.size() - got);
        // An error and an early end both stop the loop; the length check after cleanup turns
        // either into a failure.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    zip_source_close(target);
    zip_source_free(target);
    if (got != out.size()) return MakeError(ErrorCode::Unknown, "zip: cannot read the written archive");
    m_entries.clear();
    return out;
}

}  // namespace platform::formats
