// Rijndael over 32-bit column words: byte r of a word is row r of the state, so a column
// loads little-endian from the block. The tables are built at compile time.
#include "platform/formats/Rijndael.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace platform::formats {
namespace {

constexpr std::uint8_t XTime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

constexpr std::uint32_t Rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

struct Tables {
    std::uint8_t S[256]{};
    std::uint8_t InvS[256]{};
    std::uint32_t Enc[4][256]{};
    std::uint32_t Dec[4][256]{};
};

constexpr Tables BuildTables() {
    Tables t{};
    // Powers of the generator 3 give every non-zero element, so inverses come from logarithms.
    std::uint8_t exp[256]{};
    std::uint8_t log[256]{};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        exp[i] = p;
        log[p] = static_cast<std::uint8_t>(i);
        p = static_cast<std::uint8_t>(p ^ XTime(p));
    }
    for (int x = 0; x < 256; ++x) {
        // Multiplicative inverse in GF(2^8) (0 maps to 0), then the affine map.
        const std::uint8_t inv = x == 0 ? 0 : exp[(255 - log[x]) % 255];
        std::uint8_t s = inv;
        for (int i = 1; i <= 4; ++i) {
            s ^= static_cast<std::uint8_t>((inv << i) | (inv >> (8 - i)));
        }
        s ^= 0x63;
        t.S[x] = s;
        t.InvS[s] = static_cast<std::uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = t.S[x];
        // Row 0's share of MixColumns (2, 1, 1, 3); the other rows are rotations.
        const std::uint32_t e = static_cast<std::uint32_t>(Mul(s, 2)) | (static_cast<std::uint32_t>(s) << 8) |
                                (static_cast<std::uint32_t>(s) << 16) |
                                (static_cast<std::uint32_t>(Mul(s, 3)) << 24);
        const std::uint8_t v = t.InvS[x];
        // Row 0's share of InvMixColumns (14, 9, 13, 11).
        const std::uint32_t d =
            static_cast<std::uint32_t>(Mul(v, 14)) | (static_cast<std::uint32_t>(Mul(v, 9)) << 8) |
            (static_cast<std::uint32_t>(Mul(v, 13)) << 16) | (static_cast<std::uint32_t>(Mul(v, 11)) << 24);
        for (int r = 0; r < 4; ++r) {
            t.Enc[r][x] = r == 0 ? e : Rotl(e, 8 * r);
            t.Dec[r][x] = r == 0 ? d : Rotl(d, 8 * r);
        }
    }
    return t;
}

constexpr Tables kTables = BuildTables();

inline std::uint32_t Load(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void Store(std::uint32_t w, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
    p[2] = static_cast<std::uint8_t>(w >> 16);
    p[3] = static_cast<std::uint8_t>(w >> 24);
}

inline std::uint8_t Byte(std::uint32_t w, int r) {
    return static_cast<std::uint8_t>(w >> (8 * r));
}

std::uint32_t SubWord(std::uint32_t w) {
    return static_cast<std::uint32_t>(kTables.S[Byte(w, 0)]) |
           (static_cast<std::uint32_t>(kTables.S[Byte(w, 1)]) << 8) |
           (static_cast<std::uint32_t>(kTables.S[Byte(w, 2)]) << 16) |
           (static_cast<std::uint32_t>(kTables.S[Byte(w, 3)]) << 24);
}

// InvMixColumns of one word: the decryption tables include InvS, so feed them S[b].
std::uint32_t InvMixWord(std::uint32_t w) {
    return kTables.Dec[0][kTables.S[Byte(w, 0)]] ^ kTables.Dec[1][kTables.S[Byte(w, 1)]] ^
           kTables.Dec[2][kTables.S[Byte(w, 2)]] ^ kTables.Dec[3][kTables.S[Byte(w, 3)]];
}

bool ValidSize(std::size_t bytes) {
    return bytes == 16 || bytes == 24 || bytes == 32;
}

}  // namespace

Result<Rijndael> Rijndael::Create(std::span<const std::uint8_t> key, std::size_t blockBytes) {
    if (!ValidSize(key.size())) {
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("Rijndael key must be 16, 24 or 32 bytes, not {}", key.size()));
    }
    if (!ValidSize(blockBytes)) {
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("Rijndael block must be 16, 24 or 32 bytes, not {}", blockBytes));
    }
    Rijndael c;
    const int nk = static_cast<int>(key.size() / 4);
    c.m_nb = static_cast<int>(blockBytes / 4);
    c.m_rounds = std::max(nk, c.m_nb) + 6;
    c.m_shift = c.m_nb == 8 ? std::array<int, 4>{0, 1, 3, 4} : std::array<int, 4>{0, 1, 2, 3};

    const int total = c.m_nb * (c.m_rounds + 1);
    auto& w = c.m_encKeys;
    for (int i = 0; i < nk; ++i) w[i] = Load(key.data() + 4 * i);
    std::uint8_t rcon = 1;
    for (int i = nk; i < total; ++i) {
        std::uint32_t t = w[i - 1];
        if (i % nk == 0) {
            t = SubWord(Rotl(t, 24)) ^ rcon;  // RotWord moves byte 1 to row 0
            rcon = XTime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            t = SubWord(t);
        }
        w[i] = w[i - nk] ^ t;
    }

    // Round keys for the equivalent inverse cipher: reversed, inner rounds through InvMixColumns.
    for (int r = 0; r <= c.m_rounds; ++r) {
        for (int j = 0; j < c.m_nb; ++j) {
            const std::uint32_t k = w[(c.m_rounds - r) * c.m_nb + j];
            c.m_decKeys[r * c.m_nb + j] = (r == 0 || r == c.m_rounds) ? k : InvMixWord(k);
        }
    }
    return c;
}

void Rijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t s[8];
    std::uint32_t t[8];
    const int nb = m_nb;
    for (int j = 0; j < nb; ++j) s[j] = Load(in + 4 * j) ^ m_encKeys[j];
    const int c1 = m_shift[1], c2 = m_shift[2], c3 = m_shift[3];
    for (int r = 1; r < m_rounds; ++r) {
        const std::uint32_t* rk = &m_encKeys[r * nb];
        for (int j = 0; j < nb; ++j) {
            t[j] = kTables.Enc[0][Byte(s[j], 0)] ^ kTables.Enc[1][Byte(s[(j + c1) % nb], 1)] ^
                   kTables.Enc[2][Byte(s[(j + c2) % nb], 2)] ^ kTables.Enc[3][Byte(s[(j + c3) % nb], 3)] ^
                   rk[j];
        }
        std::memcpy(s, t, sizeof(std::uint32_t) * nb);
    }
    const std::uint32_t* rk = &m_encKeys[m_rounds * nb];
    for (int j = 0; j < nb; ++j) {
        const std::uint32_t v = static_cast<std::uint32_t>(kTables.S[Byte(s[j], 0)]) |
                                (static_cast<std::uint32_t>(kTables.S[Byte(s[(j + c1) % nb], 1)]) << 8) |
                                (static_cast<std::uint32_t>(kTables.S[Byte(s[(j + c2) % nb], 2)]) << 16) |
                                (static_cast<std::uint32_t>(kTables.S[Byte(s[(j + c3) % nb], 3)]) << 24);
        Store(v ^ rk[j], out + 4 * j);
    }
}

void Rijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t s[8];
    std::uint32_t t[8];
    const int nb = m_nb;
    for (int j = 0; j < nb; ++j) s[j] = Load(in + 4 * j) ^ m_decKeys[j];
    // Inverse ShiftRows reads row r from column j - c_r.
    const int c1 = nb - m_shift[1], c2 = nb - m_shift[2], c3 = nb - m_shift[3];
    for (int r = 1; r < m_rounds; ++r) {
        const std::uint32_t* rk = &m_decKeys[r * nb];
        for (int j = 0; j < nb; ++j) {
            t[j] = kTables.Dec[0][Byte(s[j], 0)] ^ kTables.Dec[1][Byte(s[(j + c1) % nb], 1)] ^
                   kTables.Dec[2][Byte(s[(j + c2) % nb], 2)] ^ kTables.Dec[3][Byte(s[(j + c3) % nb], 3)] ^
                   rk[j];
        }
        std::memcpy(s, t, sizeof(std::uint32_t) * nb);
    }
    const std::uint32_t* rk = &m_decKeys[m_rounds * nb];
    for (int j = 0; j < nb; ++j) {
        const std::uint32_t v = static_cast<std::uint32_t>(kTables.InvS[Byte(s[j], 0)]) |
                                (static_cast<std::uint32_t>(kTables.InvS[Byte(s[(j + c1) % nb], 1)]) << 8) |
                                (static_cast<std::uint32_t>(kTables.InvS[Byte(s[(j + c2) % nb], 2)]) << 16) |
                                (static_cast<std::uint32_t>(kTables.InvS[Byte(s[(j + c3) % nb], 3)]) << 24);
        Store(v ^ rk[j], out + 4 * j);
    }
}

namespace {

Status CheckIv(std::span<const std::uint8_t> iv, std::size_t blockBytes) {
    if (iv.size() != blockBytes) {
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("CBC IV must be one block ({} bytes), not {}", blockBytes, iv.size()));
    }
    return {};
}

}  // namespace

Result<std::vector<std::uint8_t>> RijndaelCbc::Encrypt(std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> iv,
                                                       std::span<const std::uint8_t> data,
                                                       std::size_t blockBytes) {
    auto cipher = Rijndael::Create(key, blockBytes);
    if (!cipher) return cipher.Err();
    if (auto ok = CheckIv(iv, blockBytes); !ok) return ok.Err();

    const std::size_t blocks = (data.size() + blockBytes - 1) / blockBytes;
    std::vector<std::uint8_t> out(blocks * blockBytes, 0);
    std::copy(data.begin(), data.end(), out.begin());
    std::uint8_t chain[32];
    std::memcpy(chain, iv.data(), blockBytes);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint8_t* block = out.data() + b * blockBytes;
        for (std::size_t i = 0; i < blockBytes; ++i) block[i] ^= chain[i];
        cipher->EncryptBlock(block, block);
        std::memcpy(chain, block, blockBytes);
    }
    return out;
}

Result<std::vector<std::uint8_t>> RijndaelCbc::Decrypt(std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> iv,
                                                       std::span<const std::uint8_t> data,
                                                       std::size_t blockBytes) {
    auto cipher = Rijndael::Create(key, blockBytes);
    if (!cipher) return cipher.Err();
    if (auto ok = CheckIv(iv, blockBytes); !ok) return ok.Err();
    if (data.size() % blockBytes != 0) {
        return MakeError(ErrorCode::Format,
                         fmt::format("CBC data of {} bytes is not a whole number of {}-byte blocks",
                                     data.size(), blockBytes));
    }
    std::vector<std::uint8_t> out(data.size());
    const std::uint8_t* chain = iv.data();
    for (std::size_t off = 0; off < data.size(); off += blockBytes) {
        cipher->DecryptBlock(data.data() + off, out.data() + off);
        for (std::size_t i = 0; i < blockBytes; ++i) out[off + i] ^= chain[i];
        chain = data.data() + off;
    }
    return out;
}

}  // namespace platform::formats
