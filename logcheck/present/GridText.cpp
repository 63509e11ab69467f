/*
 * Gives the grid its wording on screen while the outcome's cells keep their English text.
 * shownCellText translates from the row's facts and validity code instead of parsing the cell, and
 * passes on unchanged whatever it has no wording for. The arrays at the top only mark English
 * texts for the catalogue, because the calls that translate them pass a variable, from which no
 * text can be collected.
 */
#include "present/GridText.h"

#include "decode/CellFormat.h"
#include "decode/GridLayout.h"
#include "language/Language.h"

namespace logcheck {

namespace {

// The titles of the grid's title row (GridLayout.h), marked here for the catalogue.
[[maybe_unused]] const char *const gridTitles[] = {
    N_("No."),       N_("Type"),           N_("Date"),           N_("Unit id"),
    N_("Channel"),   N_("Identification"), N_("Transaction ID"), N_("Metervalue"),
    N_("Sequence"),  N_("Error code"),     N_("Valid"),          N_("Event type"),
    N_("Event Info")};
// The type texts of column "Type" (TransactionRow.h), marked for the catalogue.
[[maybe_unused]] const char *const typeTexts[] = {N_("Start transaction"), N_("Status update"),
                                                  N_("Commit transaction"), N_("Invalid transaction code")};

} // namespace

std::string columnTitleText(std::string_view title) {
    // gettext answers an empty text with the catalogue's header.
    if (title.empty())
        return {};
    // The copy supplies the terminating zero that a string_view need not have. It lives until the
    // returned string is built, which matters because gettext hands back its argument when it
    // finds no translation.
    return tr(std::string(title).c_str());
}

std::string meterValueText(double energyWh) {
    const NumberText text = kilowattHoursText(energyWh);
    const std::string_view english = text.view();
    if (currentLanguage() == Language::English)
        return std::string(english);
    // "%0.2f kWh": digits with an optional minus, ".", two decimals, the unit.
    constexpr std::string_view unit = " kWh";
    const std::string_view number = english.substr(0, english.size() - unit.size());
    const std::size_t point = number.find('.');
    const bool negative = number.starts_with('-');
    std::string digits(number.substr(negative ? 1 : 0, point - (negative ? 1 : 0)));
    // Works from the right so that the positions still to come do not shift. The sign was taken
    // off before, else "-123" would count as four digits and become "-.123".
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ".");
    return (negative ? "-" : "") + digits + "," + std::string(number.substr(point + 1)) + std::string(unit);
}

// A column or row outside the grid, and the title row, give an empty text instead of an invalid
// access.
std::string shownCellText(const CheckOutcome &outcome, int col, int row) {
    const std::string_view cell =
        row > 0 && row < outcome.cells.rowCount() && col >= 0 && col < outcome.cells.colCount()
            ? outcome.cells.cell(col, row)
            : std::string_view();
    const TransactionFacts *facts = outcome.transactionFactsOf(row);
    if (currentLanguage() == Language::English || cell.empty() || !facts)
        return std::string(cell);
    // The column number is taken as a TransactionField, so the enumerators must keep the order of
    // the grid's columns.
    switch (static_cast<TransactionField>(col)) {
    case TransactionField::Type:
        return tr(std::string(transactionTypeText(facts->type)).c_str());
    case TransactionField::Valid: {
        // Code 0 is the one that passes; code 6 reads "No(6)" in the English pattern.
        const int code = outcome.flags.get(row);
        return code == 0 ? std::string(tr("Yes")) : fill(tr("No(%1)"), {std::to_string(code)});
    }
    case TransactionField::Metervalue:
        return facts->energy ? meterValueText(facts->energy->wattHours) : std::string(tr("Invalid"));
    default:
        break;
    }
    return std::string(cell);
}

} // namespace logcheck
