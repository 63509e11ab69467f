#pragma once

#include "language/Language.h"
#include "present/CaptionText.h"
#include "present/GridText.h"

#include <QString>

#include <string_view>

// The window's texts in the person's language come from the outcome's words (present/) and the catalogue
// (Language.h); here only what Qt's widgets take. What the window keeps for files and reports (the grid's cells and
// its export) stays as laid down; only what is shown goes through these.

// A text for a Qt widget, marked for the catalogue as tr() is. Inside a QObject's own code a bare tr() is Qt's;
// the catalogue's is ::tr() or this.
QString qtr(const char *english);

// A title of the grid's title row as shown; the cell, and so the export, keeps the English title.
QString gridTitleText(std::string_view title);
