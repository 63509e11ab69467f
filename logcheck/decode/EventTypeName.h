#pragma once

#include <cstdint>
#include <string_view>

namespace logcheck {

// The name of an event type code of the charger's event log: one of 38 named codes between 1 and 86, and
// "Unknown event" for every other value (the unnamed codes in between, 0, negative values and anything
// above 86).
std::string_view EventTypeName(std::int32_t code);

} // namespace logcheck
