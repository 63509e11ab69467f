#pragma once

#include "JsonWriter.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A JSON document written as it is made: the bytes of nlohmann::json's dump (with the given indent, -1 for one
// line; with ensureAscii every character beyond ASCII as its \u escape; bytes that are no UTF-8 become U+FFFD), except
// that the arrays of some top-level members are never held whole: their elements come one at a time from a generator
// and are written as they come. A report of two million rows so needs the memory of one row, not of a document many
// times the log's size.

// Receives the document's bytes in order.
using JsonSink = std::function<void(std::string_view bytes)>;
// Takes the streamed array's elements one at a time. An element may have a member that is a long array of integers
// (the rows of a finding about every row of a large log, say): given apart, it is written from the values as they
// are, never made a JSON value nor dumped whole; the element's own member of that name is ignored.
// An element may also be written straight through a JsonWriter, never made a JSON value.
// Many elements may come as a count and the writing of each by its index, for elements that can be written in
// any order: they are then written a block at a time on several threads, and handed on in order.
class JsonEmit {
public:
    using Write =
        std::function<void(const nlohmann::json &element, std::string_view member, std::span<const int> values)>;
    using Writer = std::function<void(const std::function<void(JsonWriter &writer)> &element)>;
    // Element i written through the writer; one that writes nothing is no element.
    using ElementAt = std::function<void(std::size_t i, JsonWriter &writer)>;
    using EachWriter = std::function<void(std::size_t count, const ElementAt &element)>;
    JsonEmit(Write write, Writer writer, EachWriter each)
        : m_write(std::move(write)), m_writer(std::move(writer)), m_each(std::move(each)) {}
    void operator()(const nlohmann::json &element) const { m_write(element, {}, {}); }
    void operator()(const nlohmann::json &element, std::string_view member, std::span<const int> values) const {
        m_write(element, member, values);
    }
    void write(const std::function<void(JsonWriter &writer)> &element) const { m_writer(element); }
    // Elements 0 to count - 1, in that order; element must be safe to call from several threads at once.
    void writeEach(std::size_t count, const ElementAt &element) const { m_each(count, element); }

private:
    Write m_write;
    Writer m_writer;
    EachWriter m_each;
};

// Calls emit once for each element of the streamed array, in order.
using JsonElements = std::function<void(const JsonEmit &emit)>;

// How writeEach shares its elements out: so many to a block, on at most so many threads beside the caller's.
struct JsonBlocks {
    std::size_t elements = 512;
    unsigned threads = 4;
};

// document must be an object that holds each streamed key (its value is ignored: the elements stand in its place).
void writeJsonStreamed(const nlohmann::json &document, const std::map<std::string, JsonElements> &streamed, int indent,
                       bool ensureAscii, const JsonSink &sink, JsonBlocks blocks = {});

// Bytes written to a file (created, or emptied, with read and write permission for everyone less the
// file-creation mask) or to standard output, through a buffer of its own. A file that cannot be created: "Unable
// to create file" with the quoted name; a write that fails: "Stream write error" (finish() reports one that shows
// only when the file is closed).
class OutputStream {
public:
    explicit OutputStream(const std::string &path); // a file
    OutputStream();                                 // standard output
    ~OutputStream();
    OutputStream(const OutputStream &) = delete;
    OutputStream &operator=(const OutputStream &) = delete;

    void write(std::string_view bytes);
    // Everything written out, and the file closed.
    void finish();

private:
    void flushBuffer();

    int m_fd = -1;
    bool m_ownsFd = false;
    std::string m_buffer;
};
