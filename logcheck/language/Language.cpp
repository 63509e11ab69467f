/*
 * Holds one process-wide language choice and writes texts and numbers in it. The choice is found
 * from a name or from the environment, stored by useLanguage, and read afresh by tr and
 * localNumber on each call, so useLanguage has to run before the first text it should affect. A
 * pattern goes through tr before fill, because the catalogue is looked up by the English text with
 * its placeholders still in it.
 */
#include "language/Language.h"

#include "files/ProgramPath.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <libintl.h>

namespace logcheck {

namespace {

constexpr char domain[] = "sealcheck";

Language &chosen() {
    static Language language = Language::English;
    return language;
}

// The language part of a locale or LANGUAGE entry: "de" of "de_DE.UTF-8@euro".
std::string_view languagePart(std::string_view name) {
    return name.substr(0, name.find_first_of("_.@"));
}

bool isSet(const char *value) {
    return value != nullptr && *value != '\0';
}

} // namespace

// The part must match exactly and in lower case: "de_AT" gives German, while "DE", "deu" and an
// empty name give none.
std::optional<Language> languageNamed(std::string_view name) {
    const std::string_view part = languagePart(name);
    if (part == "de")
        return Language::German;
    if (part == "en")
        return Language::English;
    return std::nullopt;
}

Language languageFromEnvironment(const char *language, const char *lcAll, const char *lcMessages, const char *lang) {
    // A variable set to the empty string counts as unset, so an empty LC_ALL lets LC_MESSAGES
    // decide.
    const char *locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : isSet(lang) ? lang : "C";
    const std::string_view localeName = locale;
    if (localeName == "C" || localeName == "POSIX")
        return Language::English;
    if (isSet(language)) {
        std::string_view entries = language;
        // Entries that are neither language are passed over: "fr:de_AT:en" gives German. After the
        // last colon the rest is empty, which ends the loop.
        while (!entries.empty()) {
            const std::size_t colon = entries.find(':');
            if (const std::optional<Language> named = languageNamed(entries.substr(0, colon)))
                return *named;
            entries = colon == std::string_view::npos ? std::string_view() : entries.substr(colon + 1);
        }
    }
    return languageNamed(localeName).value_or(Language::English);
}

Language languageFromEnvironment() {
    return languageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG"));
}

void useLanguage(Language language) {
    chosen() = language;
    // English needs no catalogue, since tr then returns its argument without asking gettext.
    if (language == Language::English)
        return;
    // The choice is made here, not by gettext from the locale, which may name a locale that is not generated.
    ::setenv("LANGUAGE", "de", 1);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    const std::string folder = directoryPart(ownExecutablePath()) + "/../share/locale";
    ::bindtextdomain(domain, folder.c_str());
    // The PDF and the terminal alike take UTF-8, whatever the locale's character set.
    ::bind_textdomain_codeset(domain, "UTF-8");
}

Language currentLanguage() {
    return chosen();
}

const char *tr(const char *english) {
    return chosen() == Language::English ? english : ::dgettext(domain, english);
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    text.reserve(pattern.size());
    // One pass over the pattern, so a "%1" inside an inserted value is not replaced again. A
    // placeholder without a value stays as written: "%1 of %3" with the single value "2" gives "2
    // of %3".
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < values.size()) {
            text += values.begin()[next - '1'];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string localNumber(double value, int decimals) {
    char digits[64];
    // English as the texts have always written it: no grouping, so that nothing an English reader compares moves.
    if (chosen() == Language::English) {
        std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
        return digits;
    }
    // Formatted without the sign, which the grouping below would otherwise count as a digit.
    std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value));
    std::string whole(digits);
    std::string fraction;
    // With zero decimals there is no point, so fraction stays empty and no comma is written.
    if (const std::size_t point = whole.find('.'); point != std::string::npos) {
        fraction = whole.substr(point + 1);
        whole.resize(point);
    }
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A dot goes wherever a multiple of three digits is left: in "1234567" before index 1 and
        // index 4, giving "1.234.567".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    // A value that rounds to zero is written without a sign.
    const bool negative = value < 0 && std::string_view(digits).find_first_not_of("0.") != std::string_view::npos;
    std::string text = (negative ? "-" : "") + grouped;
    if (!fraction.empty())
        text += "," + fraction;
    return text;
}

} // namespace logcheck
