// The body file pipe stores exactly what the body gives, plain or enciphered as one CBC stream,
// and hashes the plain body, however the body is cut into pushes; a failed write ends the
// pushes with its reason, and a pipe dropped before its end leaves no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/formats/Md5.h"
#include "platform/formats/Rijndael.h"
#include "platform/net/BodyFilePipe.h"
#include "platform/testing/TempDirs.h"

namespace {

namespace fs = std::filesystem;
using platform::formats::Md5;
using platform::formats::RijndaelCbc;
using platform::formats::RijndaelCbcEncipher;
using platform::net::BodyFilePipe;
using platform::storage::AtomicOptions;
using platform::storage::AtomicWriter;

const std::string kKey = "0123456789abcdef0123456789abcdef";
const std::string kIv = "fedcba9876543210fedcba9876543210";

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::uint8_t> Body(std::size_t size) {
    std::vector<std::uint8_t> body(size);
    std::uint32_t x = 12345;
    for (auto& b : body) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return body;
}

std::vector<std::uint8_t> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The real file calls, except that every write fails once this many bytes were written.
class FailingWrite final : public platform::storage::IFileOps {
public:
    explicit FailingWrite(std::size_t allowed) : m_allowed(allowed) {}

    platform::Result<int> Create(const fs::path& path, unsigned mode) override {
        return Real().Create(path, mode);
    }
    platform::Status Write(int fd, std::span<const std::uint8_t> bytes) override {
        if (m_written + bytes.size() > m_allowed)
            return platform::MakeError(platform::ErrorCode::Io, "injected write failure");
        m_written += bytes.size();
        return Real().Write(fd, bytes);
    }
    platform::Status Sync(int fd) override { return Real().Sync(fd); }
    platform::Status Close(int fd) override { return Real().Close(fd); }
    platform::Status Rename(const fs::path& from, const fs::path& to) override {
        return Real().Rename(from, to);
    }
    platform::Status SyncDirectory(const fs::path& dir) override { return Real().SyncDirectory(dir); }
    platform::Status Remove(const fs::path& path) override { return Real().Remove(path); }

private:
    static platform::storage::PosixFileOps& Real() { return platform::storage::PosixFileOps::Instance(); }
    std::size_t m_allowed;
    std::size_t m_written = 0;
};

class BodyFilePipeTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(Target().parent_path()); }
    fs::path Target() const { return m_dirs.Root() / "downloads" / "pack.bin"; }
    // Nothing but the target, if that, is left in its folder: no temporary file stayed behind.
    bool NoTemporaryFile() const {
        for (const auto& entry : fs::directory_iterator(Target().parent_path()))
            if (entry.path() != Target()) return false;
        return true;
    }
    std::unique_ptr<BodyFilePipe> Open(bool enciphered, platform::storage::IFileOps* ops = nullptr) const {
        AtomicOptions options;
        options.Ops = ops;
        auto file = std::make_unique<AtomicWriter>(Target(), options);
        EXPECT_TRUE(file->Open().Ok());
        std::unique_ptr<RijndaelCbcEncipher> cipher;
        if (enciphered) {
            auto created = RijndaelCbcEncipher::Create(Bytes(kKey), Bytes(kIv), 32);
            EXPECT_TRUE(created.Ok());
            cipher = std::make_unique<RijndaelCbcEncipher>(std::move(*created));
        }
        return std::make_unique<BodyFilePipe>(std::move(file), std::move(cipher));
    }

private:
    platform::testing::TempDirs m_dirs;
};

