/*
 * Maps the report's headings and field names to their texts in the current language. The
 * enumerators carry no text themselves, so code that builds a report can name a heading without
 * knowing its wording. Each literal is marked with N_ where it stands and translated on the call,
 * so nothing is kept when the language changes.
 */
#include "present/ReportText.h"

#include "language/Language.h"

namespace logcheck {

// Every case returns by name, so reordering the enumerators does not change which text belongs to
// which heading.
std::string reportHeadingText(ReportHeading heading) {
    switch (heading) {
    case ReportHeading::Title:
        return tr(N_("Evidence report of a charger log check"));
    case ReportHeading::TheCheck:
        return tr(N_("The check"));
    case ReportHeading::TheKey:
        return tr(N_("The key"));
    case ReportHeading::BillMatchedAgainst:
        return tr(N_("What a bill is matched against"));
    case ReportHeading::TheResult:
        return tr(N_("The result"));
    case ReportHeading::ProblemsToReview:
        return tr(N_("Problems to review"));
    case ReportHeading::Notes:
        return tr(N_("Notes"));
    case ReportHeading::Transactions:
        return tr(N_("Transactions"));
    case ReportHeading::EventsThatMatterForTrust:
        return tr(N_("Events that matter for trust"));
    case ReportHeading::EveryEvent:
        return tr(N_("Every event"));
    case ReportHeading::FailedRows:
        return tr(N_("Failed rows"));
    case ReportHeading::FailedRowsByReason:
        return tr(N_("Failed rows by reason"));
    case ReportHeading::PassedRows:
        return tr(N_("Passed rows"));
    case ReportHeading::Examination:
        // Examination leaves the switch and takes the text below it, so the function returns on
        // every path. A heading added without a case would also read "Examination".
        break;
    }
    return tr(N_("Examination"));
}

// Names that are also titles of the grid, such as "Unit id" and "Channel", use the same English
// text there. gettext looks up by that text, so one translation serves both, and a change of the
// English here alone would need an entry of its own.
std::string reportFieldText(ReportField field) {
    switch (field) {
    case ReportField::Program:
        return tr(N_("Program"));
    case ReportField::Checked:
        return tr(N_("Checked"));
    case ReportField::File:
        return tr(N_("File"));
    case ReportField::Size:
        return tr(N_("Size"));
    case ReportField::Sha256:
        return tr(N_("SHA-256"));
    case ReportField::LogKind:
        return tr(N_("Log kind"));
    case ReportField::Key:
        return tr(N_("Key"));
    case ReportField::Fingerprint:
        return tr(N_("Fingerprint (SHA-256)"));
    case ReportField::Standing:
        return tr(N_("Standing"));
    case ReportField::KeyRegister:
        return tr(N_("Key register"));
    case ReportField::UnitId:
        return tr(N_("Unit id"));
    case ReportField::Channel:
        return tr(N_("Channel"));
    case ReportField::KeyYouEntered:
        return tr(N_("Key you entered"));
    case ReportField::Price:
        return tr(N_("Price"));
    case ReportField::Verdict:
        return tr(N_("Verdict"));
    case ReportField::ResultCaption:
        return tr(N_("Result caption"));
    case ReportField::Rows:
        return tr(N_("Rows"));
    case ReportField::Problem:
        return tr(N_("Problem"));
    case ReportField::Note:
        // As with the headings, the last field's text is the fallback: a field without a case
        // would be labelled "Note".
        break;
    }
    return tr(N_("Note"));
}

} // namespace logcheck
