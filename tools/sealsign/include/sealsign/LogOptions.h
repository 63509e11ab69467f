#pragma once

#include "sealsign/KeyKind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sealsign {

// How the lines of a charger log file end. The window accepts all three, so fixtures need all three.
enum class LineEnd { Lf, CrLf, Cr };

// "\n", "\r\n" or "\r".
std::string_view lineEndText(LineEnd lineEnd);
// "lf", "crlf" or "cr" (exact, lower case) to the line end; nothing for any other text.
std::optional<LineEnd> lineEndFromName(std::string_view name);

// Faults put into a log on purpose, so that a test can see the verifier and the window catch them. Indices count
// the records (or events) as given, from 0; an index given twice acts once; an index that is both flipped and
// dropped is dropped.
struct LogDamage {
    // Records (events) whose data gets one byte changed after signing, see flipOneByte. The file then shows data the
    // signature does not cover.
    std::vector<std::size_t> flip;
    // Records (events) left out of the file after signing. In a transaction log this leaves a gap in the sequence
    // numbers; in an event log, whose signature covers all events together, it also breaks the signature.
    std::vector<std::size_t> drop;
    // Sign with this key while the key line carries the log's own key, so that no signature matches the key line.
    // Must differ from the log's key.
    std::optional<KeyKind> wrongKey;
};

struct LogOptions {
    // Line 1 of the file; nothing means the kind's usual header (see ChargerLog.h). Used as given, so a test can
    // write headers the window does not recognise.
    std::optional<std::string> header;
    LineEnd lineEnd = LineEnd::Lf;
    // Whether the last line ends with a line end too; the window reads the file the same either way.
    bool finalLineEnd = true;
    // Hex digits of the signatures in upper case (the verifier takes either).
    bool upperCaseHex = false;
    LogDamage damage;
};

// The data with its last ASCII letter or digit replaced by the next one of its kind ('0'..'8' -> +1, '9' -> '0',
// 'a'..'y' -> +1, 'z' -> 'a', likewise for 'A'..'Z'). Every other byte stays, so the result has exactly the commas,
// slashes and line ends the data had, and a record keeps its fields. In a record this is the error code, in an
// event its text, so the damage changes no sequence number. Throws std::invalid_argument if the data holds no
// letter or digit.
std::string flipOneByte(std::string_view data);

} // namespace sealsign
