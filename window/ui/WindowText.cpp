/*
 * Turns fixed English texts into the person's language at the moment they are shown. Captions and
 * cells are taken apart by exact prefixes, suffixes and separators, their numbers are checked, and
 * the pieces are put into translated patterns. A text that fits no known form comes back
 * unchanged, so the literals here must match, byte for byte, what the writers of those texts
 * produce. Nothing is stored between calls; the outcome depends on the arguments and the current
 * language.
 */
#include "WindowText.h"

#include <charconv>
#include <optional>

using namespace logcheck;

namespace {

// The titles of the grid's title row (GridLayout.h), marked here for the catalogue: the grid shows its titles
// through gridTitleText.
[[maybe_unused]] const char *const gridTitles[] = {
    N_("No."),      N_("Type"),       N_("Date"),  N_("Unit id"),    N_("Channel"),   N_("Identification"),
    N_("Transaction ID"), N_("Metervalue"), N_("Sequence"), N_("Error code"), N_("Valid"), N_("Event type"),
    N_("Event Info")};

// The number a text consists of, if it is one: digits with an optional minus.
bool isNumber(std::string_view text) {
    // from_chars takes no leading blank or plus sign and reports a value beyond long long as an
    // error, so such texts do not count as numbers. The end check refuses trailing characters, as
    // in "12a".
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Callers test the digits with isNumber first; on text that does not parse, value would stay 0 and
// be shown as a count. Parsing also drops leading zeros.
std::string numberText(std::string_view digits) {
    long long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return countText(value);
}

// One part of why a check is incomplete, as the verifier's launch and the run wrote it.
std::string incompletePartText(std::string_view part) {
    if (part == "cancelled")
        return tr("cancelled");
    if (part == "waiting for the verifier failed")
        return tr("waiting for the verifier failed");
    // Signal numbers and exit statuses are codes, not amounts, so their digits are passed on as
    // written rather than grouped through numberText.
    constexpr std::string_view signal = "the verifier was ended by signal ";
    if (part.starts_with(signal) && isNumber(part.substr(signal.size())))
        return fill(tr("the verifier was ended by signal %1"), {part.substr(signal.size())});
    constexpr std::string_view status = "the verifier's exit status ";
    if (part.starts_with(status) && isNumber(part.substr(status.size())))
        return fill(tr("the verifier's exit status %1"), {part.substr(status.size())});
    constexpr std::string_view of = " of ";
    constexpr std::string_view checked = " records checked";
    if (part.ends_with(checked)) {
        const std::string_view counts = part.substr(0, part.size() - checked.size());
        // For "1500 of 20000 records checked", counts is "1500 of 20000" and at is 4, which leaves
        // "1500" and "20000" to be checked and grouped separately.
        const std::size_t at = counts.find(of);
        if (at != std::string_view::npos && isNumber(counts.substr(0, at)) && isNumber(counts.substr(at + of.size())))
            return fill(tr("%1 of %2 records checked"),
                        {numberText(counts.substr(0, at)), numberText(counts.substr(at + of.size()))});
    }
    // An unknown part stays in English while the parts around it are still translated.
    return std::string(part);
}

// Translates a list joined by "; " part by part, keeping order and separators: "cancelled; 5 of 10
// records checked" makes two calls. The last part has no separator after it, so find gives npos
// and substr takes all that is left.
std::string incompleteText(std::string_view why) {
    std::string text;
    constexpr std::string_view separator = "; ";
    while (true) {
        const std::size_t at = why.find(separator);
        text += incompletePartText(why.substr(0, at));
        if (at == std::string_view::npos)
            return text;
        text += separator;
        why.remove_prefix(at + separator.size());
    }
}

// The words of a caption after "Result: ", or none for a form the window does not know.
std::optional<std::string> resultWords(std::string_view words) {
    if (words == "OK!")
        return tr("OK!");
    if (words == "File format unknown")
        return tr("File format unknown");
    constexpr std::string_view errors = " Errors";
    if (words.ends_with(errors) && isNumber(words.substr(0, words.size() - errors.size())))
        return fill(tr("%1 Errors"), {numberText(words.substr(0, words.size() - errors.size()))});
    constexpr std::string_view failed = "Digital signature verification failed [";
    // The closing bracket is cut off by the extra 1 in the length. With nothing between the
    // brackets the number is empty, isNumber refuses it, and the caption stays as it is.
    if (words.starts_with(failed) && words.ends_with("]") &&
        isNumber(words.substr(failed.size(), words.size() - failed.size() - 1)))
        return fill(tr("Digital signature verification failed [%1]"),
                    {words.substr(failed.size(), words.size() - failed.size() - 1)});
    constexpr std::string_view incomplete = "Check incomplete (";
    if (words.starts_with(incomplete) && words.ends_with(")"))
        return fill(tr("Check incomplete (%1)"),
                    {incompleteText(words.substr(incomplete.size(), words.size() - incomplete.size() - 1))});
    return std::nullopt;
}

} // namespace

QString qtr(const char *english) {
    return QString::fromUtf8(tr(english));
}

std::string countText(long long count) {
    // The count passes through a double, which holds whole numbers exactly up to 2^53; the 0 asks
    // for no decimals.
    return localNumber(static_cast<double>(count), 0);
}

std::string captionText(const std::string &caption) {
    if (currentLanguage() == Language::English)
        return caption;
    if (caption == "Log is empty!")
        return tr("Log is empty!");
    constexpr std::string_view result = "Result: ";
    if (!caption.starts_with(result))
        return caption;
    if (const std::optional<std::string> words = resultWords(std::string_view(caption).substr(result.size())))
        return fill(tr("Result: %1"), {*words});
    return caption;
}

std::string cellText(std::string_view title, std::string_view cell) {
    if (currentLanguage() == Language::English || cell.empty())
        return std::string(cell);
    if (title == "Type") {
        for (const char *type : {N_("Start transaction"), N_("Status update"), N_("Commit transaction"),
                                 N_("Invalid transaction code")})
            if (cell == type)
                return tr(type);
        return std::string(cell);
    }
    if (title == "Valid") {
        if (cell == "Yes")
            return tr("Yes");
        // "No(" and ")" take four characters, so "No(17)" yields "17" from position 3 with length
        // 2.
        if (cell.starts_with("No(") && cell.ends_with(")") && isNumber(cell.substr(3, cell.size() - 4)))
            return fill(tr("No(%1)"), {cell.substr(3, cell.size() - 4)});
        return std::string(cell);
    }
    if (title == "Metervalue") {
        if (cell == "Invalid")
            return tr("Invalid");
        // "1234.57 kWh", as the grid always writes the reading.
        constexpr std::string_view unit = " kWh";
        // Without the unit, number is empty, no point is found, and the cell is returned unchanged
        // below.
        const std::string_view number = cell.ends_with(unit) ? cell.substr(0, cell.size() - unit.size()) : "";
        const std::size_t point = number.find('.');
        const std::string_view whole = number.substr(0, point);
        const bool negative = whole.starts_with('-');
        // The order matters: number[point + 1] is read only once a point is known to exist with a
        // number after it. The minus test is needed because isNumber would accept the fraction in
        // "12.-5 kWh".
        if (point == std::string_view::npos || !isNumber(whole) || !isNumber(number.substr(point + 1)) ||
            number[point + 1] == '-')
            return std::string(cell);
        // The sign is taken off before grouping so that it is not counted as a digit; otherwise
        // "-123" would become "-.123".
        std::string digits(whole.substr(negative ? 1 : 0));
        // Works from the right, so an insertion never shifts the places still to come: "1234567"
        // becomes "1234.567" at 7, then "1.234.567" at 4, and the loop ends at 1. The digits are
        // grouped as text, so no rounding can alter a reading.
        for (std::size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, ".");
        return (negative ? "-" : "") + digits + "," + std::string(number.substr(point + 1)) + std::string(unit);
    }
    return std::string(cell);
}

QString gridTitleText(std::string_view title) {
    // gettext answers an empty text with the catalogue's header.
    if (title.empty())
        return QString();
    // A string_view need not end in a zero byte, which c_str() guarantees for tr.
    const std::string text(title);
    return QString::fromUtf8(tr(text.c_str()));
}
