#include "JsonStream.h"

#include "errors/AppError.h"

#include <cerrno>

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

} // namespace

void writeJsonStreamed(const json &document, const std::map<std::string, JsonElements> &streamed, int indent,
                       bool ensureAscii, const JsonSink &sink) {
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
        elements->second([&](const json &element) {
            sink(firstElement ? (pretty ? "\n" : "") : (pretty ? ",\n" : ","));
            firstElement = false;
            sink(elementMargin);
            writeIndented(dumped(element, indent, ensureAscii), 2 * step, sink);
        });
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
