/*
 * Assembles the help and the program's self-description from translated texts. Both are built anew
 * on each call, so they follow the language in force at that moment. The legend of the validity
 * codes comes from validityLegendLines, which keeps its wording in one place.
 */
#include "present/HelpText.h"

#include "present/ColumnHelpText.h"

#include "language/Language.h"

namespace logcheck {

// The order of the sections is part of the text: the first one says "see below" and means the last
// one, on finding the charger's key.
std::vector<HelpSection> helpSections() {
    std::vector<HelpSection> sections;
    sections.push_back({tr("What green proves"),
                        {tr("A green row's record is byte for byte what a holder of the log's key signed. The key "
                            "travels with the log, so green alone does not prove that it was the charger: compare the "
                            "key with the charger's own (see below) and enter it under the grid with Confirm key."),
                         tr("Green does not prove that a price is right: the log carries energy and times, no price "
                            "or tariff.")}});
    // One paragraph for each result a person can meet. The one on rows is no verdict kind of its
    // own: it explains the failed event log that onlyTheRowsAreUnsigned picks out. Nothing ties
    // this list to VerdictKind, so a new kind needs its paragraph added by hand.
    sections.push_back({tr("The verdicts"),
                        {tr("Passed: every row is as a holder of the log's key signed it, and nothing needs review; once you "
                            "confirmed the key, as the charger signed it."),
                         tr("Passed, with problems to review: every signature verifies, but the findings name "
                            "something to look at (F8 goes to the next one)."),
                         tr("Do not rely on this log: a record, or the whole file, is not as the charger signed it."),
                         tr("Do not rely on the rows: an event log's one signature verifies, but it does not fix "
                            "where one event ends and the next begins, and the file's lines do not show it beyond "
                            "doubt."),
                         tr("Not trusted: the signatures verify, but with another key than the one you entered."),
                         tr("Not finished: the check did not end, so it proves nothing about the rows it did not "
                            "check."),
                         tr("Nothing checked: an empty file, or one that is no charger log.")}});
    sections.push_back({tr("The column Valid"), validityLegendLines()});
    // Names the field and the Confirm key command as the window labels them, and so does the first
    // section; a renamed label must change in both, and in their translations.
    sections.push_back(
        {tr("Where to find the charger's key"),
         {tr("The charger's public key, or its SHA-256 fingerprint, is on a label on the charger; its operator also "
             "gives it on request. Paste the key or the fingerprint into the field under the grid and press Confirm "
             "key.")}});
    return sections;
}

// An empty programSha256 stands for a hash that could not be had and is shown as "not known", so
// the line never ends after its colon.
std::vector<std::string> aboutLines(const std::string &version, const std::string &programSha256) {
    return {
        fill(tr("sealview %1: checks signed charger logs row by row"), {version}),
        fill(tr("SHA-256 of this program: %1"), {programSha256.empty() ? std::string(tr("not known")) : programSha256}),
        tr("Licence: Apache License 2.0")};
}

} // namespace logcheck
