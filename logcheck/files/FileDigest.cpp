/*
 * Computes SHA-256 digests of bytes handed over in pieces, on the caller's thread or on a
 * background one. In the background, add copies each piece into a queue and the worker hashes the
 * pieces in order; one mutex guards the queue, its byte count and the closing flag. The hash state
 * is used outside that mutex, because only the worker touches it until stop has joined the thread.
 * Calling finish ends the digest, so every add must come before it.
 */
#include "files/FileDigest.h"

#include "errors/AppError.h"

#include <mbedtls/sha256.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace logcheck {

struct FileDigester::Context {
    mbedtls_sha256_context sha256;

    // The background thread and the pieces queued for it, with their bytes.
    std::size_t maxQueuedBytes = 0;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<unsigned char>> queue;
    // Still includes the piece being hashed, which has already left the queue, so that piece
    // counts against maxQueuedBytes too.
    std::size_t queuedBytes = 0;
    bool closing = false;

    void hash(const unsigned char *bytes, std::size_t count) { mbedtls_sha256_update_ret(&sha256, bytes, count); }

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            // Closing alone does not end the loop: pieces still queued are hashed first, which
            // finish relies on.
            changed.wait(lock, [this] { return !queue.empty() || closing; });
            if (queue.empty())
                return;
            std::vector<unsigned char> piece = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            hash(piece.data(), piece.size());
            const std::size_t hashed = piece.size();
            piece = {};
            lock.lock();
            queuedBytes -= hashed;
            changed.notify_all();
        }
    }

    // Waits until every queued piece is hashed (or, dropping them, only the one being hashed) and the thread
    // has ended.
    void stop(bool dropQueued) {
        // Nothing to join without a background thread, or when finish has already stopped it
        // before the destructor runs.
        if (!worker.joinable())
            return;
        {
            const std::lock_guard lock(mutex);
            closing = true;
            if (dropQueued)
                queue.clear();
        }
        changed.notify_all();
        worker.join();
    }
};

FileDigester::FileDigester(Hashing hashing, std::size_t queueBytes) : m_context(std::make_unique<Context>()) {
    m_context->maxQueuedBytes = queueBytes;
    mbedtls_sha256_init(&m_context->sha256);
    mbedtls_sha256_starts_ret(&m_context->sha256, 0);
    if (hashing == Hashing::Background)
        m_context->worker = std::thread([context = m_context.get()] { context->work(); });
}

FileDigester::~FileDigester() {
    // The worker must have ended before the hash state it uses is freed.
    m_context->stop(true);
    mbedtls_sha256_free(&m_context->sha256);
}

void FileDigester::add(const void *bytes, std::size_t count) {
    const auto *first = static_cast<const unsigned char *>(bytes);
    m_size += count;
    if (!m_context->worker.joinable()) {
        m_context->hash(first, count);
        return;
    }
    Context &context = *m_context;
    // With maxQueuedBytes 100 and 80 bytes queued, a piece of 30 waits until the count is 70 or
    // less; a piece of 500 waits for 0.
    std::unique_lock lock(context.mutex);
    // One piece is always taken, however large.
    context.changed.wait(
        lock, [&] { return context.queuedBytes == 0 || context.queuedBytes + count <= context.maxQueuedBytes; });
    // The copy is made unlocked so that the worker is not held up. With a single adding thread the
    // room found stays, as the worker only lowers the count.
    lock.unlock();
    std::vector<unsigned char> piece(first, first + count);
    lock.lock();
    context.queue.push_back(std::move(piece));
    context.queuedBytes += count;
    lock.unlock();
    m_context->changed.notify_all();
}

FileDigest FileDigester::finish() {
    m_context->stop(false);
    std::array<unsigned char, 32> hash;
    mbedtls_sha256_finish_ret(&m_context->sha256, hash.data());
    FileDigest digest;
    digest.size = m_size;
    static constexpr char hexDigits[] = "0123456789abcdef";
    for (const unsigned char byte : hash) {
        // High half first: 0xA3 gives "a3".
        digest.sha256 += hexDigits[byte >> 4];
        digest.sha256 += hexDigits[byte & 0x0F];
    }
    return digest;
}

FileDigest digestFile(const std::string &path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        throw AppError("Unable to open file \"" + path + "\"");

    FileDigester digester;
    std::array<unsigned char, 64 * 1024> buffer;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        digester.add(buffer.data(), got);
    // A count of 0 from fread means either the end or an error; only ferror tells them apart.
    if (std::ferror(file.get()) != 0)
        throw AppError("Stream read error");
    return digester.finish();
}

} // namespace logcheck
