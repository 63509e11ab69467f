/*
 * Words the facts a person holds against a bill: the distinct unit ids or channels of the passed
 * transaction rows, the entered key and the lack of a price. Both lists come from
 * signedValuesText, which walks the rows of the outcome and differs only in the field it reads.
 * The outcome is only read.
 */
#include "present/BillText.h"

#include "present/CaptionText.h"

#include "language/Language.h"

#include <algorithm>
#include <vector>

namespace logcheck {

namespace {

// Enough to name every unit and channel of a charger's log; a log of many units is summed up after these.
constexpr std::size_t listedValues = 20;

std::string signedValuesText(const CheckOutcome &outcome, TransactionField field) {
    std::vector<std::string_view> values;
    std::size_t more = 0;
    // Rows count from 1, and rowCount is the exclusive end, so a table with nothing but row 0
    // yields no values.
    for (int row = 1; row < outcome.cells.rowCount(); ++row) {
        const TransactionFacts *facts = outcome.transactionFactsOf(row);
        // The null test must come first, as the next one reads the facts. A row that misses any of
        // the four conditions adds no value, so text without a verified signature does not reach
        // the list.
        if (facts == nullptr || !facts->signatureVerified || !outcome.isFilled(row) || !outcome.passed(row))
            continue;
        const std::string_view value = outcome.field(field, row);
        if (std::find(values.begin(), values.end(), value) != values.end())
            continue;
        if (values.size() < listedValues)
            values.push_back(value);
        else
            ++more;
    }
    if (values.empty())
        return tr("none: no record passed");
    std::string text;
    // An empty value is written as a dash, which also keeps the separator right: after an empty
    // first value the text is no longer empty, so the next one still gets its comma.
    for (const std::string_view value : values)
        text += (text.empty() ? "" : ", ") + std::string(value.empty() ? std::string_view("\u2014") : value);
    if (more > 0)
        text += " " + fill(tr("and %1 more"), {countText(static_cast<long long>(more))});
    return text;
}

} // namespace

std::string signedUnitIdsText(const CheckOutcome &outcome) {
    return signedValuesText(outcome, TransactionField::UnitId);
}

std::string signedChannelsText(const CheckOutcome &outcome) {
    return signedValuesText(outcome, TransactionField::Channel);
}

std::string enteredKeyText(const CheckOutcome &outcome) {
    // The white space around an entry (a key file's line end) is no part of the key.
    const std::string_view entry = outcome.keyEntry ? std::string_view(*outcome.keyEntry) : std::string_view();
    // A missing entry and one of nothing but white space end alike, as none entered.
    const std::size_t first = entry.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return tr("none entered");
    // Only the ends are trimmed: " AB CD\r\n" becomes "AB CD", with the inner space kept.
    return std::string(entry.substr(first, entry.find_last_not_of(" \t\r\n") - first + 1));
}

std::string noPriceText() {
    return tr("The log carries no price or tariff: a bill is matched against the unit, the times and the energy of "
              "its transaction, its price against the operator's tariff.");
}

} // namespace logcheck
