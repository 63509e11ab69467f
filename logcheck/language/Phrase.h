#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

namespace logcheck {

// A text in two forms: in English, as files and scripts read it (the JSON report), and in the language the
// person chose, as the window, the evidence report and the terminal show it. It is made from an English pattern,
// a catalogue text with %1 to %9, and values that are phrases themselves: a value in words is translated with
// it, a number or a text out of the log stays as it is. The person's form is written in the language chosen
// when the phrase is made, which is chosen once before any check.
class Phrase {
public:
    Phrase() = default;
    // A value that reads the same in every language: a number, an ID, a text out of the log.
    Phrase(std::string same) : m_english(std::move(same)) {}
    // A value whose forms differ by more than words: a number with decimals, say.
    Phrase(std::string english, std::string local);

    const std::string &english() const { return m_english; }
    // In the language of the person.
    const std::string &local() const { return m_local.empty() ? m_english : m_local; }
    bool empty() const { return m_english.empty(); }

    friend bool operator==(const Phrase &, const Phrase &) = default;

private:
    std::string m_english;
    std::string m_local; // empty where it is the English
};

// The pattern (marked for the catalogue with N_) with its values filled in, in both forms.
Phrase phrase(const char *pattern, std::initializer_list<Phrase> values);

// Two phrases side by side with a space between, as a shared reason comes before a row's own.
Phrase joined(const Phrase &first, const Phrase &second);

// A whole number: "15002" in English, ungrouped, as the English texts, the JSON and scripts read it; "15.002" in
// German.
Phrase integerPhrase(long long value);

// A count a person reads beside other counts: "5666" in the English form, as the JSON and scripts read it; grouped
// for the person, "5,666" in English and "5.666" in German.
Phrase countPhrase(std::size_t count);

// A number with decimals: "2.25" in English, as the English texts and scripts read it, and as the person's language
// writes it.
Phrase decimalPhrase(double value, int decimals);

} // namespace logcheck
