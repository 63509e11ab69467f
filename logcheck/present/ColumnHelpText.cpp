/*
 * Supplies the help text of a grid column, looked up by its English title, and the legend of the
 * verdict codes. columnTipText searches a constant table and translates what it finds at the time
 * of the call; for the "Valid" column it appends validityLegendLines, so the tip and the legend
 * cannot drift apart in wording.
 */
#include "present/ColumnHelpText.h"

#include "language/Language.h"

#include <array>
#include <utility>

namespace logcheck {

namespace {

// Each title of the grid's title row (GridLayout.h) with what its column holds.
constexpr std::array<std::pair<std::string_view, const char *>, 13> columnTips = {{
    {"No.", N_("Row number; for an event log the event's own number, which must count 1, 2, 3 \u2026")},
    {"Type", N_("What the record is: the start of a transaction, a status update or its commit (end)")},
    {"Date", N_("Date and time the charger gave the record (UTC)")},
    {"Unit id", N_("The charger that made the record: match it with the unit id on the charger or the bill")},
    {"Channel", N_("The charging point of the charger")},
    {"Identification", N_("The card or contract the transaction was started with")},
    {"Transaction ID", N_("The charging session the record belongs to")},
    {"Metervalue", N_("Energy since this transaction's start, in kWh: not the meter reading itself (0.00 kWh on every "
                      "start row)")},
    {"Sequence", N_("The record's number, counted by the charger: a gap means a record is missing")},
    {"Error code", N_("The charger's error code for the record; 0 is none")},
    {"Valid", N_("Yes / No(n): see the legend")},
    {"Event type", N_("What happened, by the charger's event code")},
    {"Event Info", N_("The charger's text for the event")},
}};

} // namespace

// The lines come in a fixed order, "Yes" first and then the codes 1 to 6, and are translated anew
// on each call. As the last line says, one bad record can show up twice: if record 3 of 1 to 5
// fails its signature, it gets No(5) and its number also counts as missing.
std::vector<std::string> validityLegendLines() {
    return {
        tr("Yes: the record's signature verifies with the log's key and its fields read"),
        tr("No(1): the record's type is none of start, status update or commit"),
        tr("No(2): the meter reading does not end in its unit Wh"),
        tr("No(3): the meter reading is not a number of watt-hours"),
        tr("No(4): the key could not be read, so the signature could not be checked"),
        tr("No(5): the signature does not verify: the record is not as the charger signed it"),
        tr("No(6): a record number is missing between the lowest and the highest; a record whose signature did not "
           "verify also leaves its number missing"),
    };
}

std::string columnTipText(std::string_view title) {
    for (const auto &[name, tip] : columnTips) {
        // The match is exact and on the untranslated title, so a translated title or one in other
        // letter case finds nothing. Titles in the table are distinct, which is why the first
        // match can return.
        if (name != title)
            continue;
        // The table is built at compile time and holds only the strings marked for translation, so
        // the lookup in the current language has to happen here.
        std::string text = tr(tip);
        // Compares the table's title, not the translated tip, so the legend is added in every
        // language. Each of its seven lines is preceded by a line feed, which leaves none at the
        // end of the tip.
        if (name == "Valid")
            for (const std::string &line : validityLegendLines())
                text += "\n" + line;
        return text;
    }
    // An unknown title is no error: the caller gets an empty text.
    return {};
}

} // namespace logcheck
