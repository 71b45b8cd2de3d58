// BodyFilePipe: a body file written beside the transfer that brings it. The transfer's thread
// copies what it reads into pieces of about PieceBytes (a socket read brings a few kilobytes,
// too little to hand over one by one) and goes back to its socket; behind it each piece passes
// up to three stages, each on a thread of its own: the hash of the plain body (the digest the
// server publishes), the cipher when the file is kept enciphered at rest, and the file write.
// The stages work on different pieces at once, so the body is received, hashed, enciphered and
// written side by side instead of one after the other. Used by CurlTransport for every body
// file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/formats/Rijndael.h"
#include "platform/storage/AtomicFile.h"

namespace platform::net {

class BodyFilePipe {
public:
    // Bytes handed to the stages and not yet through every stage; Push waits beyond it. The
    // finished pieces kept for reuse stay within it too.
    static constexpr std::size_t MaxQueued = std::size_t{16} << 20;
    // A piece is handed to the stages once it holds this much.
    static constexpr std::size_t PieceBytes = std::size_t{512} << 10;

    // `file` is open; `cipher` is null for a file kept plain.
    BodyFilePipe(std::unique_ptr<storage::AtomicWriter> file,
                 std::unique_ptr<formats::RijndaelCbcEncipher> cipher);
    // Without Finish the rest is neither hashed nor written, and the file is dropped (its
    // temporary file removed).
    ~BodyFilePipe();
    BodyFilePipe(const BodyFilePipe&) = delete;
    BodyFilePipe& operator=(const BodyFilePipe&) = delete;

    // Copies the bytes in. False once a write failed: nothing more is written, and the
    // transfer should end.
    bool Push(std::span<const std::uint8_t> bytes);

    struct Outcome {
        std::string Md5Hex;     // of every byte pushed
        std::string FileError;  // why the file could not be written; empty when it was
    };
    // Waits until every piece is hashed and written. With `whole` (the body arrived whole) a
    // file kept enciphered also gets its last block, padded. Once only.
    Outcome Finish(bool whole);

    // The file, to be settled once Finish returned.
    std::unique_ptr<storage::AtomicWriter>& File() { return m_file; }

private:
    // In the order a piece passes them; the write takes a piece once the cipher is done with
    // it (at once for a plain file), the others as soon as it is pushed.
    enum class Stage { Hash, Cipher, Write };
    static constexpr std::size_t kStages = 3;

    struct Piece {
        std::vector<std::uint8_t> Plain;
        std::vector<std::uint8_t> Enciphered;  // filled by the cipher stage
    };

    // Hands the piece being filled to the stages, waiting while MaxQueued bytes are queued.
    // False once a write failed.
    bool Publish();
    void HashLoop();
    void CipherLoop();
    void WriteLoop();
    // The stage's next piece, or null once closed and drained (or abandoned). The piece stays
    // in place until the last stage is done with it.
    Piece* Next(Stage stage);
    void Done(Stage stage);
    // Pieces the stage may take: pushed ones, or for the write the cipher's finished ones.
    std::uint64_t Ready(Stage stage) const;

    std::unique_ptr<storage::AtomicWriter> m_file;
    std::unique_ptr<formats::RijndaelCbcEncipher> m_cipher;
    std::vector<std::uint8_t> m_last;  // the padded last block
    Piece m_filling;                   // the transfer thread's, not yet handed over

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces;    // the first has number m_first; a deque keeps them in place
    std::vector<Piece> m_spare;    // finished pieces, their buffers reused
    std::size_t m_spareBytes = 0;  // what the spare pieces held
    std::uint64_t m_first = 0;
    std::uint64_t m_pushed = 0;
    std::uint64_t m_next[kStages] = {0, 0, 0};  // the number of the piece each stage takes next
    std::size_t m_queuedBytes = 0;
    bool m_closed = false;
    bool m_abandoned = false;
    std::atomic<bool> m_writeFailed = false;  // set under the lock, read by Push without it
    std::string m_fileError;
    std::string m_md5Hex;

    std::thread m_hash;      // last: they start once the rest is built
    std::thread m_encipher;  // only for a file kept enciphered
    std::thread m_write;
};

}  // namespace platform::net
