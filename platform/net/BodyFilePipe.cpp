/*
 * Hashes, optionally enciphers and writes a body on background threads while the caller keeps
 * pushing bytes. Push gathers them in m_filling, Publish moves a full piece into m_pieces, and
 * each stage loops over Next and Done. Pieces are numbered in order and m_next holds each stage's
 * position; the queue and these counters are guarded by m_mutex, and m_changed signals their
 * changes. m_filling has no lock, so Push and Finish must not run at the same time.
 */
#include "platform/net/BodyFilePipe.h"

#include <algorithm>

#include "platform/formats/Md5.h"

namespace platform::net {

// Each thread sleeps in Next until the first piece comes. Without a cipher m_encipher holds no
// thread, which is why the joins test joinable.
BodyFilePipe::BodyFilePipe(std::unique_ptr<storage::AtomicWriter> file,
                           std::unique_ptr<formats::RijndaelCbcEncipher> cipher)
    : m_file(std::move(file)),
      m_cipher(std::move(cipher)),
      m_hash([this] { HashLoop(); }),
      m_encipher(m_cipher ? std::thread([this] { CipherLoop(); }) : std::thread()),
      m_write([this] { WriteLoop(); }) {}

// After Finish there is nothing left to join. Otherwise m_abandoned makes Next return null even
// with pieces still queued, and the joins keep the members alive until the stages have stopped
// using them.
BodyFilePipe::~BodyFilePipe() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_abandoned = true;
    }
    m_changed.notify_all();
    for (std::thread* thread : {&m_hash, &m_encipher, &m_write})
        if (thread->joinable()) thread->join();
}

bool BodyFilePipe::Push(std::span<const std::uint8_t> bytes) {
    if (m_filling.Plain.capacity() == 0) m_filling.Plain.reserve(PieceBytes * 2);
    m_filling.Plain.insert(m_filling.Plain.end(), bytes.begin(), bytes.end());
    // Pushed bytes are not split: 500 KiB held plus 100 KiB pushed go out as one piece of 600 KiB.
    if (m_filling.Plain.size() < PieceBytes) return !m_writeFailed.load();
    return Publish();
}

bool BodyFilePipe::Publish() {
    Piece next;
    {
        std::unique_lock lock(m_mutex);
        // After a failed write the stages still drain the queue: the piece is hashed, not
        // written.
        m_changed.wait(lock, [&] { return m_queuedBytes < MaxQueued || m_writeFailed; });
        m_queuedBytes += m_filling.Plain.size();
        m_pieces.push_back(std::move(m_filling));
        ++m_pushed;
        // A finished piece's buffers, already faulted in, take the next bytes.
        if (!m_spare.empty()) {
            next = std::move(m_spare.back());
            m_spare.pop_back();
            m_spareBytes -= next.Plain.capacity();
        }
    }
    m_changed.notify_all();
    m_filling = std::move(next);
    m_filling.Plain.clear();
    return !m_writeFailed.load();
}

BodyFilePipe::Outcome BodyFilePipe::Finish(bool whole) {
    // The result can be ignored because a write error reaches the outcome through m_fileError.
    if (!m_filling.Plain.empty()) (void)Publish();
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
    for (std::thread* thread : {&m_hash, &m_encipher, &m_write})
        if (thread->joinable()) thread->join();
    // With the threads joined, their results can be read without the lock.
    Outcome outcome{m_md5Hex, m_fileError};
    if (whole && m_cipher && outcome.FileError.empty()) {
        m_cipher->Finish(m_last);
        if (!m_last.empty())
            if (auto st = m_file->Append(m_last); !st) outcome.FileError = st.Message();
    }
    return outcome;
}

// The caller holds m_mutex.
std::uint64_t BodyFilePipe::Ready(Stage stage) const {
    if (stage == Stage::Write && m_cipher) return m_next[static_cast<std::size_t>(Stage::Cipher)];
    return m_pushed;
}

BodyFilePipe::Piece* BodyFilePipe::Next(Stage stage) {
    const auto s = static_cast<std::size_t>(stage);
    std::unique_lock lock(m_mutex);
    // Closing alone must not end the write stage while the cipher lags: with 5 pieces pushed and 3
    // enciphered and written, the writer waits for the other 2.
    m_changed.wait(lock, [&] {
        return m_abandoned || m_next[s] < Ready(stage) || (m_closed && Ready(stage) == m_pushed);
    });
    if (m_abandoned || m_next[s] >= Ready(stage)) return nullptr;
    // With m_first at 5, piece 7 is element 2. The pointer stays valid after the lock is released,
    // since adding at a deque's back or removing its front leaves other elements in place.
    return &m_pieces[static_cast<std::size_t>(m_next[s] - m_first)];
}

void BodyFilePipe::Done(Stage stage) {
    {
        std::lock_guard lock(m_mutex);
        ++m_next[static_cast<std::size_t>(stage)];
        // The write comes after the cipher, so the hash and the write finish a piece last.
        const std::uint64_t finished = std::min(m_next[static_cast<std::size_t>(Stage::Hash)],
                                                m_next[static_cast<std::size_t>(Stage::Write)]);
        // With the hash at 7, the write at 5 and m_first at 4, only piece 4 leaves the queue.
        while (m_first < finished) {
            Piece& piece = m_pieces.front();
            m_queuedBytes -= piece.Plain.size();
            // Kept while the queued and the kept bytes stay within MaxQueued.
            if (m_queuedBytes + m_spareBytes + piece.Plain.capacity() <= MaxQueued) {
                m_spareBytes += piece.Plain.capacity();
                m_spare.push_back(std::move(piece));
            }
            m_pieces.pop_front();
            ++m_first;
        }
    }
    m_changed.notify_all();
}

void BodyFilePipe::HashLoop() {
    formats::Md5 md5;
    while (Piece* piece = Next(Stage::Hash)) {
        md5.Update(piece->Plain);
        Done(Stage::Hash);
    }
    m_md5Hex = md5.FinalHex();
}

void BodyFilePipe::CipherLoop() {
    while (Piece* piece = Next(Stage::Cipher)) {
        // A reused piece still holds the output of an earlier one.
        piece->Enciphered.clear();
        m_cipher->Update(piece->Plain, piece->Enciphered);
        Done(Stage::Cipher);
    }
}

void BodyFilePipe::WriteLoop() {
    bool failed = false;
    while (Piece* piece = Next(Stage::Write)) {
        if (!failed) {
            if (auto st = m_file->Append(m_cipher ? piece->Enciphered : piece->Plain); !st) {
                failed = true;
                // This lock ends with the block, before Done takes the mutex again; the notify in
                // Done then wakes a Publish waiting for room.
                std::lock_guard lock(m_mutex);
                m_fileError = st.Message();
                m_writeFailed = true;
            }
        }
        Done(Stage::Write);  // after a failure the rest is only taken off the queue
    }
}

}  // namespace platform::net
