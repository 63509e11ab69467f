#pragma once

namespace logcheck {

// What a signature covers depends on where the verifier splits a signed record line: at its first two commas
// into key, data and signature, with everything after a third comma ignored. A log whose lines put text of
// their own outside those fields can therefore carry a valid signature while its rows show text that no
// signature covers, or records checked with a key other than the key line's. These checks find such logs
// from their lines alone; a run that fails one shows every row red, whatever the verifier said.

enum class LayoutProblem {
    // Transaction logs: the key line holds no key (empty, blanks, or nothing before its comma).
    NoKey,
    // Transaction logs: the key line holds text after the key and its comma, so every record line would be
    // checked as that text rather than as itself.
    TextAfterKey,
    // Transaction logs: the key line ends without its comma and a record line does not start with one, so
    // the record's first characters would become part of its key.
    KeyRunsIntoRecord,
    // Transaction logs: a record line longer than the verifier reads as one line, whose later pieces it
    // would check as records of their own.
    RecordTooLong,
    // Event logs: the key, the events shown as rows and the signature are not exactly the key line without
    // its ending comma, the event lines and the signature line after its leading comma.
    TextOutsideRecord,
    // Both kinds: a NUL byte in the key line ends the verifier's line there, so it checks something other
    // than the records shown, or nothing at all.
    NulInKeyLine,
    // Both kinds: the verifier reads a key from the key line, but the key line's text is not exactly that key
    // (mbed TLS stops at the first PEM footer and ignores bytes after the key).
    KeyNotAsRead,
    // Event logs: an event line does not read as one whole event with nothing beyond what its row shows, so
    // the signed text could be cut into events other than the rows.
    EventNotWhole,
    // Event logs: the verifier's result file does not hold exactly one result for exactly the joined record.
    OtherRecordChecked,
};

} // namespace logcheck
