// The streamed JSON writer gives the bytes of nlohmann::json's own dump of the whole document, on one line and
// indented, for documents whose streamed array is empty, has one element or many, and whose texts hold what JSON
// must escape or cannot hold (line ends, quotes, control characters, bytes that are no UTF-8).
#include "JsonStream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct DocumentCase {
    const char *name;
    json head; // the streamed members hold their elements
    std::vector<std::string> streamedKeys;
};

void PrintTo(const DocumentCase &c, std::ostream *out) {
    *out << c.name;
}

json nested() {
    return {{"text", "line\nend \"quoted\" \t tab \x01 and \xff\xfe bytes, \xc3\xa4 and \xf0\x9f\x94\x8f"},
            {"Schl\xc3\xbcssel", "key beyond ASCII"},
            {"numbers", {1, -2, 3.5, 9007199254740993ULL}},
            {"empty", json::object()},
            {"none", json::array()},
            {"deep", {{"a", {{"b", {1, {{"c", nullptr}}}}}}}},
            {"flag", true}};
}

const DocumentCase cases[] = {
    {"NoRows", {{"format", "x"}, {"rows", json::array()}, {"version", 2}}, {"rows"}},
    {"OneRow", {{"rows", {nested()}}, {"after", nested()}}, {"rows"}},
    {"ManyRows",
     {{"before", nested()}, {"rows", {nested(), {{"row", 2}}, json::object(), json::array(), 7}}, {"z", 1}},
     {"rows"}},
    {"RowsOnly", {{"rows", {{{"row", 1}}, {{"row", 2}}}}}, {"rows"}},
    // A key named like a streamed one, deeper down, is left alone.
    {"SameKeyNested",
     {{"findings", {{{"rows", json::array()}}, {{"rows", {1, 2}}}}}, {"rows", {{{"rows", {3}}}}}},
     {"rows"}},
    {"TwoStreamed",
     {{"findings", {nested()}}, {"rows", {nested(), nested()}}, {"transactions", {{{"id", "T1"}}, {{"id", "T2"}}}}},
     {"rows", "transactions"}},
    {"TwoStreamedOneEmpty", {{"rows", json::array()}, {"transactions", {nested()}}}, {"rows", "transactions"}},
};

class JsonStream : public testing::TestWithParam<DocumentCase> {};

TEST_P(JsonStream, SameBytesAsTheWholeDocument) {
    const DocumentCase &c = GetParam();
    json head = c.head;
    std::map<std::string, JsonElements> generators;
    for (const std::string &key : c.streamedKeys) {
        generators[key] = [elements = c.head[key]](const auto &emit) {
            for (const json &element : elements)
                emit(element);
        };
        head[key] = json::array();
    }
    for (const bool ascii : {false, true}) {
        for (const int indent : {-1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << "indent " << indent << (ascii ? ", ASCII" : ""));
            std::string streamed;
            writeJsonStreamed(head, generators, indent, ascii, [&](std::string_view bytes) { streamed += bytes; });
            EXPECT_EQ(streamed, c.head.dump(indent, ' ', ascii, json::error_handler_t::replace));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, JsonStream, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<DocumentCase> &info) { return info.param.name; });

} // namespace
