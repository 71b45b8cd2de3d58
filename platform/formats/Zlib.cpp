/*
 * Runs zlib's streaming calls over whole buffers in memory. Inflate and Deflate share one loop
 * shape: hand over the next input slice once the last is used up, enlarge the output when it is
 * full, call zlib, then act on its code. Slices are needed because zlib counts in uInt while spans
 * use size_t. Inflate also keeps its output within a cap, by default the process-wide limit that
 * ZipArchive::Read uses too.
 */
#include "platform/formats/Zlib.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/StaticRegistry.h"

namespace platform::formats {

namespace {

// Never 0, because SetOutputLimit turns 0 into the default.
std::size_t g_outputLimit = Zlib::DefaultOutputLimit;
PF_STATIC_RESET(ZlibOutputLimit, [] { g_outputLimit = Zlib::DefaultOutputLimit; });

// The most one zlib call can take or give. With a 32-bit uInt, 5 GiB of input goes in as
// 4294967295 bytes and then 1073741825.
constexpr std::size_t kMaxStep = std::numeric_limits<uInt>::max();

// Prefers the stream's own message, which is more specific than the code.
std::string ZlibMessage(const z_stream& zs, int code) {
    if (zs.msg) return zs.msg;
    switch (code) {
    case Z_DATA_ERROR: return "data error";
    case Z_MEM_ERROR: return "out of memory";
    case Z_BUF_ERROR: return "truncated stream";
    case Z_STREAM_ERROR: return "stream error";
    default: return "error " + std::to_string(code);
    }
}

}  // namespace

std::size_t Zlib::OutputLimit() { return g_outputLimit; }

void Zlib::SetOutputLimit(std::size_t bytes) { g_outputLimit = bytes == 0 ? DefaultOutputLimit : bytes; }

Result<std::vector<std::uint8_t>> Zlib::Inflate(std::span<const std::uint8_t> input, std::size_t sizeHint) {
    return Inflate(input, sizeHint, OutputLimit());
}

Result<std::vector<std::uint8_t>> Zlib::Inflate(std::span<const std::uint8_t> input, std::size_t sizeHint,
                                                std::size_t maxOutput) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return MakeError(ErrorCode::Unknown, "zlib: inflateInit failed");

    std::vector<std::uint8_t> out;
    // A hint from outside bytes must not allocate past the cap, nor much past what the input
    // could plausibly hold (deflate expands at most ~1032:1).
    const std::size_t plausible = input.size() > kMaxStep / 1032 ? kMaxStep : input.size() * 1032 + 64;
    // With 100 input bytes the plausible size is 103264, so a hint of 1000000 allocates 103264
    // bytes and a hint of 0 allocates 256. maxOutput is applied last and wins over that minimum.
    out.resize(std::min(std::max<std::size_t>(std::min(sizeHint, plausible), 256), maxOutput));

