// The streamed JSON writer gives the bytes of nlohmann::json's own dump of the whole document, on one line and
// indented, for documents whose streamed array is empty, has one element or many, and whose texts hold what JSON
// must escape or cannot hold (line ends, quotes, control characters, bytes that are no UTF-8).
#include "JsonStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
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
         {"rows",
          [] {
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

// Elements given by their index are written in blocks on several threads and handed on in order: the bytes are
// those of the dump of the array of the elements that write something, whether the first, the last or all of
// them write nothing, whatever the blocks and threads, beside elements given one at a time in the same array.
struct IndexedCase {
    const char *name;
    std::size_t count;
    std::vector<std::size_t> empty; // elements that write nothing
    JsonBlocks blocks;
};

void PrintTo(const IndexedCase &c, std::ostream *out) {
    *out << c.name;
}

const IndexedCase indexedCases[] = {
    {"NoElements", 0, {}, {1, 3}},
    {"OneBlockOnTheCallersThread", 7, {}, {100, 4}},
    {"BlocksOfOneOnThreeThreads", 40, {}, {1, 3}},
    {"FirstElementsWriteNothing", 40, {0, 1, 2}, {2, 2}},
    {"WholeBlocksWriteNothing", 40, {4, 5, 6, 7, 38, 39}, {4, 3}},
    {"NoElementWritesAnything", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {3, 4}},
    {"MoreBlocksThanWaitAtATime", 500, {17, 250}, {3, 2}},
};

class JsonStreamIndexed : public testing::TestWithParam<IndexedCase> {};

TEST_P(JsonStreamIndexed, SameBytesAsTheElementsOneByOne) {
    const IndexedCase &c = GetParam();
    const auto elementAt = [](std::size_t i) {
        return i % 3 == 0 ? nested() : json{{"row", i}, {"text", "r\xc3\xa4w \"" + std::to_string(i) + "\""}};
    };
    json whole = {{"before", 1}, {"rows", json::array()}, {"z", nested()}};
    whole["rows"].push_back({{"first", "one at a time"}});
    for (std::size_t i = 0; i < c.count; ++i)
        if (std::find(c.empty.begin(), c.empty.end(), i) == c.empty.end())
            whole["rows"].push_back(elementAt(i));
    whole["rows"].push_back({{"last", "one at a time"}});
    json head = whole;
    head["rows"] = json::array();
    for (const bool leading : {false, true}) {
        json expected = whole;
        if (!leading) {
            expected["rows"].erase(0);
            expected["rows"].erase(expected["rows"].size() - 1);
        }
        const std::map<std::string, JsonElements> generators = {
            {"rows", [&](const JsonEmit &emit) {
                 if (leading)
                     emit(json{{"first", "one at a time"}});
                 emit.writeEach(c.count, [&](std::size_t i, JsonWriter &writer) {
                     if (std::find(c.empty.begin(), c.empty.end(), i) == c.empty.end())
                         writer.value(elementAt(i));
                 });
                 if (leading)
                     emit(json{{"last", "one at a time"}});
             }}};
        for (const bool ascii : {false, true}) {
            for (const int indent : {-1, 2}) {
                SCOPED_TRACE(testing::Message() << "indent " << indent << (ascii ? ", ASCII" : "")
                                                << (leading ? ", beside elements one at a time" : ""));
                std::string streamed;
                writeJsonStreamed(
                    head, generators, indent, ascii, [&](std::string_view bytes) { streamed += bytes; }, c.blocks);
                EXPECT_EQ(streamed, expected.dump(indent, ' ', ascii, json::error_handler_t::replace));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, JsonStreamIndexed, testing::ValuesIn(indexedCases),
                         [](const testing::TestParamInfo<IndexedCase> &info) { return info.param.name; });

// A writer that fails mid-way ends the array there: its error comes out, and the threads are gone.
TEST(JsonStreamIndexedFailure, ElementThatThrowsEndsTheDocument) {
    const std::map<std::string, JsonElements> generators = {{"rows", [](const JsonEmit &emit) {
                                                                 emit.writeEach(100, [](std::size_t i, JsonWriter &w) {
                                                                     if (i == 57)
                                                                         throw std::runtime_error("element 57");
                                                                     w.integer(static_cast<std::int64_t>(i));
                                                                 });
                                                             }}};
    std::string streamed;
    try {
        writeJsonStreamed(json{{"rows", json::array()}}, generators, 2, false,
                          [&](std::string_view bytes) { streamed += bytes; }, {5, 3});
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "element 57");
    }
    EXPECT_EQ(streamed.find("57"), std::string::npos);
}

} // namespace
