#include "JsonStream.h"

#include "errors/AppError.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include <sched.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using nlohmann::json;

constexpr auto replace = json::error_handler_t::replace;

std::string dumped(const json &value, int indent, bool ascii) {
    return value.dump(indent, ' ', ascii, replace);
}

// A value dumped at the top, moved in by depth spaces: every line but the first. A line end never stands inside a
// dumped string (it is written as \n there), so the lines are the document's own.
void writeIndented(const std::string &text, std::size_t depth, const JsonSink &sink) {
    const std::string margin(depth, ' ');
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        sink(std::string_view(text).substr(start, end + 1 - start));
        sink(margin);
    }
    sink(std::string_view(text).substr(start));
}

// A value no integer array holds, put where the array goes. Inside a dumped string every quote is escaped, so the
// member's name in quotes followed by this number stands nowhere but at the member itself.
constexpr long long placeholder = std::numeric_limits<long long>::max();

// An object whose member is the integers, dumped as nlohmann::json dumps it: the object with the placeholder for the
// member's value, and the array written in its place from the values, one line each when pretty.
void writeWithIntegers(const json &element, std::string_view member, std::span<const int> values, int indent,
                       bool ascii, std::size_t depth, const JsonSink &sink) {
    json marked = element;
    marked[std::string(member)] = placeholder;
    const std::string text = dumped(marked, indent, ascii);
    const bool pretty = indent >= 0;
    const std::string number = std::to_string(placeholder);
    const std::string pattern = dumped(json(std::string(member)), -1, ascii) + (pretty ? ": " : ":") + number;
    const std::size_t at = text.find(pattern);
    if (at == std::string::npos)
        throw logcheck::AppError("JSON member not found: " + std::string(member));
    const std::size_t valueAt = at + pattern.size() - number.size();
    writeIndented(text.substr(0, valueAt), depth, sink);
    if (values.empty()) {
        sink("[]");
    } else {
        // The member is one level into the element, its integers two.
        const std::size_t step = pretty ? static_cast<std::size_t>(indent) : 0;
        const std::string valueMargin = "\n" + std::string(depth + 2 * step, ' ');
        std::string line;
        sink("[");
        for (std::size_t i = 0; i < values.size(); ++i) {
            line.clear();
            if (i > 0)
                line += ',';
            if (pretty)
                line += valueMargin;
            line += std::to_string(values[i]);
            sink(line);
        }
        if (pretty) {
            sink("\n");
            sink(std::string(depth + step, ' '));
        }
        sink("]");
    }
    writeIndented(text.substr(valueAt + number.size()), depth, sink);
}

// The CPUs this process may run on.
unsigned usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

