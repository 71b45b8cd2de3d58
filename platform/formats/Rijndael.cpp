// Rijndael over 32-bit column words: byte r of a word is row r of the state, so a column
// loads little-endian from the block. The tables are built at compile time.
#include "platform/formats/Rijndael.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SORVANE_RIJNDAEL_AES_INSTRUCTIONS 1
#endif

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

#if defined(SORVANE_RIJNDAEL_AES_INSTRUCTIONS)
// The 256-bit block as two 128-bit halves (columns 0-3 and 4-7) through AESENC, which does
// SubBytes, MixColumns and AddRoundKey per column as Rijndael does, but shifts rows within 16
// bytes. Each half is first gathered from both halves so that the instruction's own ShiftRows
// leaves in place the row offsets (0, 1, 3, 4) of the 256-bit block: SubBytes works byte by
// byte, so it does not mind the order. Bytes at the same offset of the two halves always go to
// different halves (their columns differ by 4), so one blend picks, for each offset, the byte
// the low half wants, the opposite blend the rest, and one shuffle orders both.
struct GatherMasks {
    std::uint8_t Shuffle[16]{};
    std::uint8_t TakeHigh[16]{};  // 0x80 where the new low half takes the old high half's byte
    bool Consistent = true;       // the high half wants the same shuffle of the other bytes
};

constexpr GatherMasks BuildGatherMasks() {
    constexpr int kShift[4] = {0, 1, 3, 4};
    GatherMasks m{};
    for (int h = 0; h < 2; ++h) {
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                // AESENC's ShiftRows puts input column (col + row) % 4 at output column col; the
                // 256-bit cipher wants there the block's column (4h + col + shift) % 8.
                const int at = ((col + row) % 4) * 4 + row;
                const int from = ((4 * h + col + kShift[row]) % 8) * 4 + row;
                const auto offset = static_cast<std::uint8_t>(from % 16);
                const bool high = from >= 16;
                if (h == 0) {
                    m.Shuffle[at] = offset;
                    m.TakeHigh[offset] = high ? 0x80 : 0x00;
                } else if (m.Shuffle[at] != offset || (m.TakeHigh[offset] != 0) == high) {
                    m.Consistent = false;
                }
            }
        }
    }
    return m;
}

constexpr GatherMasks kGather = BuildGatherMasks();
static_assert(kGather.Consistent, "one blend and one shuffle gather both halves");

inline __m128i Load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

struct Gather128 {
    __m128i Shuffle, TakeHigh;
};

__attribute__((target("aes,sse4.1,ssse3"))) inline void Gather(const Gather128& m, __m128i& lo, __m128i& hi) {
    const __m128i a = _mm_blendv_epi8(lo, hi, m.TakeHigh);
    const __m128i b = _mm_blendv_epi8(hi, lo, m.TakeHigh);
    lo = _mm_shuffle_epi8(a, m.Shuffle);
    hi = _mm_shuffle_epi8(b, m.Shuffle);
}

__attribute__((target("aes,sse4.1,ssse3"))) void EncryptWords256WithAes(const std::uint32_t* keys, int rounds,
                                                                        std::uint32_t* s) {
    const Gather128 m{Load128(kGather.Shuffle), Load128(kGather.TakeHigh)};
    __m128i lo = _mm_xor_si128(Load128(s), Load128(keys));
    __m128i hi = _mm_xor_si128(Load128(s + 4), Load128(keys + 4));
    for (int r = 1; r < rounds; ++r) {
        Gather(m, lo, hi);
        lo = _mm_aesenc_si128(lo, Load128(keys + 8 * r));
        hi = _mm_aesenc_si128(hi, Load128(keys + 8 * r + 4));
    }
    Gather(m, lo, hi);
    lo = _mm_aesenclast_si128(lo, Load128(keys + 8 * rounds));
    hi = _mm_aesenclast_si128(hi, Load128(keys + 8 * rounds + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s + 4), hi);
}

// CBC over whole blocks with the chain kept in registers: `chain` is the last cipher block
// before and after.
__attribute__((target("aes,sse4.1,ssse3"))) void EncryptCbc256WithAes(const std::uint32_t* keys, int rounds,
                                                                      std::uint32_t* chain,
                                                                      const std::uint8_t* in,
                                                                      std::uint8_t* out, std::size_t blocks) {
    const Gather128 m{Load128(kGather.Shuffle), Load128(kGather.TakeHigh)};
    const __m128i firstLo = Load128(keys), firstHi = Load128(keys + 4);
    const __m128i lastLo = Load128(keys + 8 * rounds), lastHi = Load128(keys + 8 * rounds + 4);
    __m128i lo = Load128(chain), hi = Load128(chain + 4);
    for (std::size_t b = 0; b < blocks; ++b, in += 32, out += 32) {
        lo = _mm_xor_si128(_mm_xor_si128(lo, Load128(in)), firstLo);
        hi = _mm_xor_si128(_mm_xor_si128(hi, Load128(in + 16)), firstHi);
        for (int r = 1; r < rounds; ++r) {
            Gather(m, lo, hi);
            lo = _mm_aesenc_si128(lo, Load128(keys + 8 * r));
            hi = _mm_aesenc_si128(hi, Load128(keys + 8 * r + 4));
        }
        Gather(m, lo, hi);
        lo = _mm_aesenclast_si128(lo, lastLo);
        hi = _mm_aesenclast_si128(hi, lastHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), hi);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chain), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chain + 4), hi);
}

