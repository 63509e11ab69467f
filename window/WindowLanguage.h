#pragma once

#include "language/Language.h"

#include <QString>

#include <optional>

class QCoreApplication;

// The language the window speaks. The person chooses it in the window's settings menu, for the next start; without
// a stored choice the environment chooses, as for every other program (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).

// The stored choice: "de" or "en", or empty (or anything else) for the system's language.
std::optional<logcheck::Language> storedWindowLanguage();
void storeWindowLanguage(std::optional<logcheck::Language> language);
// The name a choice is stored under: "de", "en", or empty for the system's.
QString storedLanguageName(std::optional<logcheck::Language> language);

// The language at start: the stored choice if there is one, else the environment's.
logcheck::Language startLanguage();

// Qt's own texts (the buttons of its dialogs and message boxes, its file dialog) and the number format of its
// input fields, for a window in German: Qt's translations come from Qt's translations folder, and without them
// Qt's texts stay English. Returns whether Qt's translations were found; English needs none.
bool useQtLanguage(QCoreApplication &application, logcheck::Language language);
