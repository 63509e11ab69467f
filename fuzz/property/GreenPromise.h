#pragma once

#include "InProcessView.h"
#include "LineSpan.h"
#include "LogKind.h"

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
//     transaction log: a charger signs each record once.
// Why a green run broke the promise, or nothing when the run is not green or kept it.
struct SignedFacts {
    std::string_view logKeyBase64;
    const std::vector<std::string> *signedWithLogKey;
};

std::optional<std::string> brokenGreenPromise(const InProcessView &view, LogKind kind, LineSpan logLines,
                                              LineSpan outLogLines, const SignedFacts &signedFacts);