// Elements 0 to count - 1, each after its separator, written a block at a time: on the caller's thread alone for
// a few, else on worker threads, each block into a text of its own, handed to sink in order as each is done. At
// most a few blocks wait at a time, so the memory is that of a few blocks whatever the count. The first element of
// the array has its separator without the comma.
void writeElementBlocks(std::size_t count, const JsonEmit::ElementAt &element, int indent, bool ascii,
                        std::size_t margin, const std::string &separator, bool &firstElement, const JsonSink &sink,
                        const JsonBlocks &sizes) {
    const std::size_t perBlock = std::max<std::size_t>(1, sizes.elements);
    const std::size_t blocks = (count + perBlock - 1) / perBlock;
    const auto writeBlock = [&](std::size_t block, std::string &bytes) {
        bytes.clear();
        const std::size_t end = std::min(count, (block + 1) * perBlock);
        for (std::size_t i = block * perBlock; i < end; ++i) {
            const std::size_t before = bytes.size();
            bytes += separator;
            const std::size_t after = bytes.size();
            JsonWriter writer(bytes, indent, ascii, margin);
            element(i, writer);
            if (bytes.size() == after)
                bytes.resize(before);
        }
    };
    const auto handOn = [&](const std::string &bytes) {
        if (bytes.empty())
            return;
        sink(std::string_view(bytes).substr(firstElement ? 1 : 0));
        firstElement = false;
    };
    const unsigned threads =
        static_cast<unsigned>(std::min<std::size_t>({blocks, sizes.threads, std::max(1U, usableCpus() - 1)}));
    if (threads <= 1) {
        std::string bytes;
        for (std::size_t block = 0; block < blocks; ++block) {
            writeBlock(block, bytes);
            handOn(bytes);
        }
        return;
    }

    struct Slot {
        std::string bytes;
        bool done = false;
    };
    const std::size_t window = 2 * static_cast<std::size_t>(threads);
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t taken = 0;  // blocks taken by a worker
    std::size_t handed = 0; // blocks handed on
    bool stopping = false;
    std::exception_ptr failure;
    const auto work = [&] {
        std::string bytes;
        for (;;) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stopping || taken >= blocks || taken < handed + window; });
            if (stopping || taken >= blocks)
                return;
            const std::size_t block = taken++;
            lock.unlock();
            try {
                writeBlock(block, bytes);
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                stopping = true;
                changed.notify_all();
                return;
            }
            lock.lock();
            Slot &slot = slots[block % window];
            std::swap(slot.bytes, bytes);
            slot.done = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    const auto stopWorkers = [&] {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread &worker : workers)
            worker.join();
        workers.clear();
    };
    try {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error &) {
                // Fewer threads than asked for do the same work; none at all, and the blocks are written here.
                if (!workers.empty())
                    break;
                std::string bytes;
                for (std::size_t block = 0; block < blocks; ++block) {
                    writeBlock(block, bytes);
                    handOn(bytes);
                }
                return;
            }
        }
        std::string bytes;
        for (std::size_t block = 0; block < blocks; ++block) {
            {
                std::unique_lock lock(mutex);
                Slot &slot = slots[block % window];
                changed.wait(lock, [&] { return slot.done || failure; });
                if (failure)
                    break;
                std::swap(slot.bytes, bytes);
                slot.done = false;
                ++handed;
            }
            changed.notify_all();
            handOn(bytes);
        }
    } catch (...) {
        stopWorkers();
        throw;
    }
    stopWorkers();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void writeJsonStreamed(const json &document, const std::map<std::string, JsonElements> &streamed, int indent,
                       bool ensureAscii, const JsonSink &sink, JsonBlocks blocks) {
    const bool pretty = indent >= 0;
    const std::size_t step = pretty ? static_cast<std::size_t>(indent) : 0;
    const std::string memberMargin(step, ' ');
    const std::string elementMargin(2 * step, ' ');
    sink("{");
    bool firstMember = true;
    for (auto it = document.begin(); it != document.end(); ++it) {
        sink(firstMember ? (pretty ? "\n" : "") : (pretty ? ",\n" : ","));
        firstMember = false;
        sink(memberMargin);
        sink(dumped(json(it.key()), -1, ensureAscii));
        sink(pretty ? ": " : ":");
        const auto elements = streamed.find(it.key());
        if (elements == streamed.end()) {
            writeIndented(dumped(it.value(), indent, ensureAscii), step, sink);
            continue;
        }
        sink("[");
        bool firstElement = true;
        const auto separate = [&] {
            sink(firstElement ? (pretty ? "\n" : "") : (pretty ? ",\n" : ","));
            firstElement = false;
            sink(elementMargin);
        };
        std::string written;
        const auto writeElement = [&](const std::function<void(JsonWriter &)> &element) {
            separate();
            written.clear();
            JsonWriter writer(written, indent, ensureAscii, 2 * step);
            element(writer);
            sink(written);
        };
        const auto dumpElement = [&](const json &element, std::string_view member, std::span<const int> values) {
            separate();
            if (member.empty() || !element.is_object()) {
                writeIndented(dumped(element, indent, ensureAscii), 2 * step, sink);
                return;
            }
            writeWithIntegers(element, member, values, indent, ensureAscii, 2 * step, sink);
        };
        const std::string separator = pretty ? ",\n" + elementMargin : ",";
        const auto writeEach = [&](std::size_t count, const JsonEmit::ElementAt &element) {
            writeElementBlocks(count, element, indent, ensureAscii, 2 * step, separator, firstElement, sink, blocks);
        };
        elements->second(JsonEmit(dumpElement, writeElement, writeEach));
        if (!firstElement && pretty) {
            sink("\n");
            sink(memberMargin);
        }
        sink("]");
    }
    if (!firstMember && pretty)
        sink("\n");
    sink("}");
}

namespace {

constexpr std::size_t bufferSize = std::size_t{1} << 20;

} // namespace

OutputStream::OutputStream(const std::string &path) {
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw logcheck::AppError("Unable to create file \"" + path + "\"");
    m_ownsFd = true;
    m_buffer.reserve(bufferSize);
}

OutputStream::OutputStream() : m_fd(STDOUT_FILENO) {
    // What standard output's own buffer holds goes first.
    if (std::fflush(stdout) != 0)
        throw logcheck::AppError("Stream write error");
    m_buffer.reserve(bufferSize);
}

OutputStream::~OutputStream() {
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
}

void OutputStream::write(std::string_view bytes) {
    if (m_buffer.size() + bytes.size() > bufferSize)
        flushBuffer();
    if (bytes.size() >= bufferSize) {
        m_buffer.assign(bytes);
        flushBuffer();
        return;
    }
    m_buffer.append(bytes);
}

void OutputStream::flushBuffer() {
    std::size_t written = 0;
    while (written < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + written, m_buffer.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            throw logcheck::AppError("Stream write error");
    }
    m_buffer.clear();
}

void OutputStream::finish() {
    flushBuffer();
    if (m_ownsFd) {
        const int fd = m_fd;
        m_fd = -1;
        // A delayed write error (a full disk on a network file system) shows only here.
        if (::close(fd) != 0 && errno != EINTR)
            throw logcheck::AppError("Stream write error");
    }
}
