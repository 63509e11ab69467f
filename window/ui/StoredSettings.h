#pragma once

#include <QSettings>

// Where the window keeps what it remembers between starts (its place on the screen, the language, the report's
// paper, the power limit): one settings file under the program's name.
inline QSettings storedSettings() {
    return QSettings(QStringLiteral("sealview"), QStringLiteral("sealview"));
}
