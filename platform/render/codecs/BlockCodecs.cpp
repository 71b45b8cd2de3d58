/*
 * Turns block-compressed texture data into RGBA8 pixels on the CPU. DecodeBlocks checks the format
 * and both buffer sizes, then walks the 4 x 4 blocks in stored order, has one or two helpers fill
 * a scratch block, and copies the part inside the image to the output. Formats with separate alpha
 * run the colour helper first and the alpha helper second, since the colour helper writes all four
 * channels. No state outlives a call.
 */
#include "platform/render/codecs/BlockCodecs.h"

#include <algorithm>
#include <array>

namespace platform::render::codecs {

namespace {

using Block = std::array<Color32, 16>;  // pixel (x, y) at y * 4 + x

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Widens 5 and 6 bits to 8 by repeating the top bits at the bottom, so full scale stays full
// scale: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
Color32 From565(std::uint16_t c) {
    int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {static_cast<std::uint8_t>((r << 3) | (r >> 2)), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>((b << 3) | (b >> 2)), 255};
}

// The colour half of DXT1/3/5. DXT3 and DXT5 always use the four-colour mode.
void DecodeDxtColor(const std::uint8_t* p, bool allowPunchThrough, Block& out) {
    std::uint16_t c0 = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    std::uint16_t c1 = static_cast<std::uint16_t>(p[2] | (p[3] << 8));
    Color32 pal[4];
    pal[0] = From565(c0);
    pal[1] = From565(c1);
    auto mix = [](const Color32& a, const Color32& b, int wa, int wb, int d) {
        return Color32{static_cast<std::uint8_t>((a.r * wa + b.r * wb) / d),
                       static_cast<std::uint8_t>((a.g * wa + b.g * wb) / d),
                       static_cast<std::uint8_t>((a.b * wa + b.b * wb) / d), 255};
    };
    // The order of the two stored endpoints selects the mode. With c0 > c1 the palette gets two
    // blends at thirds (255 and 0 give 170 and 85); otherwise it gets one midpoint and a fully
    // transparent entry. The comparison uses the raw 16-bit words, not the expanded colours.
    if (c0 > c1 || !allowPunchThrough) {
        pal[2] = mix(pal[0], pal[1], 2, 1, 3);
        pal[3] = mix(pal[0], pal[1], 1, 2, 3);
    } else {
        pal[2] = mix(pal[0], pal[1], 1, 1, 2);
        pal[3] = Color32{0, 0, 0, 0};
    }
    // Two bits per pixel, pixel 0 in the lowest bits, row by row.
    std::uint32_t bits = static_cast<std::uint32_t>(p[4]) | (static_cast<std::uint32_t>(p[5]) << 8) |
                         (static_cast<std::uint32_t>(p[6]) << 16) | (static_cast<std::uint32_t>(p[7]) << 24);
    for (int i = 0; i < 16; ++i) out[static_cast<std::size_t>(i)] = pal[(bits >> (2 * i)) & 3];
}

void DecodeDxt3Alpha(const std::uint8_t* p, Block& out) {
    for (int i = 0; i < 16; ++i) {
        // The low nibble comes first: pixel 5 is the high nibble of byte 2. Multiplying by 17 maps
        // 0..15 onto 0..255 exactly (8 gives 136).
        int nibble = (p[i / 2] >> ((i % 2) * 4)) & 15;
        out[static_cast<std::size_t>(i)].a = static_cast<std::uint8_t>(nibble * 17);
    }
}

void DecodeDxt5Alpha(const std::uint8_t* p, Block& out) {
    int a0 = p[0], a1 = p[1];
    int pal[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    // The endpoint order selects the mode here too. For a0 = 255, a1 = 0 six blends follow, from 6
    // * 255 / 7 = 218 down to 36. For a0 = 0, a1 = 255 there are four (51, 102, 153, 204), and the
    // last two entries are fixed at 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) pal[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i <= 4; ++i) pal[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        pal[6] = 0;
        pal[7] = 255;
    }
    std::uint64_t bits = 0;
    // Bytes 2..7 form one 48-bit little-endian number holding a 3-bit index per pixel. It needs 64
    // bits, as an index may straddle two bytes.
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(p[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[static_cast<std::size_t>(i)].a = static_cast<std::uint8_t>(pal[(bits >> (3 * i)) & 7]);
}

// ETC tables.
constexpr int kEtcModifiers[8][4] = {{2, 8, -2, -8},      {5, 17, -5, -17},    {9, 29, -9, -29},
                                     {13, 42, -13, -42},  {18, 60, -18, -60},  {24, 80, -24, -80},
                                     {33, 106, -33, -106}, {47, 183, -47, -183}};
// Picked by a 3-bit index that the T and H modes each assemble differently.
constexpr int kEtc2Distances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// The row is the block's table number, the column a pixel's 3-bit index.
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14},  {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12},  {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10},  {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},   {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},   {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// The Ext helpers widen 4, 5, 6 or 7 bits to 8 by bit repetition, so that the largest input gives
// 255: Ext4(10) is 0xAA, Ext7(127) is 254 | 1.
int Ext4(int x) { return (x << 4) | x; }
int Ext5(int x) { return (x << 3) | (x >> 2); }
int Ext6(int x) { return (x << 2) | (x >> 4); }
int Ext7(int x) { return (x << 1) | (x >> 6); }

struct Rgb {
    int r, g, b;
};

// Adds one offset to all three channels and clamps, so a bright or dark base saturates instead of
// wrapping.
Color32 Offset(const Rgb& c, int d) { return {Clamp255(c.r + d), Clamp255(c.g + d), Clamp255(c.b + d), 255}; }

// ETC1 and ETC2 RGB colour blocks. punchThrough: the ETC2 RGBA1 variant, where bit 33 is the
// opaque flag instead of the differential flag.
void DecodeEtcColor(const std::uint8_t* in, bool etc2, bool punchThrough, Block& out) {
    const bool opaque = !punchThrough || (in[3] & 2);
    const bool diff = punchThrough || (in[3] & 2);
    // Bytes 4..7 read big-endian: the upper 16 bits hold the high bit of each pixel's index, the
    // lower 16 the low bit.
    const std::uint32_t indices = (static_cast<std::uint32_t>(in[4]) << 24) |
                                  (static_cast<std::uint32_t>(in[5]) << 16) |
                                  (static_cast<std::uint32_t>(in[6]) << 8) | in[7];
    // Pixels are numbered down the columns here, unlike the rows of Block. Pixel (1, 2) has k = 6,
    // so its index is made of bits 22 and 6.
    auto pixelIndex = [&](int x, int y) {
        int k = x * 4 + y;
        return static_cast<int>(((indices >> (15 + k)) & 2) | ((indices >> k) & 1));
    };
    auto put = [&](int x, int y, Color32 c) { out[static_cast<std::size_t>(y * 4 + x)] = c; };

    Rgb base[2];
    if (!diff) {
        base[0] = {Ext4(in[0] >> 4), Ext4(in[1] >> 4), Ext4(in[2] >> 4)};
        base[1] = {Ext4(in[0] & 15), Ext4(in[1] & 15), Ext4(in[2] & 15)};
    } else {
        int r = in[0] >> 3, g = in[1] >> 3, b = in[2] >> 3;
        // Three-bit two's complement: 3 stays 3, 5 becomes -3, 7 becomes -1.
        auto sext3 = [](int v) { return v >= 4 ? v - 8 : v; };
        int r2 = r + sext3(in[0] & 7), g2 = g + sext3(in[1] & 7), b2 = b + sext3(in[2] & 7);
        // A second base colour outside 0..31 is how ETC2 marks its extra modes. The tests must run
        // in the order red, green, blue, since the first channel that overflows decides the mode.
        // With etc2 false none of them applies.
        if (etc2 && (r2 < 0 || r2 > 31)) {
            // T mode.
            Rgb c1{Ext4(((in[0] >> 1) & 0xC) | (in[0] & 3)), Ext4(in[1] >> 4), Ext4(in[1] & 15)};
            Rgb c2{Ext4(in[2] >> 4), Ext4(in[2] & 15), Ext4(in[3] >> 4)};
            int d = kEtc2Distances[(((in[3] >> 2) & 3) << 1) | (in[3] & 1)];
            // Index 0 paints the first colour alone; 1, 2 and 3 paint the second one brighter,
            // plain and darker.
            Color32 paint[4] = {Offset(c1, 0), Offset(c2, d), Offset(c2, 0), Offset(c2, -d)};
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y) {
                    int i = pixelIndex(x, y);
                    put(x, y, (!opaque && i == 2) ? Color32{0, 0, 0, 0} : paint[i]);
                }
            return;
        }
        if (etc2 && (g2 < 0 || g2 > 31)) {
            // H mode.
            int r1 = (in[0] >> 3) & 15;
            int g1 = ((in[0] & 7) << 1) | ((in[1] >> 4) & 1);
            // The fields skip the bits that only serve to force the green overflow, hence the
            // scattered pieces.
            int b1 = (((in[1] >> 3) & 1) << 3) | ((in[1] & 3) << 1) | (in[2] >> 7);
            int rr2 = (in[2] >> 3) & 15;
            int gg2 = ((in[2] & 7) << 1) | (in[3] >> 7);
            int bb2 = (in[3] >> 3) & 15;
            int v1 = (r1 << 8) | (g1 << 4) | b1, v2 = (rr2 << 8) | (gg2 << 4) | bb2;
            // The lowest bit of the distance index is not stored: it comes from which packed
            // colour is larger. Swapping the two colours in the data therefore changes the
            // distance as well.
            int d = kEtc2Distances[(in[3] & 4) | ((in[3] & 1) << 1) | (v1 >= v2 ? 1 : 0)];
            Rgb c1{Ext4(r1), Ext4(g1), Ext4(b1)}, c2{Ext4(rr2), Ext4(gg2), Ext4(bb2)};
            Color32 paint[4] = {Offset(c1, d), Offset(c1, -d), Offset(c2, d), Offset(c2, -d)};
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y) {
                    int i = pixelIndex(x, y);
                    put(x, y, (!opaque && i == 2) ? Color32{0, 0, 0, 0} : paint[i]);
                }
            return;
        }
        if (etc2 && (b2 < 0 || b2 > 31)) {
            // Planar mode: always opaque.
            int ro = (in[0] >> 1) & 0x3F;
            int go = ((in[0] & 1) << 6) | ((in[1] >> 1) & 0x3F);
            // Red and blue have 6 bits and green has 7, for three colours: at the origin, four
            // pixels to the right and four pixels down.
            int bo = ((in[1] & 1) << 5) | (in[2] & 0x18) | ((in[2] & 3) << 1) | (in[3] >> 7);
            int rh = ((in[3] >> 1) & 0x3E) | (in[3] & 1);
            int gh = (in[4] >> 1) & 0x7F;
            int bh = ((in[4] & 1) << 5) | (in[5] >> 3);
            int rv = ((in[5] & 7) << 3) | (in[6] >> 5);
            int gv = ((in[6] & 0x1F) << 2) | (in[7] >> 6);
            int bv = in[7] & 0x3F;
            ro = Ext6(ro), go = Ext7(go), bo = Ext6(bo);
            rh = Ext6(rh), gh = Ext7(gh), bh = Ext6(bh);
            rv = Ext6(rv), gv = Ext7(gv), bv = Ext6(bv);
            // Interpolates in quarters with rounding. With ro = 100, rh = 200 and rv = 100, the
            // pixel at x = 3, y = 0 gets (300 + 400 + 2) >> 2 = 175.
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y)
                    put(x, y,
                        {Clamp255((x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2),
                         Clamp255((x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2),
                         Clamp255((x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2), 255});
            return;
        }
        base[0] = {Ext5(r), Ext5(g), Ext5(b)};
        // For ETC2 the sums are already in 0..31 here; for ETC1 the mask wraps one that is not.
        base[1] = {Ext5(r2 & 31), Ext5(g2 & 31), Ext5(b2 & 31)};
    }
    const int table[2] = {in[3] >> 5, (in[3] >> 2) & 7};
    const bool flip = in[3] & 1;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            // The block is two halves, each with its own base and modifier table: top and bottom
            // when flip is set, else left and right.
            int sub = flip ? (y >= 2) : (x >= 2);
            int i = pixelIndex(x, y);
            if (!opaque && i == 2) {
                put(x, y, {0, 0, 0, 0});
                continue;
            }
            int m = kEtcModifiers[table[sub]][i];
            // In a block with transparency index 0 means the base colour unchanged, and index 2
            // was handled above as transparent.
            if (!opaque && (i == 0)) m = 0;
            put(x, y, Offset(base[sub], m));
        }
}

// Alpha is the base plus a table entry times the multiplier, clamped: base 128, multiplier 2 and
// entry 14 give 156. Writes only alpha, so the colour must already be in the block.
void DecodeEacAlpha(const std::uint8_t* in, Block& out) {
    int baseValue = in[0], mult = in[1] >> 4, table = in[1] & 15;
    std::uint64_t bits = 0;
    for (int i = 2; i < 8; ++i) bits = (bits << 8) | in[i];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            int k = x * 4 + y;
            // The 48 bits were read big-endian, so the first pixel has the top three bits (shift
            // 45) and the last the bottom three (shift 0).
            int idx = static_cast<int>((bits >> (45 - 3 * k)) & 7);
            out[static_cast<std::size_t>(y * 4 + x)].a = Clamp255(baseValue + kEacModifiers[table][idx] * mult);
        }
}

std::size_t BlockBytes(TextureFormat f) { return LevelByteSize(f, 4, 4); }

}  // namespace

bool CanDecode(TextureFormat format) {
    switch (format) {
        case TextureFormat::DXT1:
        case TextureFormat::DXT3:
        case TextureFormat::DXT5:
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
        case TextureFormat::ETC2_RGBA1:
        case TextureFormat::ETC2_RGBA8: return true;
        default: return false;
    }
}

bool DecodeBlocks(TextureFormat format, std::span<const std::uint8_t> data, int width, int height,
                  std::span<Color32> out) {
    // All checks come before the first write, which is what keeps the output untouched on failure.
    if (!CanDecode(format) || width <= 0 || height <= 0) return false;
    if (data.size() < LevelByteSize(format, width, height)) return false;
    if (out.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return false;
    const std::size_t blockBytes = BlockBytes(format);
    const int bw = (width + 3) / 4, bh = (height + 3) / 4;
    // Reused for every block; the helpers fill all 16 pixels each time, so nothing carries over.
    Block block{};
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            const std::uint8_t* p = data.data() + (static_cast<std::size_t>(by) * bw + bx) * blockBytes;
            switch (format) {
                case TextureFormat::DXT1: DecodeDxtColor(p, true, block); break;
                case TextureFormat::DXT3:
                    // Alpha occupies the first 8 bytes and colour the next 8. Colour goes first
                    // because it sets alpha to 255, which would erase decoded alpha.
                    DecodeDxtColor(p + 8, false, block);
                    DecodeDxt3Alpha(p, block);
                    break;
                case TextureFormat::DXT5:
                    DecodeDxtColor(p + 8, false, block);
                    DecodeDxt5Alpha(p, block);
                    break;
                case TextureFormat::ETC_RGB4: DecodeEtcColor(p, false, false, block); break;
                case TextureFormat::ETC2_RGB: DecodeEtcColor(p, true, false, block); break;
                case TextureFormat::ETC2_RGBA1: DecodeEtcColor(p, true, true, block); break;
                case TextureFormat::ETC2_RGBA8:
                    DecodeEtcColor(p + 8, true, false, block);
                    DecodeEacAlpha(p, block);
                    break;
                default: return false;
            }
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    int px = bx * 4 + x, py = by * 4 + y;
                    // Drops the padding of edge blocks: a 6 x 6 level has 2 x 2 blocks, and their
                    // columns and rows 6 and 7 are not copied.
                    if (px < width && py < height)
                        out[static_cast<std::size_t>(py) * width + px] = block[static_cast<std::size_t>(y * 4 + x)];
                }
        }
    return true;
}

}  // namespace platform::render::codecs
