#pragma once

#include <cstdint>
#include <string>

namespace logcheck {

// What the result label shows after a Process run: its caption and its font colour, always set together.
// Green only with "Result: OK!"; every other caption is red.
enum class CaptionColour { Red, Green };

struct ResultCaption {
    std::string text;
    CaptionColour colour;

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
ResultCaption incompleteCaption(const std::string &why);
bool isIncompleteCaption(const ResultCaption &caption);

} // namespace logcheck
