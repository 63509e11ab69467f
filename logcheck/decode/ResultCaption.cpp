/*
 * Turns the outcome of a check run into the value behind the result label, and that value into
 * English text. The caption makers at the end each set a kind and, where the kind needs one, the
 * single field that goes with it; ResultCaption::text() later switches on the kind and reads just
 * that field. Layout problems and unfinished checks get their words from helpers that can also be
 * called by themselves. verifierEnd() works one step earlier, sorting a raw exit status into a
 * reason that an incomplete caption can carry.
 */
#include "decode/ResultCaption.h"

#include "language/Language.h"

#include <sys/wait.h>

namespace logcheck {

IncompleteReason verifierEnd(int exitStatus, bool cancelled) {
    IncompleteReason why;
    // Cancellation is tested first, so a cancelled run says "cancelled" whatever status its
    // verifier left behind.
    if (cancelled) {
        why.end = VerifierEndKind::Cancelled;
    } else if (exitStatus == -1) {
        // -1 has to be tested before the signal branch, which takes only values below it.
        why.end = VerifierEndKind::WaitFailed;
    } else if (exitStatus < -1 && WIFSIGNALED(-exitStatus)) {
        // A status below -1 is a negated wait status: -9 becomes 9, for which WIFSIGNALED holds
        // and WTERMSIG gives signal 9. A negative value that names no signal falls through and is
        // kept as a plain exit status.
        why.end = VerifierEndKind::Signal;
        why.number = WTERMSIG(-exitStatus);
    } else {
        why.end = VerifierEndKind::ExitStatus;
        why.number = exitStatus;
    }
    return why;
}

std::string incompleteReasonText(const IncompleteReason &why) {
    std::string text;
    switch (why.end) {
    case VerifierEndKind::Finished:
        break;
    case VerifierEndKind::Cancelled:
        text = "cancelled";
        break;
    case VerifierEndKind::WaitFailed:
        text = "waiting for the verifier failed";
        break;
    case VerifierEndKind::Signal:
        text = "the verifier was ended by signal " + std::to_string(why.number);
        break;
    case VerifierEndKind::ExitStatus:
        text = "the verifier's exit status " + std::to_string(why.number);
        break;
    }
    // The count is added whatever the end was, and the separator only when words precede it:
    // signal 9 with 3 of 10 records gives "the verifier was ended by signal 9; 3 of 10 records
    // checked".
    if (why.recordsChecked)
        text += (text.empty() ? "" : "; ") + std::to_string(*why.recordsChecked) + " of " +
                std::to_string(why.records) + " records checked";
    return text;
}

namespace {

std::string layoutText(LayoutProblem problem) {
    return std::string("Result: ") + layoutCaptionWords(problem);
}

} // namespace

const char *layoutCaptionWords(LayoutProblem problem) {
    switch (problem) {
    case LayoutProblem::NoKey:
        return N_("Key line holds no key");
    case LayoutProblem::TextAfterKey:
        return N_("Key line holds text after the key");
    case LayoutProblem::KeyRunsIntoRecord:
        return N_("Record not separated from the key line's key");
    case LayoutProblem::RecordTooLong:
        return N_("Record line too long to be checked as one");
    case LayoutProblem::NulInKeyLine:
        return N_("Key line holds a NUL byte");
    case LayoutProblem::KeyNotAsRead:
        return N_("Key line is not exactly the key the verifier reads");
    case LayoutProblem::EventNotWhole:
        return N_("Event lines do not each hold one whole event");
    case LayoutProblem::OtherRecordChecked:
        return N_("Verifier did not check the record the rows show");
    case LayoutProblem::TextOutsideRecord:
        // Leaves the switch for the general wording below, which also serves a value outside the
        // enum. With no default label, compilers can warn when a new problem has no case here.
        break;
    }
    return N_("Log holds text outside the signed record");
}

std::string ResultCaption::text() const {
    switch (kind) {
    case CaptionKind::None:
        break;
    case CaptionKind::Ok:
        return "Result: OK!";
    case CaptionKind::Errors:
        return "Result: " + std::to_string(errorCount) + " Errors";
    case CaptionKind::EmptyLog:
        return "Log is empty!";
    case CaptionKind::UnknownFormat:
        return "Result: File format unknown";
    case CaptionKind::SignatureFailed:
        return "Result: Digital signature verification failed [" + std::to_string(verifierExitStatus) + "]";
    case CaptionKind::Layout:
        return layoutText(layout);
    case CaptionKind::Incomplete:
        return "Result: Check incomplete (" + incompleteReasonText(incompleteReason) + ")";
    }
    return "";
}

namespace {

// The fields that the kind does not use keep their defaults, so two captions of the same kind and
// value compare equal.
ResultCaption captionOf(CaptionKind kind) {
    ResultCaption caption;
    caption.kind = kind;
    return caption;
}

} // namespace

ResultCaption okCaption() {
    return captionOf(CaptionKind::Ok);
}

ResultCaption errorCountCaption(std::int32_t errorCount) {
    ResultCaption caption = captionOf(CaptionKind::Errors);
    caption.errorCount = errorCount;
    return caption;
}

ResultCaption emptyLogCaption() {
    return captionOf(CaptionKind::EmptyLog);
}

ResultCaption unknownFormatCaption() {
    return captionOf(CaptionKind::UnknownFormat);
}

ResultCaption signatureFailedCaption(int verifierExitStatus) {
    ResultCaption caption = captionOf(CaptionKind::SignatureFailed);
    caption.verifierExitStatus = verifierExitStatus;
    return caption;
}

ResultCaption incompleteCaption(const IncompleteReason &why) {
    ResultCaption caption = captionOf(CaptionKind::Incomplete);
    caption.incompleteReason = why;
    return caption;
}

ResultCaption layoutCaption(LayoutProblem problem) {
    ResultCaption caption = captionOf(CaptionKind::Layout);
    caption.layout = problem;
    return caption;
}

} // namespace logcheck
