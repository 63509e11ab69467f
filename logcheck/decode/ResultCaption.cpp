/*
 * Builds the result label's text and colour for each outcome of a run, and can tell an incomplete
 * check by its caption.
 */
#include "decode/ResultCaption.h"

#include <string_view>

namespace logcheck {

ResultCaption okCaption() {
    return {"Result: OK!", CaptionColour::Green};
}

ResultCaption errorCountCaption(std::int32_t errorCount) {
    return {"Result: " + std::to_string(errorCount) + " Errors", CaptionColour::Red};
}

ResultCaption emptyLogCaption() {
    return {"Log is empty!", CaptionColour::Red};
}

ResultCaption unknownFormatCaption() {
    return {"Result: File format unknown", CaptionColour::Red};
}

ResultCaption signatureFailedCaption(int verifierExitStatus) {
    return {"Result: Digital signature verification failed [" + std::to_string(verifierExitStatus) + "]",
            CaptionColour::Red};
}

namespace {

// The builder and the test below share this prefix, so a change of wording keeps them in step. No
// other caption built here starts with it.
constexpr std::string_view incompletePrefix = "Result: Check incomplete (";

} // namespace

ResultCaption incompleteCaption(const std::string &why) {
    return {std::string(incompletePrefix) + why + ")", CaptionColour::Red};
}

bool isIncompleteCaption(const ResultCaption &caption) {
    return caption.colour == CaptionColour::Red && caption.text.starts_with(incompletePrefix);
}

} // namespace logcheck
