#pragma once

#include "language/Language.h"
#include "verdict/CheckVerdict.h"

#include <QString>

#include <string>
#include <string_view>

// The window's texts in the person's language, from the same catalogue as the report's (Language.h): in English
// the texts as they are written, byte for byte. What the window keeps for files and reports (the grid's cells and
// its export, the caption a run hands to the report) stays as laid down; only what is shown goes through here.

// A text for a Qt widget, marked for the catalogue as tr() is. Inside a QObject's own code a bare tr() is Qt's;
// the catalogue's is ::tr() or this.
QString qtr(const char *english);

// The result label's caption as shown: the laid-down caption itself in English ("Result: 3 Errors"), its German
// words in German ("Ergebnis: 3 Fehler"). A caption of any other form is shown as it is.
std::string captionText(const std::string &caption);


// A title of the grid's title row as shown; the cell, and so the export, keeps the English title.
QString gridTitleText(std::string_view title);

// A data cell of the grid as shown, by its column's (English) title: the transaction grid's type, meter value and
// validity in the person's language ("1.234,57 kWh", "Ja"); any other cell, and any cell in English, as it is.
// The event grid's event types are the charger's own names and stay as the log's event codes name them.
std::string cellText(std::string_view title, std::string_view cell);

// A whole number as the language writes it in the window: 1234567 in English, as the window always wrote counts,
// 1.234.567 in German.
std::string countText(long long count);
