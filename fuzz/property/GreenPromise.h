#pragma once

#include "InProcessView.h"
#include "decode/LogKind.h"
#include "files/LineSpan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a green result promises, checked from what a run showed and what was signed, and from nothing the run
// itself decides (neither its layout checks nor its check for copied records):
//   - the key line's key (its text before the first comma, white space trimmed) is the key that signed;
//   - every row that shows text shows a text signed with that key: a transaction row the data of a result
//     line "DATA,OK" with DATA so signed, the event rows joined together the data of one such signature;
//   - no signed text is shown on more rows than it was signed for, and no sequence number on two rows of a
//     transaction log: a charger signs each record once;
//   - every byte of a signed event text is shown in exactly one row: the event rows are the signed text's own
//     lines, as the signer broke them, each shown whole (nothing after the event text, nothing trimmed), so
//     no event hides on the line before and no line break has moved;
//   - the verifier checked exactly the text the rows show: for an event log, out.log holds one result line,
//     about the joined event lines.
//   - a row's energy (Metervalue) is its reading less the reading of the start row above it of the same
//     transaction, both shown as signed, or a problem among the findings names the row;
// Why a green run broke the promise, or nothing when the run is not green or kept it.
struct SignedTexts {
    std::string_view keyBase64;
    const std::vector<std::string> *texts;
    const std::vector<std::vector<std::string>> *lines; // each text as its signer broke it into lines
};
struct SignedFacts {
    SignedTexts logKey;
    // A forger's key on the key line makes the log the forger's own: without a key to compare with, its texts may
    // be green, and the promise is then about them.
    SignedTexts forgerKey;
};

std::optional<std::string> brokenGreenPromise(const ShownCheck &view, logcheck::LogKind kind,
                                              logcheck::LineSpan logLines, logcheck::LineSpan outLogLines,
                                              const SignedFacts &signedFacts);

// A log as the charger writes it, all of it signed with the log key and in order (header, "KEY,", the records or
// the event lines as the signer broke them and the signature line, numbered 1, 2, 3 ... with nothing
// outside the forms a charger writes) must come out green: why it did not, or nothing.
std::optional<std::string> cleanLogNotGreen(const ShownCheck &view, logcheck::LogKind kind, logcheck::LineSpan logLines,
                                            const SignedFacts &signedFacts, bool forgerSignedAnything);
