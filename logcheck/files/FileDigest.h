#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace logcheck {

// What identifies a file in a report: its size and the SHA-256 of its bytes, read in pieces so that the
// file is never held as a whole.
struct FileDigest {
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hex digits
};

// A digest taken piece by piece, as the bytes go by: a log's digest comes from the very bytes that were
// checked, read once. In the background, the hashing runs on a thread of its own while the caller goes on with
// the bytes (splitting them into lines, say); add then copies each piece and waits only once more than
// queueBytes wait to be hashed, so that the caller may run ahead of the hashing by that much memory.
class FileDigester {
public:
    enum class Hashing { InPlace, Background };
    static constexpr std::size_t defaultQueueBytes = std::size_t{1} << 20;
    explicit FileDigester(Hashing hashing = Hashing::InPlace, std::size_t queueBytes = defaultQueueBytes);
    // A digester never finished drops what is still queued: the bytes of a refused file are not hashed.
    ~FileDigester();
    FileDigester(const FileDigester &) = delete;
    FileDigester &operator=(const FileDigester &) = delete;

    void add(const void *bytes, std::size_t count);
    // The digest of everything added; the digester is spent.
    FileDigest finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    std::uint64_t m_size = 0;
};

// Errors as readFileBytes raises them.
FileDigest digestFile(const std::string &path);

} // namespace logcheck
