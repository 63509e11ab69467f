/*
 * Builds texts that carry an English form and a form in the current language. The central function
 * fills the same pattern twice, once untranslated with the English forms of its values and once
 * through tr() with their local forms, so a finished phrase can itself be a value in another
 * pattern. The number functions make such values from plain digits and add grouping or a local
 * decimal form only for the person. The language is read while a phrase is made, so finished
 * phrases don't follow a later change.
 */
#include "language/Phrase.h"

#include "language/Language.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace logcheck {

namespace {

// fill() takes its values as a list; a phrase has them in one of its two forms.
std::string filled(std::string_view pattern, const std::vector<std::string_view> &values) {
    switch (values.size()) {
    case 0:
        return fill(pattern, {});
    case 1:
        return fill(pattern, {values[0]});
    case 2:
        return fill(pattern, {values[0], values[1]});
    case 3:
        return fill(pattern, {values[0], values[1], values[2]});
    case 4:
        return fill(pattern, {values[0], values[1], values[2], values[3]});
    case 5:
        return fill(pattern, {values[0], values[1], values[2], values[3], values[4]});
    case 6:
        return fill(pattern, {values[0], values[1], values[2], values[3], values[4], values[5]});
    case 7:
        return fill(pattern, {values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
    case 8:
        return fill(pattern, {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]});
    // Nine values is the most that %1 to %9 can name; from a longer list only the first nine are
    // used.
    default:
        return fill(pattern, {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                              values[8]});
    }
}

} // namespace

// Equal forms leave m_local empty, so local() falls back to the English and the defaulted
// comparison finds this phrase equal to one made from a single text.
Phrase::Phrase(std::string english, std::string local) : m_english(std::move(english)) {
    if (local != m_english)
        m_local = std::move(local);
}

Phrase phrase(const char *pattern, std::initializer_list<Phrase> values) {
    // The views point into the strings of the values, which outlive this call, so nothing is
    // copied before the pattern is filled.
    std::vector<std::string_view> english;
    english.reserve(values.size());
    for (const Phrase &value : values)
        english.push_back(value.english());
    std::string englishText = filled(pattern, english);
    // In English both forms are one, made once, unless a value reads otherwise for a person (a grouped count).
    if (currentLanguage() == Language::English) {
        bool same = true;
        for (const Phrase &value : values)
            same = same && value.local() == value.english();
        if (same)
            return Phrase(std::move(englishText));
    }
    // Reached in another language, or in English when a value such as countPhrase(5666) reads
    // "5,666" for a person.
    std::vector<std::string_view> local;
    local.reserve(values.size());
    for (const Phrase &value : values)
        local.push_back(value.local());
    return Phrase(std::move(englishText), filled(tr(pattern), local));
}

Phrase joined(const Phrase &first, const Phrase &second) {
    // An empty side is left out, so no stray space appears at either end.
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return Phrase(first.english() + " " + second.english(), first.local() + " " + second.local());
}

Phrase decimalPhrase(double value, int decimals) {
    char english[64];
    std::snprintf(english, sizeof english, "%.*f", decimals, value);
    return Phrase(english, localNumber(value, decimals));
}

namespace {

// Grouped from the digits, not through a double, so that no digit of a large number is lost.
std::string groupedDigits(const std::string &plain, char separator) {
    const bool negative = !plain.empty() && plain[0] == '-';
    const std::string_view digits = std::string_view(plain).substr(negative ? 1 : 0);
    std::string grouped = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: for 15002, at i = 2
        // with three left, giving 15.002. The sign is set aside first, or -123 would be grouped as
        // -.123.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

Phrase integerPhrase(long long value) {
    std::string english = std::to_string(value);
    if (currentLanguage() == Language::English)
        return Phrase(std::move(english));
    // The local form is made before the English string is moved from.
    std::string local = groupedDigits(english, '.');
    return Phrase(std::move(english), std::move(local));
}

Phrase countPhrase(std::size_t count) {
    std::string english = std::to_string(count);
    std::string local = groupedDigits(english, currentLanguage() == Language::German ? '.' : ',');
    return Phrase(std::move(english), std::move(local));
}

} // namespace logcheck
