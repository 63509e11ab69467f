/*
 * Maps an event type code to its name through a table built at compile time, so a lookup is one
 * range test and one index.
 */
#include "decode/EventTypeName.h"

#include <array>

namespace logcheck {

namespace {

constexpr std::string_view unknownEvent = "Unknown event";

// All slots get the fallback before the named ones are set, so a gap such as 2 or 58 gives
// "Unknown event" and not an empty view. The size 87 is the highest code plus one: a code above 86
// needs a larger array here, the same size for the table below, and a wider range test in the
// lookup.
constexpr std::array<std::string_view, 87> buildNames() {
    std::array<std::string_view, 87> names{};
    for (std::string_view &name : names)
        name = unknownEvent;
    names[1] = "Application start";
    names[3] = "Timeset";
    names[14] = "GSM DataCall received";
    names[24] = "GSM init";
    names[25] = "Alarm";
    names[27] = "General info";
    names[28] = "GSM Band info";
    names[29] = "Ethernet info";
    names[30] = "General Error";
    names[31] = "Reader init";
    names[32] = "Reader error";
    names[33] = "Serial kwh meter error";
    names[34] = "GPS Error";
    names[35] = "Slave Firmware update failed";
    names[36] = "Canbus errors";
    names[57] = "Cardid not found";
    names[60] = "Charger start";
    names[61] = "Charger stop";
    names[62] = "Temperature log";
    names[63] = "Charge complete";
    names[64] = "Charge autocommit";
    names[70] = "Watchdog timeout";
    names[71] = "Security info";
    names[72] = "Reader detected uid";
    names[73] = "Charger channel state changed";
    names[74] = "Voltage minimums log";
    names[75] = "Serial kwh meter init";
    names[76] = "Serial kwh meter register init";
    names[77] = "GPS Information";
    names[78] = "Slave Firmware update info";
    names[79] = "Slave Firmware update Successful";
    names[80] = "Reservation info";
    names[81] = "Powerfail occurred";
    names[82] = "Module info";
    names[83] = "Powergrid info";
    names[84] = "PTB parameter change detected";
    names[85] = "Firmware update requested";
    names[86] = "PTB information event";
    return names;
}

// Index 0 is never named; the range test keeps every other code out of the table.
constexpr std::array<std::string_view, 87> names = buildNames();

} // namespace

std::string_view EventTypeName(std::int32_t code) {
    // The -1 of a field that is no number must stop here, before the cast below would turn it into
    // a huge index.
    if (code < 1 || code > 86)
        return unknownEvent;
    return names[static_cast<std::size_t>(code)];
}

} // namespace logcheck
