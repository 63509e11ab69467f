/*
 * Writes texts and whole numbers as JSON members, with a second member beside the first where the
 * plain form would lose something. The put functions set members of an object in memory, while the
 * write functions append the same pairs through a JsonWriter. Both share the UTF-8 test, the hex
 * form and the limit for doubles, so their outputs agree. The record writer builds on the write
 * functions.
 */
#include "JsonText.h"

#include "marks/VisibleText.h"

namespace {

// A double holds each whole number up to this limit; the next, 9007199254740993, would be read
// back as 9007199254740992.
constexpr std::uint64_t exactInDouble = std::uint64_t{1} << 53;

bool isUtf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        // ASCII, nearly all of a log, is a character a byte.
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const logcheck::Utf8Step step = logcheck::utf8StepAt(bytes, pos);
        if (!step.valid)
            return false;
        pos += step.length;
    }
    return true;
}

std::string hexOf(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and index before digits;
        // unsigned, it gives "e9".
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

} // namespace

void putText(nlohmann::json &object, const std::string &key, std::string_view bytes) {
    // The bytes go in unchanged, so the document must be dumped with the replace handler: the
    // default one throws on bytes that are no UTF-8.
    object[key] = std::string(bytes);
    if (!isUtf8(bytes))
        object[key + "Hex"] = hexOf(bytes);
}

void putInteger(nlohmann::json &object, const std::string &key, std::int64_t value) {
    object[key] = value;
    // Negated as unsigned because the lowest 64-bit value has no positive counterpart; it comes
    // out as 2^63.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude > exactInDouble)
        object[key + "String"] = std::to_string(value);
}

void putInteger(nlohmann::json &object, const std::string &key, std::uint64_t value) {
    object[key] = value;
    if (value > exactInDouble)
        object[key + "String"] = std::to_string(value);
}

void writeText(JsonWriter &writer, std::string_view key, std::string_view bytes) {
    writer.key(key);
    writer.text(bytes);
    if (isUtf8(bytes))
        return;
    // Must come straight after its own member, since the writer keeps the order of the calls and
    // does not sort.
    writer.key(std::string(key) + "Hex");
    writer.text(hexOf(bytes));
}

void writeInteger(JsonWriter &writer, std::string_view key, std::int64_t value) {
    writer.key(key);
    writer.integer(value);
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude > exactInDouble) {
        writer.key(std::string(key) + "String");
        writer.text(std::to_string(value));
    }
}

void writeInteger(JsonWriter &writer, std::string_view key, std::uint64_t value) {
    writer.key(key);
    writer.unsignedInteger(value);
    if (value > exactInDouble) {
        writer.key(std::string(key) + "String");
        writer.text(std::to_string(value));
    }
}

void writeRecordJson(JsonWriter &writer, const logcheck::RowRecord &record, bool transactionRecord) {
    // Members in the order of their names, as nlohmann::json sorts them.
    writer.beginObject();
    writeText(writer, "data", record.data);
    if (transactionRecord) {
        writeText(writer, "resultLine", record.resultLine);
        writer.key("sequence");
        writer.unsignedInteger(record.sequence);
        writeText(writer, "signature", record.signature);
        writer.key("unshownFields");
        writer.beginArray();
        // A record with no more fields than the grid shows leaves the array empty. Field numbers
        // are written counting from 1.
        for (std::size_t field = logcheck::shownRecordFields; field < record.fields.size(); ++field) {
            writer.beginObject();
            writer.key("field");
            writer.unsignedInteger(field + 1);
            writeText(writer, "text", record.fields[field]);
            writer.endObject();
        }
        writer.endArray();
    }
    writer.endObject();
}
