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
    // Elements of the streamed arrays that hold an integer array by this name give it apart.
    const char *integerMember = nullptr;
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
    // Findings whose rows come apart from them: none, one, many; a text that spells the member and the writer's
    // stand-in for its value; a member sorted first and last among the others.
    {"IntegerMembers",
     {{"findings",
       {{{"code", "a"}, {"rows", json::array()}, {"text", "x"}},
        {{"code", "b"}, {"rows", {-5}}, {"text", nested()}},
        {{"code", "\"rows\": 9223372036854775807, \"rows\":9223372036854775807"},
         {"rows", [] {
              std::vector<int> many;
              for (int row = 1; row <= 1000; ++row)
                  many.push_back(row * 7);
              return many;
          }()},
         {"text", "c"}},
        {{"a", 1}, {"rows", {1, 2}}},
        {{"rows", {3}}, {"z", {{"rows", 4}}}}}},
      {"rows", {nested()}}},
     {"findings", "rows"},
     "rows"},
};

class JsonStream : public testing::TestWithParam<DocumentCase> {};

TEST_P(JsonStream, SameBytesAsTheWholeDocument) {
    const DocumentCase &c = GetParam();
    json head = c.head;
    std::map<std::string, JsonElements> generators;
    for (const std::string &key : c.streamedKeys) {
        generators[key] = [elements = c.head[key], member = c.integerMember](const JsonEmit &emit) {
            for (const json &element : elements) {
                if (member == nullptr || !element.is_object() || !element.contains(member)) {
                    emit(element);
                    continue;
                }
                json without = element;
                without.erase(member);
                const std::vector<int> values = element[member].get<std::vector<int>>();
                emit(without, member, values);
            }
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
