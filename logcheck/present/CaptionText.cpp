/*
 * Puts result captions, log kinds and counts into words for display. captionText leaves English to
 * the caption itself and builds other languages from translated templates, filling the inner
 * phrase before placing it in the "Result: %1" frame. For an incomplete check it goes through
 * incompleteWords, which joins how the verifier ended with how far it got. Counts are grouped by
 * countText, while signal numbers and exit statuses are written as plain digits.
 */
#include "present/CaptionText.h"

#include "language/Language.h"
#include "present/NumberWords.h"

namespace logcheck {

namespace {

// A verifier that finished gives an empty text, which incompleteWords relies on to leave out the
// "; " separator.
std::string verifierEndWords(const IncompleteReason &why) {
    switch (why.end) {
    case VerifierEndKind::Finished:
        break;
    case VerifierEndKind::Cancelled:
        return tr("cancelled");
    case VerifierEndKind::WaitFailed:
        return tr("waiting for the verifier failed");
    case VerifierEndKind::Signal:
        return fill(tr("the verifier was ended by signal %1"), {std::to_string(why.number)});
    case VerifierEndKind::ExitStatus:
        return fill(tr("the verifier's exit status %1"), {std::to_string(why.number)});
    }
    return "";
}

std::string incompleteWords(const IncompleteReason &why) {
    std::string text = verifierEndWords(why);
    // A cancelled check with 3 of 10 records done reads "cancelled; 3 of 10 records checked";
    // after a normal finish only the second half appears. Without a recorded count that half is
    // left out, whereas a recorded 0 is still written.
    if (why.recordsChecked)
        text += (text.empty() ? "" : "; ") +
                fill(tr("%1 of %2 records checked"), {countText(static_cast<long long>(*why.recordsChecked)),
                                                      countText(static_cast<long long>(why.records))});
    return text;
}

} // namespace

// Negating the smallest long long would overflow, so one is added before the negation and again
// afterwards as an unsigned number: -5 becomes 4, then 5.
std::string countText(long long count) {
    // Grouped as the row numbers beside it are: "1 of 20,000 rows failed (row 20,000)".
    if (count < 0)
        return "-" + groupedNumber(static_cast<std::uint64_t>(-(count + 1)) + 1);
    return groupedNumber(static_cast<std::uint64_t>(count));
}

std::string logKindText(const std::optional<LogKind> &kind) {
    if (kind) {
        switch (*kind) {
        case LogKind::Transactions:
            return tr("Transaction log");
        case LogKind::Events:
            return tr("Event log");
        case LogKind::Empty:
            return tr("Empty log");
        case LogKind::Unknown:
            break;
        }
    }
    // Reached both when no kind is set and for LogKind::Unknown, which leaves the switch by its
    // break.
    return tr("Unknown format");
}

std::string captionText(const ResultCaption &caption) {
    // This has to come before the switch, so that English captions keep the exact bytes of
    // caption.text() and do not pass through templates or number grouping.
    if (currentLanguage() == Language::English)
        return caption.text();
    switch (caption.kind) {
    case CaptionKind::None:
        break;
    case CaptionKind::Layout:
        return fill(tr("Result: %1"), {tr(layoutCaptionWords(caption.layout))});
    case CaptionKind::EmptyLog:
        return tr("Log is empty!");
    case CaptionKind::Ok:
        return fill(tr("Result: %1"), {tr("OK!")});
    case CaptionKind::UnknownFormat:
        return fill(tr("Result: %1"), {tr("File format unknown")});
    case CaptionKind::Errors:
        return fill(tr("Result: %1"), {fill(tr("%1 Errors"), {countText(caption.errorCount)})});
    case CaptionKind::SignatureFailed:
        return fill(tr("Result: %1"), {fill(tr("Digital signature verification failed [%1]"),
                                            {std::to_string(caption.verifierExitStatus)})});
    case CaptionKind::Incomplete:
        return fill(tr("Result: %1"), {fill(tr("Check incomplete (%1)"), {incompleteWords(caption.incompleteReason)})});
    }
    // CaptionKind::None has no template of its own and ends here, with the caption's own text in
    // every language.
    return caption.text();
}

} // namespace logcheck
