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

// Forms a charger never writes, in which a valid signature stands beside text it does not cover, so that tests can
// see such logs refused. Indices count the records as given, from 0.
struct LogForgery {
    // Appended to the log's last line (the signature line of an event log, the last record line of a transaction
    // log) before its line end: "," there makes the verifier ignore whatever follows on that line.
    std::string lastLineTail;
    // Unsigned lines written after the log's last line, each with the log's line end.
    std::vector<std::string> appendedLines;
    // The key line carries a signed record after the key: "KEY,DATA,SIGHEX,". In a transaction log that is record 0,
    // and the record lines follow as usual; in an event log it is the whole signed record, whose event lines and
    // signature line then stay out of the file.
    bool recordOnKeyLine = false;
    // Transaction logs: the key line stays empty and every record line brings the key, "KEY,DATA,SIGHEX".
    bool keyOnEveryRecord = false;
    // Transaction logs: records written a second time, after the last record line, in the order given.
    std::vector<std::size_t> copy;
    // Bytes written on the key line before the key (a NUL, a vertical tab: what the verifier reads past or
    // stops at).
    std::string keyLinePrefix;
    // With damage.wrongKey: the key line holds the wrong key, a PEM footer and then the log's key,
    // "WRONG-----END PUBLIC KEY-----KEY,"; mbed TLS reads the wrong key and stops at the footer.
    bool footerKey = false;
    // Event logs: where the signature leaves the line breaks open. Events written at the end of the line
    // before them instead of on a line of their own, that line left out or, with leaveEmptyLine, left empty.
    struct Merge {
        std::size_t index; // from 0, as elsewhere; never 0, which has no line before it
        bool leaveEmptyLine;
    };
    std::vector<Merge> merge;
    // Event logs: the last `bytes` bytes of event `index` written at the start of the next event's line.
    struct MovedBreak {
        std::size_t index;
        std::size_t bytes;
    };
    std::vector<MovedBreak> moveBreak;
};

// A "/"-separated field of one record (event) set to a text before it is signed, so that a properly signed log
// can carry what a whole-log check looks for: a reading that goes down (field 7 of a record), a time stamp set back
// (field 2; field 1 of an event), a transaction without commit (field 1, the type), a given event code (field 3).
struct FieldEdit {
    std::size_t index; // the record (event), from 0
    std::size_t field; // from 1
    std::string text;
};

// The data with field `field` (from 1) replaced by text; a field beyond the last "/" gets the slashes it needs.
std::string withField(std::string_view data, std::size_t field, std::string_view text);

struct LogOptions {
    // Line 1 of the file; nothing means the kind's usual header (see ChargerLog.h). Used as given, so a test can
    // write headers the window does not recognise.
    std::optional<std::string> header;
    LineEnd lineEnd = LineEnd::Lf;
    // Whether the last line ends with a line end too; the window reads the file the same either way.
    bool finalLineEnd = true;
    // Hex digits of the signatures in upper case (the verifier takes either).
    bool upperCaseHex = false;
    // The key as the key line writes it, in place of the key's base64 DER with its curve named: the same key
    // written otherwise, such as explicitParametersKeyBase64 (UnusualKeys.h) writes it.
    std::optional<std::string> keyText;
    LogDamage damage;
    LogForgery forgery;
    // Applied in the order given, before signing.
    std::vector<FieldEdit> edits;
};

// The data with its last ASCII letter or digit replaced by the next one of its kind ('0'..'8' -> +1, '9' -> '0',
// 'a'..'y' -> +1, 'z' -> 'a', likewise for 'A'..'Z'). Every other byte stays, so the result has exactly the commas,
// slashes and line ends the data had, and a record keeps its fields. In a record this is the error code, in an
// event its text, so the damage changes no sequence number. Throws std::invalid_argument if the data holds no
// letter or digit.
std::string flipOneByte(std::string_view data);

} // namespace sealsign
