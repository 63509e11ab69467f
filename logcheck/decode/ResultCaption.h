#pragma once

#include "decode/LayoutProblem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace logcheck {

// What the result label shows after a Process run: its caption and its font colour, always set together.
// Green only with "Result: OK!"; every other caption is red.
enum class CaptionColour { Red, Green };

// Which of the label's captions a run ends with.
enum class CaptionKind {
    None,            // no run has set one yet: an empty text
    Ok,              // "Result: OK!"
    Errors,          // "Result: %d Errors"
    EmptyLog,        // "Log is empty!"
    UnknownFormat,   // "Result: File format unknown"
    SignatureFailed, // "Result: Digital signature verification failed [%d]"
    Layout,          // a layout check failed: "Result: Key line holds no key" and the like (SignedLayout.h)
    Incomplete,      // "Result: Check incomplete (%s)"
};

// How the verifier of a run that did not finish ended.
enum class VerifierEndKind {
    Finished,   // it ended by itself; the run stopped short for another reason (see IncompleteReason)
    Cancelled,  // "cancelled"
    WaitFailed, // "waiting for the verifier failed"
    Signal,     // "the verifier was ended by signal %d"
    ExitStatus, // "the verifier's exit status %d" (a status that means it could not do its work)
};

// Why a check is incomplete: how the verifier ended, and how many of the records it checked, each when known.
// The caption joins the parts with "; ".
struct IncompleteReason {
    VerifierEndKind end = VerifierEndKind::Finished;
    int number = 0; // the signal or the exit status
    // "%d of %d records checked", when out.log stops short of the records.
    std::optional<std::size_t> recordsChecked;
    std::size_t records = 0;

    friend bool operator==(const IncompleteReason &, const IncompleteReason &) = default;
};

// How a verifier that ended with exitStatus (as VerifierRun maps it) ended, cancelled by the person or not.
IncompleteReason verifierEnd(int exitStatus, bool cancelled);

struct ResultCaption {
    CaptionKind kind = CaptionKind::None;
    std::int32_t errorCount = 0;       // Errors
    int verifierExitStatus = 0;        // SignatureFailed
    LayoutProblem layout{};            // Layout
    IncompleteReason incompleteReason; // Incomplete

    // The caption's laid-down English bytes: "Result: 3 Errors".
    std::string text() const;
    CaptionColour colour() const { return kind == CaptionKind::Ok ? CaptionColour::Green : CaptionColour::Red; }
    // The verifier did not finish the check, so nothing is proved either way.
    bool incomplete() const { return kind == CaptionKind::Incomplete; }

    friend bool operator==(const ResultCaption &, const ResultCaption &) = default;
};

// "Result: OK!" in green.
ResultCaption okCaption();
// "Result: %d Errors" in red.
ResultCaption errorCountCaption(std::int32_t errorCount);
// "Log is empty!" in red.
ResultCaption emptyLogCaption();
// "Result: File format unknown" in red.
ResultCaption unknownFormatCaption();
// "Result: Digital signature verification failed [%d]" in red, with the verifier's exit status.
ResultCaption signatureFailedCaption(int verifierExitStatus);
// "Result: Check incomplete (%s)" in red, with why: a run that did not finish is never a pass.
ResultCaption incompleteCaption(const IncompleteReason &why);
// The label for a run that failed a layout check, red.
ResultCaption layoutCaption(LayoutProblem problem);

// A layout caption's English words after "Result: ", marked for translation: "Key line holds no key".
const char *layoutCaptionWords(LayoutProblem problem);

// The English words of the parts of an incomplete check's reason, joined with "; ".
std::string incompleteReasonText(const IncompleteReason &why);

} // namespace logcheck
