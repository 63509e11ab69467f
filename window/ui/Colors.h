#pragma once

#include <QColor>

// The window's colour names.
inline const QColor clRed{255, 0, 0};        // failed rows and every failure caption
inline const QColor clGreen{0, 128, 0};      // passed rows and "Result: OK!"
inline const QColor clSilver{192, 192, 192}; // selected grid rows
inline const QColor clGray{128, 128, 128};   // rows of a check the verifier did not finish, neither passed nor failed