    std::size_t inPos = 0;
    std::size_t outPos = 0;
    std::uint8_t probe = 0;
    for (;;) {
        if (zs.avail_in == 0 && inPos < input.size()) {
            const std::size_t step = std::min(kMaxStep, input.size() - inPos);
            zs.next_in = const_cast<Bytef*>(input.data() + inPos);
            zs.avail_in = static_cast<uInt>(step);
            inPos += step;
        }
        if (outPos == out.size() && out.size() < maxOutput) {
            // Comparing with half the cap keeps the doubling from overflowing or passing it. Under
            // a cap of 1000 the sizes go 256, 512, 1000.
            const std::size_t grown = out.size() > maxOutput / 2 ? maxOutput : out.size() * 2;
            out.resize(std::min(std::max(grown, out.size() + 256), maxOutput));
        }
        // At the cap, one probe byte tells a stream that ends here from one that goes on.
        const bool atCap = outPos == out.size();
        const std::size_t room = atCap ? 1 : std::min(kMaxStep, out.size() - outPos);
        zs.next_out = atCap ? &probe : out.data() + outPos;
        zs.avail_out = static_cast<uInt>(room);
        const int code = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = room - zs.avail_out;
        // Under a cap of 1000, a stream of exactly 1000 bytes reaches its end with the probe
        // unused and succeeds; the 1001st byte lands in the probe and fails here.
        if (atCap && produced > 0) {
            inflateEnd(&zs);
            return MakeError(ErrorCode::Limit,
                             "zlib: inflated data exceeds the limit of " + std::to_string(maxOutput) + " bytes");
        }
        if (!atCap) outPos += produced;
        if (code == Z_STREAM_END) break;
        if (code == Z_OK) continue;
        if (code == Z_BUF_ERROR && zs.avail_out == 0) continue;  // wants more room
        // Input is left, so the next round can still make progress.
        if (code == Z_BUF_ERROR && (zs.avail_in != 0 || inPos < input.size())) continue;
        // Z_BUF_ERROR with no input left means the stream never reached its end; empty input ends
        // up here too. Other codes, such as a request for a preset dictionary, also fail.
        std::string message = code == Z_BUF_ERROR ? "truncated stream" : ZlibMessage(zs, code);
        inflateEnd(&zs);
        return MakeError(code == Z_MEM_ERROR ? ErrorCode::Limit : ErrorCode::Format, "zlib: " + message);
    }
    inflateEnd(&zs);
    out.resize(outPos);
    return out;
}

Result<std::vector<std::uint8_t>> Zlib::Deflate(std::span<const std::uint8_t> input, int level) {
    if (level < -1 || level > 9) return MakeError(ErrorCode::InvalidArgument, "zlib: level out of range");
    z_stream zs{};
    if (deflateInit(&zs, level) != Z_OK) return MakeError(ErrorCode::Unknown, "zlib: deflateInit failed");

    std::vector<std::uint8_t> out;
    // deflateBound covers the worst case for input that fits one slice. For larger input the size
    // is a first guess, and the loop grows it as needed.
    out.resize(input.size() <= kMaxStep ? deflateBound(&zs, static_cast<uLong>(input.size())) : input.size() + 1024);
    std::size_t inPos = 0;
    std::size_t outPos = 0;
    for (;;) {
        if (zs.avail_in == 0 && inPos < input.size()) {
            const std::size_t step = std::min(kMaxStep, input.size() - inPos);
            zs.next_in = const_cast<Bytef*>(input.data() + inPos);
            zs.avail_in = static_cast<uInt>(step);
            inPos += step;
        }
        // The added 64 guarantees growth even from a size of 0.
        if (outPos == out.size()) out.resize(out.size() * 2 + 64);
        const std::size_t room = std::min(kMaxStep, out.size() - outPos);
        zs.next_out = out.data() + outPos;
        zs.avail_out = static_cast<uInt>(room);
        // inPos advances when a slice is handed over, so Z_FINISH starts with the last slice and
        // stays on until Z_STREAM_END, as zlib requires. Empty input finishes on the first call
        // and still gives a complete stream.
        const int flush = (inPos >= input.size()) ? Z_FINISH : Z_NO_FLUSH;
        const int code = deflate(&zs, flush);
        outPos += room - zs.avail_out;
        if (code == Z_STREAM_END) break;
        // Z_OK and Z_BUF_ERROR just mean another round, with more input or more room.
        if (code != Z_OK && code != Z_BUF_ERROR) {
            std::string message = ZlibMessage(zs, code);
            deflateEnd(&zs);
            return MakeError(ErrorCode::Unknown, "zlib: " + message);
        }
    }
    deflateEnd(&zs);
    out.resize(outPos);
    return out;
}

// Passing an earlier result as crc continues it: Crc32(b, Crc32(a)) equals the CRC of a followed
// by b. Empty input returns crc unchanged.
std::uint32_t Zlib::Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    uLong value = crc;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t step = std::min(kMaxStep, bytes.size() - pos);
        value = crc32(value, bytes.data() + pos, static_cast<uInt>(step));
        pos += step;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace platform::formats
