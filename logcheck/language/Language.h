#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace logcheck {

// English is the language the texts are written in; German comes from the catalogue sealcheck.mo, looked up
// in share/locale beside the program's folder (bin/../share/locale), installed or in the build folder alike.
// What files, scripts and other programs read (export bytes, JSON, the verifier's output) never goes through
// here.
enum class Language { English, German };

// "de" or "en" as on a command line (a region such as "de_AT" too); none for any other.
std::optional<Language> languageNamed(std::string_view name);

// The language the environment asks for, as gettext reads it: LC_ALL, else LC_MESSAGES, else LANG names the
// locale; a C or POSIX locale is English whatever LANGUAGE says; otherwise the first of LANGUAGE's entries
// that is German or English, else the locale's own language. Any language without a catalogue is English.
Language languageFromEnvironment(const char *language, const char *lcAll, const char *lcMessages, const char *lang);
Language languageFromEnvironment();

// Sets the language of every text that follows. German loads the catalogue even where no German locale is
// generated: gettext only needs a locale that is not C for its messages, and C.UTF-8 is always there.
void useLanguage(Language language);
Language currentLanguage();

// The text in the current language; english itself when that is English or the catalogue lacks it.
const char *tr(const char *english);

// A pattern's %1 to %9 replaced with the values: word order is the translation's.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// A number with decimals as the current language writes it: "1234567.89" in English, ungrouped, as the English
// texts and scripts read it; "1.234.567,89" in German.
std::string localNumber(double value, int decimals);

// Marks a text for the catalogue where it is only named, not yet translated (a table of texts).
#define N_(text) text

} // namespace logcheck
