#pragma once

#include "decode/LogKind.h"
#include "decode/ResultCaption.h"

#include <optional>

#include <string>

namespace logcheck {

// The result label's caption as shown: its laid-down English bytes in English ("Result: 3 Errors"), its words in
// the person's language otherwise ("Ergebnis: 3 Fehler", "Ergebnis: Schlüsselzeile enthält keinen Schlüssel").
std::string captionText(const ResultCaption &caption);

// "Transaction log", "Event log", "Empty log", "Unknown format".
std::string logKindText(const std::optional<LogKind> &kind);

// A whole number as the language writes it for a person: 1,234,567 in English, 1.234.567 in German.
std::string countText(long long count);

} // namespace logcheck
