#pragma once

#include <string>

namespace logcheck {

// The evidence report's headings, in the order the report shows them.
enum class ReportHeading {
    Title,
    TheCheck,
    TheKey,
    BillMatchedAgainst,
    TheResult,
    ProblemsToReview,
    Notes,
    Transactions,
    EventsThatMatterForTrust,
    EveryEvent,
    FailedRows,
    FailedRowsByReason,
    PassedRows,
    Examination
};

// The names of the evidence report's fields, beside which their values stand.
enum class ReportField {
    Program,
    Checked,
    File,
    Size,
    Sha256,
    LogKind,
    Key,
    Fingerprint,
    Standing,
    KeyRegister,
    UnitId,
    Channel,
    KeyYouEntered,
    Price,
    Verdict,
    ResultCaption,
    Rows,
    Problem,
    Note
};

// A heading or a field's name in the person's language ("The key", "Fingerprint (SHA-256)").
std::string reportHeadingText(ReportHeading heading);
std::string reportFieldText(ReportField field);

} // namespace logcheck
