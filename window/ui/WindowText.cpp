/*
 * Turns the catalogue's and grid titles' UTF-8 bytes into QStrings.
 */
#include "WindowText.h"

QString qtr(const char *english) {
    return QString::fromUtf8(logcheck::tr(english));
}

QString gridTitleText(std::string_view title) {
    return QString::fromUtf8(logcheck::columnTitleText(title));
}
