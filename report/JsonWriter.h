#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes a JSON value into a text as nlohmann::json's dump writes the same value (with the given indent, -1 for one
// line; ensureAscii and the replacement of bytes that are no UTF-8 as there), without making it a JSON value first:
// a report's rows, hundreds of thousands of them, cost a few appends each instead of a tree of sorted maps.
// The value starts margin spaces in: every line but the first is moved in by that much, as a value nested there.
// The caller gives an object's members in the order nlohmann::json keeps them: sorted by their names' bytes.
class JsonWriter {
public:
    JsonWriter(std::string &out, int indent, bool ensureAscii, std::size_t margin = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's name; its value follows.
    void key(std::string_view name);

    void text(std::string_view bytes);
    void integer(std::int64_t value);
    void unsignedInteger(std::uint64_t value);
    void boolean(bool value);
    void null();
    // Any value, dumped by nlohmann::json (a floating-point number, say, in its shortest form).
    void value(const nlohmann::json &value);

private:
    struct Level {
        bool array;
        bool first;
    };
    // The comma before an element or member of the innermost level but its first, and its line when indented.
    void separate();
    void beforeValue();
    void newLine(std::size_t depth);
    void close(char bracket);

    std::string &m_out;
    int m_indent;
    bool m_ascii;
    std::size_t m_margin;
    std::vector<Level> m_levels;
};
