/*
 * Computes MD5 digests through one OpenSSL context that each object owns for its whole life. Bytes
 * go in through Update; Final takes the digest out and restarts the context, so one object can
 * serve several messages in turn. A failure turns m_ok off, and further updates are ignored until
 * Final logs it, returns zeros and restarts.
 */
#include "platform/formats/Md5.h"

#include <openssl/evp.h>

#include <fstream>
#include <vector>

#include "platform/log/Log.h"

namespace platform::formats {

namespace {
EVP_MD_CTX* Ctx(void* p) { return static_cast<EVP_MD_CTX*>(p); }
}  // namespace

Md5::Md5() : m_ctx(EVP_MD_CTX_new()) { Restart(); }

Md5::~Md5() { EVP_MD_CTX_free(Ctx(m_ctx)); }

void Md5::Restart() {
    // A context that could not be allocated leaves m_ok false, which keeps the null pointer away
    // from the update and final calls.
    m_ok = m_ctx && EVP_DigestInit_ex(Ctx(m_ctx), EVP_md5(), nullptr) == 1;
    if (!m_ok) log::Log::Error("MD5: the digest could not be started");
}

void Md5::Update(std::span<const std::uint8_t> bytes) {
    if (m_ok && !bytes.empty()) m_ok = EVP_DigestUpdate(Ctx(m_ctx), bytes.data(), bytes.size()) == 1;
}

void Md5::Update(std::string_view bytes) {
    Update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Md5::Digest Md5::Final() {
    Digest out{};
    unsigned int len = 0;
    if (!m_ok || EVP_DigestFinal_ex(Ctx(m_ctx), out.data(), &len) != 1 || len != out.size()) {
        log::Log::Error("MD5: the digest failed");
        out.fill(0);
    }
    Restart();
    return out;
}

std::string Md5::FinalHex() {
    Digest d = Final();
    return ToHex(d);
}

std::string Md5::Hex(std::span<const std::uint8_t> bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.FinalHex();
}

std::string Md5::Hex(std::string_view bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.FinalHex();
}

Result<std::string> Md5::FileHex(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return MakeError(ErrorCode::NotFound, "cannot open " + path.string());
    Md5 md5;
    std::vector<char> buf(1 << 16);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        std::streamsize n = in.gcount();
        // The last read usually comes up short and sets the fail bit, yet its bytes count: 70000
        // bytes arrive as 65536 and then 4464.
        if (n > 0) md5.Update(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    // Reaching the end sets eof and fail but not bad, so a normal finish passes this check.
    if (in.bad()) return MakeError(ErrorCode::Io, "read error in " + path.string());
    return md5.FinalHex();
}

std::string Md5::ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    return out;
}

}  // namespace platform::formats