bool HasAesInstructions() {
    static const bool has =
        __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
    return has;
}
#endif

bool ValidSize(std::size_t bytes) {
    return bytes == 16 || bytes == 24 || bytes == 32;
}

}  // namespace

Result<Rijndael> Rijndael::Create(std::span<const std::uint8_t> key, std::size_t blockBytes, Engine engine) {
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
#if defined(SORVANE_RIJNDAEL_AES_INSTRUCTIONS)
    c.m_aesInstructions = c.m_nb == 8 && engine == Engine::Fastest && HasAesInstructions();
#else
    (void)engine;
#endif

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

namespace {

// One round over NB columns, unrolled: row r of column j comes from column j + Cr (ShiftRows,
// or its inverse with the inverse offsets), looked up in the round tables T.
template <int NB, int C1, int C2, int C3, std::size_t... J>
inline void Round(const std::uint32_t (&T)[4][256], const std::uint32_t* s, std::uint32_t* t,
                  const std::uint32_t* rk, std::index_sequence<J...>) {
    ((t[J] = T[0][Byte(s[J], 0)] ^ T[1][Byte(s[(J + C1) % NB], 1)] ^ T[2][Byte(s[(J + C2) % NB], 2)] ^
             T[3][Byte(s[(J + C3) % NB], 3)] ^ rk[J]),
     ...);
}

template <int NB, int C1, int C2, int C3, std::size_t... J>
inline void LastRound(const std::uint8_t (&S)[256], const std::uint32_t* s, std::uint32_t* t,
                      const std::uint32_t* rk, std::index_sequence<J...>) {
    ((t[J] = (static_cast<std::uint32_t>(S[Byte(s[J], 0)]) |
              (static_cast<std::uint32_t>(S[Byte(s[(J + C1) % NB], 1)]) << 8) |
              (static_cast<std::uint32_t>(S[Byte(s[(J + C2) % NB], 2)]) << 16) |
              (static_cast<std::uint32_t>(S[Byte(s[(J + C3) % NB], 3)]) << 24)) ^
             rk[J]),
     ...);
}

// The whole cipher on a state already whitened with the first round key; the result replaces
// the state. Two rounds per pass keep the state in place without a copy.
template <int NB, int C1, int C2, int C3>
inline void CipherRounds(const std::uint32_t (&T)[4][256], const std::uint8_t (&S)[256],
                         const std::uint32_t* keys, int rounds, std::uint32_t* s) {
    constexpr auto J = std::make_index_sequence<NB>{};
    std::uint32_t t[NB];
    // 10, 12 or 14 rounds: an odd count of inner rounds, so the last inner one lands in t.
    int r = 1;
    for (; r + 1 < rounds; r += 2) {
        Round<NB, C1, C2, C3>(T, s, t, keys + r * NB, J);
        Round<NB, C1, C2, C3>(T, t, s, keys + (r + 1) * NB, J);
    }
    Round<NB, C1, C2, C3>(T, s, t, keys + r * NB, J);
    LastRound<NB, C1, C2, C3>(S, t, s, keys + rounds * NB, J);
}

}  // namespace

void Rijndael::EncryptWords(std::uint32_t* s) const {
#if defined(SORVANE_RIJNDAEL_AES_INSTRUCTIONS)
    if (m_aesInstructions) {
        EncryptWords256WithAes(m_encKeys.data(), m_rounds, s);
        return;
    }
#endif
    for (int j = 0; j < m_nb; ++j) s[j] ^= m_encKeys[j];
    switch (m_nb) {
        case 4: CipherRounds<4, 1, 2, 3>(kTables.Enc, kTables.S, m_encKeys.data(), m_rounds, s); break;
        case 6: CipherRounds<6, 1, 2, 3>(kTables.Enc, kTables.S, m_encKeys.data(), m_rounds, s); break;
        default: CipherRounds<8, 1, 3, 4>(kTables.Enc, kTables.S, m_encKeys.data(), m_rounds, s); break;
    }
}

void Rijndael::DecryptWords(std::uint32_t* s) const {
    for (int j = 0; j < m_nb; ++j) s[j] ^= m_decKeys[j];
    // Inverse ShiftRows reads row r from column j - c_r, that is j + nb - c_r.
    switch (m_nb) {
        case 4: CipherRounds<4, 3, 2, 1>(kTables.Dec, kTables.InvS, m_decKeys.data(), m_rounds, s); break;
        case 6: CipherRounds<6, 5, 4, 3>(kTables.Dec, kTables.InvS, m_decKeys.data(), m_rounds, s); break;
        default: CipherRounds<8, 7, 5, 4>(kTables.Dec, kTables.InvS, m_decKeys.data(), m_rounds, s); break;
    }
}

void Rijndael::EncryptCbcBlocks(std::uint32_t* chain, const std::uint8_t* in, std::uint8_t* out,
                                std::size_t blocks) const {
#if defined(SORVANE_RIJNDAEL_AES_INSTRUCTIONS)
    if (m_aesInstructions) {
        EncryptCbc256WithAes(m_encKeys.data(), m_rounds, chain, in, out, blocks);
        return;
    }
#endif
    const std::size_t block = BlockBytes();
    for (std::size_t b = 0; b < blocks; ++b, in += block, out += block) {
        for (int j = 0; j < m_nb; ++j) chain[j] ^= Load(in + 4 * j);
        EncryptWords(chain);
        for (int j = 0; j < m_nb; ++j) Store(chain[j], out + 4 * j);
    }
}

void Rijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t s[8];
    for (int j = 0; j < m_nb; ++j) s[j] = Load(in + 4 * j);
    EncryptWords(s);
    for (int j = 0; j < m_nb; ++j) Store(s[j], out + 4 * j);
}

void Rijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t s[8];
    for (int j = 0; j < m_nb; ++j) s[j] = Load(in + 4 * j);
    DecryptWords(s);
    for (int j = 0; j < m_nb; ++j) Store(s[j], out + 4 * j);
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

Result<RijndaelCbcEncipher> RijndaelCbcEncipher::Create(std::span<const std::uint8_t> key,
                                                        std::span<const std::uint8_t> iv,
                                                        std::size_t blockBytes, Rijndael::Engine engine) {
    auto cipher = Rijndael::Create(key, blockBytes, engine);
    if (!cipher) return cipher.Err();
    if (auto ok = CheckIv(iv, blockBytes); !ok) return ok.Err();
    RijndaelCbcEncipher out(*cipher);
    for (std::size_t j = 0; j < blockBytes / 4; ++j) out.m_chain[j] = Load(iv.data() + 4 * j);
    return out;
}

void RijndaelCbcEncipher::Update(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
    const std::size_t block = m_cipher.BlockBytes();
    if (data.empty()) return;  // and data() may be null
    const std::uint8_t* in = data.data();
    std::size_t left = data.size();
    const std::size_t whole = (m_waitingBytes + left) / block * block;
    if (whole == 0) {
        std::memcpy(m_waiting.data() + m_waitingBytes, in, left);
        m_waitingBytes += left;
        return;
    }
    std::size_t at = out.size();
    out.resize(at + whole);
    if (m_waitingBytes > 0) {
        const std::size_t take = block - m_waitingBytes;
        std::memcpy(m_waiting.data() + m_waitingBytes, in, take);
        m_cipher.EncryptCbcBlocks(m_chain.data(), m_waiting.data(), out.data() + at, 1);
        at += block;
        in += take;
        left -= take;
        m_waitingBytes = 0;
    }
    const std::size_t blocks = left / block;
    m_cipher.EncryptCbcBlocks(m_chain.data(), in, out.data() + at, blocks);
    in += blocks * block;
    left -= blocks * block;
    std::memcpy(m_waiting.data(), in, left);
    m_waitingBytes = left;
}

void RijndaelCbcEncipher::Finish(std::vector<std::uint8_t>& out) {
    if (m_waitingBytes == 0) return;
    const std::size_t block = m_cipher.BlockBytes();
    std::memset(m_waiting.data() + m_waitingBytes, 0, block - m_waitingBytes);
    const std::size_t at = out.size();
    out.resize(at + block);
    m_cipher.EncryptCbcBlocks(m_chain.data(), m_waiting.data(), out.data() + at, 1);
    m_waitingBytes = 0;
}

Result<std::vector<std::uint8_t>> RijndaelCbc::Encrypt(std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> iv,
                                                       std::span<const std::uint8_t> data,
                                                       std::size_t blockBytes) {
    auto cipher = RijndaelCbcEncipher::Create(key, iv, blockBytes);
    if (!cipher) return cipher.Err();
    std::vector<std::uint8_t> out;
    out.reserve((data.size() + blockBytes - 1) / blockBytes * blockBytes);
    cipher->Update(data, out);
    cipher->Finish(out);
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
    const std::size_t nb = blockBytes / 4;
    std::vector<std::uint8_t> out(data.size());
    std::uint32_t chain[8];
    std::uint32_t s[8];
    for (std::size_t j = 0; j < nb; ++j) chain[j] = Load(iv.data() + 4 * j);
    for (std::size_t off = 0; off < data.size(); off += blockBytes) {
        for (std::size_t j = 0; j < nb; ++j) s[j] = Load(data.data() + off + 4 * j);
        cipher->DecryptWords(s);
        for (std::size_t j = 0; j < nb; ++j) {
            Store(s[j] ^ chain[j], out.data() + off + 4 * j);
            chain[j] = Load(data.data() + off + 4 * j);
        }
    }
    return out;
}

}  // namespace platform::formats
