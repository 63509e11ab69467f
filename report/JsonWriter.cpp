/*
 * Appends JSON to a string the caller owns, which must outlive the writer. A stack of the open
 * objects and arrays decides where commas and line breaks go: in an array each value brings its
 * own separator, in an object the key does. Calls must therefore nest, with each key inside an
 * open object and one value after it.
 */
#include "JsonWriter.h"

#include <charconv>

namespace {

// A text that JSON holds as it is in either form: printable ASCII without a quote or a backslash.
bool plain(std::string_view bytes) {
    // DEL (0x7F) is left to nlohmann::json too, which escapes it only when the output must be
    // ASCII.
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\')
            return false;
    }
    return true;
}

} // namespace

JsonWriter::JsonWriter(std::string &out, int indent, bool ensureAscii, std::size_t margin)
    : m_out(out), m_indent(indent), m_ascii(ensureAscii), m_margin(margin) {
    m_levels.reserve(8);
}

// With a margin of 4 and an indent of 2, depth 1 starts at column 6.
void JsonWriter::newLine(std::size_t depth) {
    m_out += '\n';
    m_out.append(m_margin + depth * static_cast<std::size_t>(m_indent), ' ');
}

// Needs an open level. Clearing first here also tells close() that the level is not empty.
void JsonWriter::separate() {
    Level &level = m_levels.back();
    if (!level.first)
        m_out += ',';
    level.first = false;
    if (m_indent >= 0)
        newLine(m_levels.size());
}

void JsonWriter::beforeValue() {
    if (!m_levels.empty() && m_levels.back().array)
        separate();
}

void JsonWriter::key(std::string_view name) {
    separate();
    // The innermost level is an object here, so text() adds no second separator before the name.
    text(name);
    m_out += m_indent >= 0 ? ": " : ":";
}

void JsonWriter::beginObject() {
    // Must run before the push: the separator belongs to the enclosing level, not to the one being
    // opened.
    beforeValue();
    m_out += '{';
    m_levels.push_back({false, true});
}

void JsonWriter::beginArray() {
    beforeValue();
    m_out += '[';
    m_levels.push_back({true, true});
}

void JsonWriter::close(char bracket) {
    // An empty level closes on the same line, as {} or []. Otherwise the level is popped first, so
    // the bracket lines up with the line that opened it.
    const bool empty = m_levels.back().first;
    m_levels.pop_back();
    if (!empty && m_indent >= 0)
        newLine(m_levels.size());
    m_out += bracket;
}

void JsonWriter::endObject() {
    close('}');
}

void JsonWriter::endArray() {
    close(']');
}

void JsonWriter::text(std::string_view bytes) {
    beforeValue();
    if (plain(bytes)) {
        m_out += '"';
        m_out += bytes;
        m_out += '"';
        return;
    }
    // Escapes, characters beyond ASCII and bytes that are no UTF-8: nlohmann::json's own rules, byte for byte.
    m_out += nlohmann::json(std::string(bytes)).dump(-1, ' ', m_ascii, nlohmann::json::error_handler_t::replace);
}

void JsonWriter::integer(std::int64_t value) {
    beforeValue();
    // Room for the longest value, -9223372036854775808 with its 20 characters, so to_chars cannot
    // run out of space.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_out.append(digits, end);
}

void JsonWriter::unsignedInteger(std::uint64_t value) {
    beforeValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_out.append(digits, end);
}

void JsonWriter::boolean(bool value) {
    beforeValue();
    m_out += value ? "true" : "false";
}

void JsonWriter::null() {
    beforeValue();
    m_out += "null";
}

void JsonWriter::value(const nlohmann::json &value) {
    beforeValue();
    const std::string dumped = value.dump(m_indent, ' ', m_ascii, nlohmann::json::error_handler_t::replace);
    if (m_indent < 0 || dumped.find('\n') == std::string::npos) {
        m_out += dumped;
        return;
    }
    // A nested value: its lines moved in to where it stands. A line end never stands inside a dumped string.
    const std::string margin(m_margin + m_levels.size() * static_cast<std::size_t>(m_indent), ' ');
    // The first line follows what is already written, so the margin goes only after each line end.
    for (const char c : dumped) {
        m_out += c;
        if (c == '\n')
            m_out += margin;
    }
}
