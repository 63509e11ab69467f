#pragma once

#include "JsonWriter.h"
#include "marks/SignedRecords.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// Values that a JSON reader would otherwise lose: a text whose bytes are not all UTF-8, and a whole number beyond
// 2^53, which readers that hold numbers as doubles round.

// object[key] = the text. JSON strings are Unicode, so bytes that are no UTF-8 are written as U+FFFD there; when
// there are any, object[key + "Hex"] holds every byte of the text, two lower-case hex digits each.
void putText(nlohmann::json &object, const std::string &key, std::string_view bytes);

// object[key] = the number; when it is beyond 2^53 either way, object[key + "String"] holds it in decimal too.
void putInteger(nlohmann::json &object, const std::string &key, std::int64_t value);
void putInteger(nlohmann::json &object, const std::string &key, std::uint64_t value);

// The same written straight through a writer: the member's name, its value, and the member beside it where
// needed (which sorts right after it).
void writeText(JsonWriter &writer, std::string_view key, std::string_view bytes);
void writeInteger(JsonWriter &writer, std::string_view key, std::int64_t value);
void writeInteger(JsonWriter &writer, std::string_view key, std::uint64_t value);

// A row's record as signed: "data", and of a transaction row "signature", "resultLine", "sequence" and the fields
// the grid does not show, "unshownFields", each text with its "Hex" beside it where needed.
void writeRecordJson(JsonWriter &writer, const logcheck::RowRecord &record, bool transactionRecord);
