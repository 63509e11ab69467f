#include "JsonStream.h"

#include "errors/AppError.h"

#include <cerrno>
#include <limits>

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
        elements->second(JsonEmit(dumpElement, writeElement));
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
