// The direct JSON writer gives the bytes of nlohmann::json's own dump of the same value, on one line and indented,
// with and without every character beyond ASCII escaped, at the top and moved in as a nested value, for texts that
// JSON must escape or cannot hold, integers beyond what a double holds, nulls, empty and nested containers.
#include "JsonWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using nlohmann::json;

// Every value through the writer's own calls; only floating-point numbers go through its dump of a whole value.
void writeThrough(JsonWriter &writer, const json &value) {
    switch (value.type()) {
    case json::value_t::object:
        writer.beginObject();
        for (auto it = value.begin(); it != value.end(); ++it) {
            writer.key(it.key());
            writeThrough(writer, it.value());
        }
        writer.endObject();
        break;
    case json::value_t::array:
        writer.beginArray();
        for (const json &element : value)
            writeThrough(writer, element);
        writer.endArray();
        break;
    case json::value_t::string:
        writer.text(value.get_ref<const std::string &>());
        break;
    case json::value_t::number_integer:
        writer.integer(value.get<std::int64_t>());
        break;
    case json::value_t::number_unsigned:
        writer.unsignedInteger(value.get<std::uint64_t>());
        break;
    case json::value_t::boolean:
        writer.boolean(value.get<bool>());
        break;
    case json::value_t::null:
        writer.null();
        break;
    default:
        writer.value(value);
        break;
    }
}

struct ValueCase {
    const char *name;
    json value;
};

void PrintTo(const ValueCase &c, std::ostream *out) {
    *out << c.name;
}

json row() {
    return {{"fields",
             {{"channel", "1"},
              {"energyWh", nullptr},
              {"readingWh", 9007199254740993LL},
              {"readingWhString", "9007199254740993"},
              {"type", nullptr},
              {"validity", 0}}},
            {"passed", false},
            {"reason", "Signature \"invalid\"\n\ttab"},
            {"record", {{"data", "1/2026/\xff\xfe"}, {"dataHex", "312f"}, {"unshownFields", json::array()}}},
            {"row", 7}};
}

const ValueCase cases[] = {
    {"Row", row()},
    {"Rows", {row(), row(), json::object(), json::array()}},
    {"EmptyObject", json::object()},
    {"EmptyArray", json::array()},
    {"Null", nullptr},
    {"PlainText", "KV42-0017"},
    // Quotes, backslashes, the short escapes, other control characters and DEL, which JSON leaves as it is.
    {"Escapes", "\" \\ / \b \f \n \r \t \x01 \x1f \x7f end"},
    // Bytes that are no UTF-8: cut off, overlong, alone, a surrogate, beyond U+10FFFF, and at the very end.
    {"NotUtf8", {"\xff", "a\xc3", "\xc3(", "\xc0\xaf", "\x80x", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ok\xe2\x82"}},
    {"BeyondAscii", {"\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x94\x8f", "Schl\xc3\xbcssel"}},
    {"KeysThatNeedEscapes", {{"a\"b", 1}, {"line\nend", 2}, {"\xc3\xbc", 3}, {"\xff", 4}}},
    {"Integers",
     {0, -1, 1, 9007199254740992LL, -9007199254740993LL, std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::uint64_t>::max()}},
    {"Doubles", {0.0, 1.0, -1.5, 0.1, 1e21, 1.9, 123456.789, 1e-7, 4.2e300}},
    {"Booleans", {true, false}},
    {"Nested", {{"a", {{"b", {1, {{"c", nullptr}}, json::array(), json::object()}}}}, {"z", {{{"y", {2}}}}}}},
};

class JsonWriterTest : public ::testing::TestWithParam<ValueCase> {};

// A dumped value moved in by margin spaces: every line but the first.
std::string movedIn(const std::string &dumped, std::size_t margin) {
    std::string moved;
    for (const char c : dumped) {
        moved += c;
        if (c == '\n')
            moved.append(margin, ' ');
    }
    return moved;
}

TEST_P(JsonWriterTest, WritesTheBytesOfTheDump) {
    const json &value = GetParam().value;
    for (const int indent : {-1, 0, 2, 4})
        for (const bool ascii : {false, true})
            for (const std::size_t margin : {std::size_t{0}, std::size_t{4}}) {
                SCOPED_TRACE(::testing::Message()
                             << "indent " << indent << ", ascii " << ascii << ", margin " << margin);
                std::string written = "before ";
                JsonWriter writer(written, indent, ascii, margin);
                writeThrough(writer, value);
                const std::string dumped = value.dump(indent, ' ', ascii, json::error_handler_t::replace);
                EXPECT_EQ(written, "before " + movedIn(dumped, margin));
                // A whole value given to the writer at once comes out the same.
                std::string whole;
                JsonWriter(whole, indent, ascii, margin).value(value);
                EXPECT_EQ(whole, movedIn(dumped, margin));
            }
}

INSTANTIATE_TEST_SUITE_P(Values, JsonWriterTest, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
