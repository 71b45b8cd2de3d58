// TextureFiles: small DDS, KTX and TGA files laid out field by field, for the loader tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace game::testing {

using TexBytes = std::vector<std::uint8_t>;

// Writes the low byte first and grows the buffer with zeros when the field ends past it, so the
// same function patches a header and appends. The value 0x01020304 becomes 4, 3, 2, 1.
inline void PutLe32(TexBytes& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void AppendLe32(TexBytes& b, std::uint32_t v) { PutLe32(b, b.size(), v); }
inline void AppendLe16(TexBytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Counts up from start and wraps after 255: Ramp(4, 254) gives 254, 255, 0, 1.
inline TexBytes Ramp(std::size_t n, std::uint8_t start = 0) {
    TexBytes b(n);
    std::iota(b.begin(), b.end(), start);
    return b;
}

// Build stores the fields as they stand, without checking them against each other or against
// Pixels, so a test can lay out a malformed file by changing one field.
struct DdsFile {
    std::uint32_t HeaderSize = 124;
    std::uint32_t Flags = 0x1007;
    std::uint32_t Width = 4, Height = 4;
    std::uint32_t MipCount = 0;  // stored; used only with flag 0x20000
    std::uint32_t PfFlags = 0;
    // Build copies four bytes from here, so a code needs four characters; the default is four zero
    // bytes, not an empty string.
    std::string FourCC = std::string(4, '\0');
    std::uint32_t Bits = 0, R = 0, G = 0, B = 0, A = 0;
    TexBytes Pixels;

    // Sets the flag together with the count; a test that wants a count without the flag assigns
    // MipCount directly.
    DdsFile& Mips(std::uint32_t count) {
        Flags |= 0x20000;
        MipCount = count;
        return *this;
    }
    static DdsFile Compressed(const char* code, std::uint32_t w, std::uint32_t h) {
        DdsFile f;
        f.Width = w, f.Height = h, f.PfFlags = 0x4, f.FourCC = code;
        return f;
    }
    // Keeps the default 4 by 4 size; as with Compressed, the caller adds the pixels.
    static DdsFile Rgb(std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 0,
                       std::uint32_t extraFlags = 0) {
        DdsFile f;
        f.PfFlags = 0x40 | extraFlags, f.Bits = bits, f.R = r, f.G = g, f.B = b, f.A = a;
        return f;
    }
    TexBytes Build() const {
        // The magic takes 4 bytes and the header 124. The offsets below count from the start of
        // the file, and fields not written stay zero.
        TexBytes b(128, 0);
        std::memcpy(b.data(), "DDS ", 4);
        PutLe32(b, 4, HeaderSize);
        PutLe32(b, 8, Flags);
        // Height comes before width in this format.
        PutLe32(b, 12, Height);
        PutLe32(b, 16, Width);
        PutLe32(b, 28, MipCount);
        // Size of the pixel-format block itself, which runs from here to the end of the A mask: 76
        // + 32 = 108.
        PutLe32(b, 76, 32);
        PutLe32(b, 80, PfFlags);
        std::memcpy(b.data() + 84, FourCC.data(), 4);
        PutLe32(b, 88, Bits);
        PutLe32(b, 92, R);
        PutLe32(b, 96, G);
        PutLe32(b, 100, B);
        PutLe32(b, 104, A);
        b.insert(b.end(), Pixels.begin(), Pixels.end());
        return b;
    }
};

// The header is 12 identifier bytes and 13 four-byte fields, 64 bytes. Fields are written low byte
// first whatever Endianness holds, so changing it alters only the marker.
struct KtxFile {
    std::uint32_t Endianness = 0x04030201;
    std::uint32_t InternalFormat = 0x1908;  // GL_RGBA
    std::int32_t Width = 1, Height = 1;
    std::optional<std::uint32_t> LevelCount;  // default: Levels.size()
    TexBytes KeyValue;
    std::vector<TexBytes> Levels;

    TexBytes Build() const {
        TexBytes b = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
        AppendLe32(b, Endianness);
        AppendLe32(b, 0);  // GL type
        AppendLe32(b, 1);  // GL type size
        AppendLe32(b, 0);  // GL format
        AppendLe32(b, InternalFormat);
        AppendLe32(b, 0);  // base internal format
        AppendLe32(b, static_cast<std::uint32_t>(Width));
        AppendLe32(b, static_cast<std::uint32_t>(Height));
        AppendLe32(b, 0);  // depth
        AppendLe32(b, 0);  // array elements
        AppendLe32(b, 1);  // faces
        // Setting LevelCount lets a test announce more or fewer levels than the file holds.
        AppendLe32(b, LevelCount.value_or(static_cast<std::uint32_t>(Levels.size())));
        AppendLe32(b, static_cast<std::uint32_t>(KeyValue.size()));
        b.insert(b.end(), KeyValue.begin(), KeyValue.end());
        for (const auto& level : Levels) {
            // Each level is preceded by its own size: one 4-byte level without key-value data
            // makes a file of 64 + 4 + 4 = 72 bytes.
            AppendLe32(b, static_cast<std::uint32_t>(level.size()));
            b.insert(b.end(), level.begin(), level.end());
        }
        return b;
    }
};

// An 18-byte header, then Id, then Data. With the default 2 by 2 pixels at 32 bits, raw Data takes
// 16 bytes. A colour map has no field of its own, so its bytes would go at the front of Data.
struct TgaFile {
    std::string Id;
    std::uint8_t ColorMapType = 0;
    std::uint8_t ImageType = 2;
    std::uint16_t ColorMapLength = 0;
    std::uint16_t Width = 2, Height = 2;
    std::uint8_t Depth = 32;
    std::uint8_t Descriptor = 0;
    TexBytes Data;  // pixel data as stored (raw or run-length packets)

    TexBytes Build() const {
        TexBytes b;
        // The length has one byte, so Id must stay within 255 characters; 256 would be stored as
        // 0.
        b.push_back(static_cast<std::uint8_t>(Id.size()));
        b.push_back(ColorMapType);
        b.push_back(ImageType);
        AppendLe16(b, 0);
        AppendLe16(b, ColorMapLength);
        b.push_back(0);
        AppendLe16(b, 0);
        AppendLe16(b, 0);
        AppendLe16(b, Width);
        AppendLe16(b, Height);
        b.push_back(Depth);
        b.push_back(Descriptor);
        b.insert(b.end(), Id.begin(), Id.end());
        b.insert(b.end(), Data.begin(), Data.end());
        return b;
    }
};

}  // namespace game::testing