TEST_F(BodyFilePipeTest, TheFileHoldsTheBodyAndTheDigestIsThePlainBodysHoweverItIsCut) {
    constexpr std::size_t kPiece = BodyFilePipe::PieceBytes;
    constexpr std::size_t kPastTheQueue = BodyFilePipe::MaxQueued + 3 * kPiece + 11;
    struct Case {
        const char* Name;
        std::size_t Size;
        std::size_t Push;  // bytes per push, the last one shorter
        bool Enciphered;
        bool Whole;  // false: the body was cut short, so no padded last block
    };
    const Case cases[] = {
        {"nothing", 0, 1, false, true},
        {"nothing, enciphered", 0, 1, true, true},
        {"less than a block in tiny pushes", 29, 3, true, true},
        {"less than a piece in odd pushes", 1000, 7, false, true},
        {"across pieces in odd pushes", 3 * kPiece + 5, 16381, true, true},
        {"one push of two pieces and more", 2 * kPiece + 3, 2 * kPiece + 3, true, true},
        {"exactly one piece", kPiece, kPiece, false, true},
        {"more than the queue holds", kPastTheQueue, 65536, false, true},
        {"more than the queue holds, enciphered", kPastTheQueue, 65536, true, true},
        {"cut short, enciphered", kPiece + 45, 4096, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::uint8_t> body = Body(c.Size);
        auto pipe = Open(c.Enciphered);
        for (std::size_t at = 0; at < body.size(); at += c.Push)
            ASSERT_TRUE(pipe->Push(std::span(body).subspan(at, std::min(c.Push, body.size() - at))));
        const BodyFilePipe::Outcome outcome = pipe->Finish(c.Whole);
        EXPECT_EQ(outcome.FileError, "");
        EXPECT_EQ(outcome.Md5Hex, Md5::Hex(std::span<const std::uint8_t>(body)));
        ASSERT_TRUE(pipe->File()->Commit().Ok());
        std::vector<std::uint8_t> expected = body;
        if (c.Enciphered) {
            // One CBC stream over the body; a body cut short keeps its whole blocks only.
            const std::size_t kept = c.Whole ? body.size() : body.size() / 32 * 32;
            auto enciphered = RijndaelCbc::Encrypt(Bytes(kKey), Bytes(kIv), std::span(body).first(kept), 32);
            ASSERT_TRUE(enciphered.Ok());
            expected = *enciphered;
        }
        EXPECT_TRUE(Read(Target()) == expected) << "the file differs from the expected bytes";
        pipe.reset();
        EXPECT_TRUE(NoTemporaryFile());
    }
}

TEST_F(BodyFilePipeTest, AFailedWriteEndsThePushesAndNamesItsReason) {
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "plain");
        FailingWrite ops(BodyFilePipe::PieceBytes);  // the first piece fits, not the second
        auto pipe = Open(enciphered, &ops);
        const std::vector<std::uint8_t> chunk = Body(65536);
        // Pushes pile up to the queue's bound at most before the failure is seen.
        const std::size_t limit = 4 * BodyFilePipe::MaxQueued / chunk.size();
        std::size_t pushes = 0;
        while (pushes < limit && pipe->Push(chunk)) ++pushes;
        EXPECT_LT(pushes, limit) << "the pushes went on after the write failed";
        const BodyFilePipe::Outcome outcome = pipe->Finish(true);
        EXPECT_NE(outcome.FileError.find("injected write failure"), std::string::npos) << outcome.FileError;
        pipe.reset();
        EXPECT_FALSE(fs::exists(Target()));
        EXPECT_TRUE(NoTemporaryFile());
    }
}

TEST_F(BodyFilePipeTest, APipeDroppedBeforeItsEndLeavesNoFile) {
    const std::vector<std::uint8_t> chunk = Body(65536);
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "plain");
        auto pipe = Open(enciphered);
        // Enough for the stages to be busy, and the queue full, when it is dropped.
        for (std::size_t i = 0; i < BodyFilePipe::MaxQueued / chunk.size() + 8; ++i)
            ASSERT_TRUE(pipe->Push(chunk));
        pipe.reset();
        EXPECT_FALSE(fs::exists(Target()));
        EXPECT_TRUE(NoTemporaryFile());
    }
}

}  // namespace
