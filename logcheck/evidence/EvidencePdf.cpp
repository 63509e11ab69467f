#include "evidence/EvidencePdf.h"

#include "evidence/EvidenceText.h"
#include "evidence/PdfFlow.h"
#include "findings/Findings.h"
#include "keyinfo/KeyDescription.h"
#include "language/Language.h"
#include "present/BillText.h"
#include "present/CaptionText.h"
#include "present/FailureText.h"
#include "present/GridText.h"
#include "present/KeyText.h"
#include "present/NumberWords.h"
#include "present/ReportText.h"
#include "present/VerdictText.h"
#include "verdict/CheckVerdict.h"

#include <algorithm>
#include <cstdio>

namespace logcheck {

namespace {

// Longer cell texts are cut before they are laid out: a record line may be a hundred megabytes of anything.
constexpr std::size_t cellBytes = 256;
// Cap for texts set outside tables, such as the file name, the caption, a finding or a reason,
// which may run over many lines.
constexpr std::size_t paragraphBytes = 4096;
// Passed rows are listed this many ranges to a paragraph, so that pages break between paragraphs.
constexpr std::size_t rangesPerParagraph = 60;
// An event log of up to this many events lists every event; a longer one only those that matter for trust,
// and of these this many.
constexpr std::size_t eventsListedInFull = 1000;
// Column widths come from the title and the cells of this many failed rows from each end.
constexpr std::size_t widthSampleRows = 100;
// What a report lists in full, whatever the log's size: a report of a log with two million failed rows would
// otherwise take over a hundred thousand pages, a quarter of an hour and a gigabyte. The rest is counted, and
// the JSON report lists every row.
constexpr std::size_t listedFailedRows = 1000;
// Applies when the failed rows are too many to list: reasons past this number are summed up in one
// closing line.
constexpr std::size_t listedReasons = 30;
// Counts ranges, not rows: one range can stand for a million rows in a row, while alternating
// verdicts give a range per passed row. At 60 ranges to a paragraph this makes at most 17
// paragraphs.
constexpr std::size_t listedPassedRanges = 1000;

// The widest time a log shows, for the date columns.
constexpr std::string_view isoTimeSample = "2026-12-01T08:00:00+01:00";

// The grid's column titles, which the report sets over its tables in the person's language; the grid and its
// export keep them as they are.
[[maybe_unused]] constexpr const char *gridTitles[] = {
    N_("No."),       N_("Type"),           N_("Date"),           N_("Unit id"),
    N_("Channel"),   N_("Identification"), N_("Transaction ID"), N_("Metervalue"),
    N_("Sequence"),  N_("Error code"),     N_("Valid"),          N_("Event type"),
    N_("Event Info")};
// Transactions listed one by one; the rest are counted.
constexpr std::size_t listedTransactions = 1000;

// Failed rows that share one reason and follow each other in the grid (passed rows between them allowed).
struct ReasonGroup {
    // The full reason text, since groups are told apart by comparing it; it is cut to length when
    // it is printed.
    std::string reason;
    // Grid rows counted from 1, ascending and at least one, because a group is opened for the row
    // that goes into it.
    std::vector<int> rows;
};

// One reason of the failed rows and how many rows it fails, for the count of the rows not listed.
struct ReasonCount {
    std::string reason;
    std::size_t rows;
};

struct Content {
    std::vector<std::string> titles;
    std::vector<int> passed;
    std::vector<ReasonGroup> failedGroups; // the failed rows listed, the first listedFailedRows of them
    std::size_t failedCount = 0;
    // When not every failed row is listed: the reasons that fail the most rows, and the rows and reasons left.
    std::vector<ReasonCount> topReasons;
    std::size_t otherReasons = 0;
    std::size_t otherReasonRows = 0;
    std::vector<double> columnWidths;
    // Of an event log: the rows that show an event, and those of them that matter for trust.
    std::vector<int> events;
    std::vector<int> trustedEvents;
};

// The event's type as the log holds it, which the trust notes go by; none for a row beyond the facts.
std::int32_t eventType(const CheckOutcome &outcome, int row) {
    const EventFacts *facts = outcome.eventFactsOf(row);
    return facts ? facts->type : -1;
}

void collectEvents(const CheckOutcome &outcome, Content &content) {
    if (outcome.kind != LogKind::Events)
        return;
    for (int row = 1; row < outcome.cells.rowCount(); ++row) {
        if (!outcome.isFilled(row))
            continue;
        content.events.push_back(row);
        if (eventTrustNote(eventType(outcome, row)))
            content.trustedEvents.push_back(row);
    }
}

// Tallies by reason id instead of by text, so a log with millions of failed rows needs two small
// arrays and fetches a text just for the reasons it lists. Every id must be below reasonIds(),
// which sizes both arrays.
void countReasons(const CheckRecord &record, const std::vector<int> &failed, Content &content) {
    std::vector<std::uint32_t> rowsOf(record.outcome.reasons.reasonIds(), 0);
    std::vector<int> firstRowOf(rowsOf.size(), 0);
    for (const int row : failed) {
        const std::size_t id = record.outcome.reasons.reasonId(row);
        // The count before this row is 0 exactly at an id's first row. The failed rows come in
        // ascending order, so that is also its lowest row, kept both to break ties and to look up
        // the text later.
        if (rowsOf[id]++ == 0)
            firstRowOf[id] = row;
    }
    // An id that none of these rows carries is left out, or it would be listed as a reason with 0
    // rows.
    std::vector<std::size_t> ids;
    for (std::size_t id = 0; id < rowsOf.size(); ++id)
        if (rowsOf[id] > 0)
            ids.push_back(id);
    // Most rows first; among equals, the reason met first.
    const auto before = [&](std::size_t a, std::size_t b) {
        // Two ids cannot share a first row, since a row has one reason, so ties are settled fully
        // and the same log gives the same order each time.
        return rowsOf[a] != rowsOf[b] ? rowsOf[a] > rowsOf[b] : firstRowOf[a] < firstRowOf[b];
    };
    // Ordering the front part is enough, as the tail is just added up in any order. With 35
    // reasons, the 30 that fail the most rows are sorted and listed, and the last 5 become one
    // line.
    const std::size_t shown = std::min(ids.size(), listedReasons);
    std::partial_sort(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(shown), ids.end(), before);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i < shown) {
            // The reason's text is looked up through the first row that carries it.
            content.topReasons.push_back({record.outcome.reasons.of(firstRowOf[ids[i]]), rowsOf[ids[i]]});
        } else {
            ++content.otherReasons;
            content.otherReasonRows += rowsOf[ids[i]];
        }
    }
}

Content collect(const CheckRecord &record) {
    Content content;
    const CellTable &cells = record.outcome.cells;
    if (cells.rowCount() > 0)
        for (int col = 0; col < cells.colCount(); ++col)
            content.titles.push_back(displayText(tr(std::string(cells.cell(col, 0)).c_str()), cellBytes));
    std::vector<int> failed;
    for (int row = 1; row < cells.rowCount(); ++row) {
        if (!cells.hasTextBesideNumber(row))
            continue;
        if (record.outcome.flags.get(row) == 0) {
            content.passed.push_back(row);
            continue;
        }
        failed.push_back(row);
        if (failed.size() > listedFailedRows)
            continue;
        std::string reason = record.outcome.reasons.of(row);
        if (content.failedGroups.empty() || content.failedGroups.back().reason != reason)
            content.failedGroups.push_back({std::move(reason), {}});
        content.failedGroups.back().rows.push_back(row);
    }
    content.failedCount = failed.size();
    if (failed.size() > listedFailedRows)
        countReasons(record, failed, content);
    collectEvents(record.outcome, content);
    return content;
}

// A row's cells as the window shows them in the person's language ("Nein(5)", "2,25 kWh"); the grid and its
// export keep the log's own.
std::string shownCell(const CheckOutcome &outcome, int col, int row) {
    const std::string_view cell = outcome.cells.cell(col, row);
    // A cell the language writes otherwise is a short decoded field; a long one is cut from the log's bytes without
    // being copied whole first.
    if (currentLanguage() == Language::English || cell.size() > 4 * cellBytes)
        return displayText(cell, cellBytes);
    return displayText(shownCellText(outcome, col, row), cellBytes);
}

std::vector<std::string> rowCells(const CheckOutcome &outcome, int row) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(outcome.cells.colCount()));
    for (int col = 0; col < outcome.cells.colCount(); ++col)
        texts.push_back(shownCell(outcome, col, row));
    return texts;
}

// The widest of the words of a text (split at blanks and line ends) in the style.
double longestWord(PdfFlow &flow, std::string_view text, TextStyle style) {
    double word = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
        if (end > start)
            word = std::max(word, flow.textWidthOf(text.substr(start, end - start), style));
        start = end + 1;
    }
    return word;
}

// Widens the columns whose title or sampled cells hold a word wider than the column, with room taken from the
// columns wider than their own longest word, as far as that room goes: a word is then broken only where the
// line cannot hold every column's longest word.
void keepWordsWhole(PdfFlow &flow, const std::vector<std::string> &titles,
                    const std::vector<std::vector<std::string>> &sample, std::vector<double> &widths) {
    constexpr double padding = 8;
    std::vector<double> word(widths.size(), 0);
    for (std::size_t col = 0; col < widths.size() && col < titles.size(); ++col)
        word[col] = longestWord(flow, titles[col], TextStyle::TableHead) + padding;
    for (const std::vector<std::string> &row : sample)
        for (std::size_t col = 0; col < widths.size() && col < row.size(); ++col)
            word[col] = std::max(word[col], longestWord(flow, row[col], TextStyle::TableCell) + padding);
    double need = 0;
    double slack = 0;
    for (std::size_t col = 0; col < widths.size(); ++col) {
        need += std::max(0.0, word[col] - widths[col]);
        slack += std::max(0.0, widths[col] - word[col]);
    }
    if (need <= 0 || slack <= 0)
        return;
    const double moved = std::min(need, slack);
    for (std::size_t col = 0; col < widths.size(); ++col) {
        if (word[col] > widths[col])
            widths[col] += (word[col] - widths[col]) * moved / need;
        else
            widths[col] -= (widths[col] - word[col]) * moved / slack;
    }
}

// Each column as wide as its widest sampled cell and the longest word of its title (titles wrap onto two
// lines). When they are wider than the line together, the widest are narrowed to one common width, so that
// the short columns (the verdict, the sequence number) stay whole; a narrowed cell wraps onto more lines between
// its words, and no column is narrowed below the longest word of its title or of its cells while the line holds
// them all.
std::vector<double> columnWidths(PdfFlow &flow, const CheckRecord &record, const Content &content) {
    std::vector<int> sample;
    for (const ReasonGroup &group : content.failedGroups)
        for (int row : group.rows)
            if (sample.size() < widthSampleRows)
                sample.push_back(row);
    for (auto group = content.failedGroups.rbegin(); group != content.failedGroups.rend(); ++group)
        for (auto row = group->rows.rbegin(); row != group->rows.rend() && sample.size() < 2 * widthSampleRows; ++row)
            sample.push_back(*row);

    constexpr double padding = 8;
    // A title wraps between its words, never inside one: its longest word is the least its column takes. A
    // cell's longest word is kept whole too where the line has room for every column's.
    std::vector<double> least;
    std::vector<double> leastOfCells;
    std::vector<double> widths;
    for (std::size_t col = 0; col < content.titles.size(); ++col) {
        const double word = longestWord(flow, content.titles[col], TextStyle::TableHead);
        double width = word;
        double cellWord = word;
        for (int row : sample) {
            const std::string text = shownCell(record.outcome, static_cast<int>(col), row);
            width = std::max(width, flow.textWidthOf(text, TextStyle::TableCell));
            cellWord = std::max(cellWord, longestWord(flow, text, TextStyle::TableCell));
        }
        least.push_back(word + padding);
        leastOfCells.push_back(cellWord + padding);
        widths.push_back(width + padding);
    }
    // The date column keeps room for the widest date of the rows listed, up to a whole ISO 8601 time with its
    // zone offset: a date cut short proves nothing. Only the other columns are narrowed.
    const std::size_t dateColumn = record.outcome.kind == LogKind::Events ? 1 : 2;
    if (dateColumn < widths.size()) {
        const double wholeTime = flow.textWidthOf(isoTimeSample, TextStyle::TableCell);
        double dateWidth = least[dateColumn] - padding;
        std::size_t listed = 0;
        for (const ReasonGroup &group : content.failedGroups)
            for (auto row = group.rows.begin(); row != group.rows.end() && listed < listedFailedRows; ++row, ++listed)
                dateWidth = std::max(
                    dateWidth,
                    std::min(wholeTime, flow.textWidthOf(shownCell(record.outcome, static_cast<int>(dateColumn), *row),
                                                         TextStyle::TableCell)));
        widths[dateColumn] = least[dateColumn] = dateWidth + padding;
    }
    // Narrowed to a common width, each column down to its least where that leaves the line too wide still: the
    // widest cells give room first, the short columns (the verdict, the sequence number) and whole title words
    // stay. Only where the titles' words alone are wider than the line are they broken too.
    double cellWordsTotal = 0;
    for (std::size_t col = 0; col < least.size(); ++col)
        cellWordsTotal += col == dateColumn ? least[col] : leastOfCells[col];
    if (cellWordsTotal <= PdfFlow::textWidth)
        for (std::size_t col = 0; col < least.size(); ++col)
            if (col != dateColumn)
                least[col] = leastOfCells[col];
    double leastTotal = 0;
    for (double width : least)
        leastTotal += width;
    const bool keepWords = leastTotal <= PdfFlow::textWidth;
    const auto narrowed = [&](std::size_t col, double cap) {
        if (col == dateColumn)
            return widths[col];
        const double capped = std::min(widths[col], cap);
        return keepWords ? std::max(capped, least[col]) : capped;
    };
    const auto totalUpTo = [&](double cap) {
        double total = 0;
        for (std::size_t col = 0; col < widths.size(); ++col)
            total += narrowed(col, cap);
        return total;
    };
    if (totalUpTo(PdfFlow::textWidth) > PdfFlow::textWidth) {
        double low = 0;
        double high = PdfFlow::textWidth;
        for (int step = 0; step < 40; ++step) {
            const double cap = (low + high) / 2;
            (totalUpTo(cap) > PdfFlow::textWidth ? high : low) = cap;
        }
        for (std::size_t col = 0; col < widths.size(); ++col)
            widths[col] = narrowed(col, low);
    }
    return widths;
}

// Names at most eight ranges, then an ellipsis. The number in brackets covers every row given, so
// a shortened list still tells the group's size: rows 3, 4, 5 and 9 make two ranges and a count of
// 4.
std::string rowsText(const std::vector<int> &rows) {
    const std::vector<std::string> ranges = rowRanges(rows);
    std::string text = rows.size() == 1 ? tr("row ") : tr("rows ");
    const std::size_t shown = std::min<std::size_t>(ranges.size(), 8);
    for (std::size_t i = 0; i < shown; ++i)
        text += (i > 0 ? ", " : "") + ranges[i];
    if (shown < ranges.size())
        text += ", \u2026";
    // A single row needs no count, as its own number says it all.
    if (rows.size() > 1)
        text += fill(tr(" (%1 rows)"), {groupedNumber(rows.size())});
    return text;
}

void keySection(PdfFlow &flow, const CheckRecord &record) {
    flow.paragraph(reportHeadingText(ReportHeading::TheKey), TextStyle::Heading, 14);
    if (!record.outcome.keyLine) {
        flow.field(reportFieldText(ReportField::Key), tr("none: the check ended before the log's key line"));
        return;
    }
    const std::optional<KeyDescription> &key = record.outcome.key;
    if (!key) {
        flow.field(reportFieldText(ReportField::Key), tr("the key line holds no readable public key"));
        return;
    }
    flow.field(reportFieldText(ReportField::Key), key->kind);
    flow.field(reportFieldText(ReportField::Fingerprint), key->fingerprint, TextStyle::Mono);
    const std::optional<KeyConfirmation> &confirmation = record.outcome.keyConfirmation;
    const bool differs = confirmation && confirmation->match == KeyMatch::Different;
    flow.setInk(differs ? PdfFlow::Ink::Red : PdfFlow::Ink::Black);
    flow.field(reportFieldText(ReportField::Standing), keyStandingText(confirmation));
    const bool registerDenies = record.outcome.keyRegister == RegisterJudgement::Denies;
    flow.setInk(registerDenies ? PdfFlow::Ink::Red : PdfFlow::Ink::Black);
    for (const std::string &line : record.keyRegisterLines)
        flow.field(reportFieldText(ReportField::KeyRegister), displayText(line, paragraphBytes));
    flow.setInk(PdfFlow::Ink::Black);
}

// What the bill of a charging session is matched against: the charger and its channels as the signed records
// name them, the key the person compared, and that no price is in the log.
void billSection(PdfFlow &flow, const CheckRecord &record) {
    flow.paragraph(reportHeadingText(ReportHeading::BillMatchedAgainst), TextStyle::Heading, 14);
    if (record.outcome.kind == LogKind::Transactions) {
        flow.field(reportFieldText(ReportField::UnitId),
                   displayText(signedUnitIdsText(record.outcome), paragraphBytes));
        flow.field(reportFieldText(ReportField::Channel),
                   displayText(signedChannelsText(record.outcome), paragraphBytes));
    }
    flow.field(reportFieldText(ReportField::KeyYouEntered), displayText(enteredKeyText(record.outcome), paragraphBytes),
               record.outcome.keyEntry ? TextStyle::Mono : TextStyle::Body);
    flow.field(reportFieldText(ReportField::Price), noPriceText());
}

void resultSection(PdfFlow &flow, const CheckRecord &record) {
    flow.paragraph(reportHeadingText(ReportHeading::TheResult), TextStyle::Heading, 14);
    const CheckVerdict &verdict = record.outcome.verdict;
    // Green only for a pass that leaves nothing to review; the word says it without colour.
    flow.setInk(verdict.kind == VerdictKind::Passed ? PdfFlow::Ink::Green
                : verdict.passed()                  ? PdfFlow::Ink::Black
                                                    : PdfFlow::Ink::Red);
    flow.field(reportFieldText(ReportField::Verdict),
               verdictHeadlineText(verdict) + ". " + verdictSentenceText(verdict), TextStyle::Strong);
    flow.setInk(PdfFlow::Ink::Black);
    // The caption as the window's result line shows it in the person's language.
    flow.field(reportFieldText(ReportField::ResultCaption),
               displayText(captionText(record.outcome.caption), paragraphBytes));
    const RowCounts &counts = record.outcome.counts;
    flow.field(reportFieldText(ReportField::Rows), fill(tr("%1 shown: %2 passed, %3 failed"),
                                                        {groupedNumber(static_cast<std::uint64_t>(counts.rows)),
                                                         groupedNumber(static_cast<std::uint64_t>(counts.passed)),
                                                         groupedNumber(static_cast<std::uint64_t>(counts.failed()))}));
}

// Problems right under the verdict, notes after the events: a problem never waits behind pages of notes.
void findingsSection(PdfFlow &flow, const CheckRecord &record, Finding::Kind kind) {
    const bool problems = kind == Finding::Kind::Problem;
    flow.paragraph(problems ? reportHeadingText(ReportHeading::ProblemsToReview)
                            : reportHeadingText(ReportHeading::Notes),
                   TextStyle::Heading, 14);
    bool any = false;
    flow.setInk(problems ? PdfFlow::Ink::Red : PdfFlow::Ink::Black);
    // A failed check is the first problem: the rows it concerns and what that means, before any finding.
    if (const std::string failure = failureText(record.outcome); problems && !failure.empty()) {
        flow.field(reportFieldText(ReportField::Problem), displayText(failure, paragraphBytes));
        any = true;
    }
    if (problems && record.outcome.keyConfirmation && record.outcome.keyConfirmation->match == KeyMatch::Different) {
        flow.field(reportFieldText(ReportField::Problem),
                   tr("Signed with another key than the one the user entered (see \"The key\")."));
        any = true;
    }
    if (problems && record.outcome.keyRegister == RegisterJudgement::Denies) {
        flow.field(reportFieldText(ReportField::Problem),
                   tr("The key register names another key or another unit (see \"The key\")."));
        any = true;
    }
    for (const Finding &finding : record.outcome.findings) {
        if (finding.kind != kind)
            continue;
        flow.field(problems ? reportFieldText(ReportField::Problem) : reportFieldText(ReportField::Note),
                   displayText(finding.text, paragraphBytes));
        any = true;
    }
    flow.setInk(PdfFlow::Ink::Black);
    if (!any)
        flow.paragraph(tr("None."), TextStyle::Body, 2);
}

// Every value a bill is checked against, one transaction to a table row: what a session cost can be read off
// without adding up rows.
void transactionsSection(PdfFlow &flow, const CheckRecord &record) {
    flow.paragraph(reportHeadingText(ReportHeading::Transactions), TextStyle::Heading, 14);
    const std::vector<TransactionSummary> &transactions = record.outcome.transactions;
    flow.paragraph(tr("From the rows that passed, one line per transaction: readings are the meter's absolute "
                      "register; energy is the last reading minus the start's, unknown without a start. Complete: "
                      "start and commit present, no failed row and no missing record number between them."),
                   TextStyle::Small, 2);
    if (transactions.empty()) {
        flow.paragraph(tr("None."), TextStyle::Body, 2);
        return;
    }
    const double date = flow.textWidthOf(isoTimeSample, TextStyle::TableCell) + 8;
    const double reading = flow.textWidthOf("999,999,999 Wh", TextStyle::TableCell) + 8;
    const std::vector<double> widths{70, 60, date, 50, reading, 62, 50, 0};
    std::vector<double> fitted = widths;
    double used = 0;
    for (double width : widths)
        used += width;
    // The last column holds the word for a transaction's completeness whole. Where the language's word is
    // longer than the room left, the room comes from the first column and the energy's, which hold short texts.
    const double status = std::max(flow.textWidthOf(tr("complete"), TextStyle::TableCell),
                                   flow.textWidthOf(tr("INCOMPLETE"), TextStyle::TableCell)) +
                          8;
    const double shortfall = status - (PdfFlow::textWidth - used);
    if (shortfall > 0) {
        fitted[0] -= shortfall / 2;
        fitted[5] -= shortfall / 2;
        used -= shortfall;
    }
    fitted.back() = std::max(30.0, PdfFlow::textWidth - used);
    const std::vector<std::string> titles{
        tr("Transaction, channel"),  tr("Identification"), tr("Start, end"),    tr("Duration"),
        tr("Reading at start, end"), tr("Energy"),         tr("Average power"), tr("Rows, complete")};
    const auto texts = [&](const TransactionSummary &t) {
        return std::vector<std::string>{
            displayText(t.id, cellBytes) + "\n" + tr("channel ") + displayText(t.channel, cellBytes),
            displayText(t.identification, cellBytes),
            displayText(t.startTime, cellBytes) + "\n" + displayText(t.endTime, cellBytes),
            durationText(t.durationSeconds),
            wattHourText(t.startReadingWh) + "\n" + wattHourText(t.endReadingWh),
            energyText(t.energyWh),
            powerText(t.averagePowerW),
            rowRangesText(t.rows, 3) + "\n" + (t.complete ? tr("complete") : tr("INCOMPLETE"))};
    };
    std::vector<std::vector<std::string>> sample;
    for (std::size_t i = 0; i < transactions.size() && i < widthSampleRows; ++i)
        sample.push_back(texts(transactions[i]));
    keepWordsWhole(flow, titles, sample, fitted);
    const auto head = [&] { flow.tableRow(titles, fitted, TextStyle::TableHead, 2); };
    flow.keepSpace(5 * flow.lineHeight(TextStyle::TableCell));
    head();
    flow.onNewPage(head);
    // Both passes lay out the texts: they decide the row's height.
    for (std::size_t i = 0; i < transactions.size() && i < listedTransactions; ++i)
        flow.tableRow(texts(transactions[i]), fitted, TextStyle::TableCell, 2);
    flow.onNewPage(nullptr);
    if (transactions.size() > listedTransactions)
        flow.paragraph(fill(tr("%1 more transactions not listed here; the JSON report (sealreport --json) lists every "
                               "one."),
                            {groupedNumber(transactions.size() - listedTransactions)}),
                       TextStyle::Small, 2);
}

// Lines for the person who checked the log, so that a paper copy can be filed as evidence.
void signatureSection(PdfFlow &flow) {
    const std::string line(40, '_');
    constexpr double headingSpace = 14;
    constexpr double labelSpace[] = {16, 12, 12};
    constexpr double lineSpace = 2;
    // The block is kept on one page whole, its heading with it: a signature on a page of its own signs nothing.
    double height = headingSpace + flow.lineHeight(TextStyle::Heading);
    for (double space : labelSpace)
        height += space + lineSpace + 2 * flow.lineHeight(TextStyle::Body);
    flow.keepSpace(height);
    flow.paragraph(reportHeadingText(ReportHeading::Examination), TextStyle::Heading, headingSpace);
    const std::string labels[] = {tr("Checked by"), tr("Date"), tr("Signature")};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        flow.paragraph(labels[i], TextStyle::Body, labelSpace[i]);
        flow.paragraph(line, TextStyle::Body, lineSpace);
    }
}

// The events of an event log: those that matter for trust with why, and in a short log every event.
void eventsSection(PdfFlow &flow, const CheckRecord &record, const Content &content) {
    const CellTable &cells = record.outcome.cells;
    flow.paragraph(reportHeadingText(ReportHeading::EventsThatMatterForTrust), TextStyle::Heading, 14);
    // With the log's signature rejected, or rows outside it, no event is the charger's.
    if (record.outcome.reasons.failsEveryRow()) {
        flow.paragraph(tr("None listed: the log's signature does not cover its rows as shown (see the failed rows)."),
                       TextStyle::Body, 2);
        return;
    }
    const CheckOutcome &outcome = record.outcome;
    const std::vector<int> &events = content.events;
    const std::vector<int> &trusted = content.trustedEvents;
    const auto head = [&](std::vector<std::string> titles, const std::vector<double> &widths) {
        flow.tableRow(titles, widths, TextStyle::TableHead, 1);
    };
    const double number = 36;
    const double date = 112;
    const double type = 116;
    const double rest = PdfFlow::textWidth - number - date - type;
    const std::vector<std::string> trustTitles{tr("No."), tr("Date"), tr("Event type"), tr("Event Info"),
                                               tr("Why it matters")};
    const auto trustTexts = [&](int row) {
        return std::vector<std::string>{displayText(cells.cell(0, row), cellBytes),
                                        displayText(outcome.field(EventField::Date, row), cellBytes),
                                        displayText(outcome.field(EventField::Type, row), cellBytes),
                                        displayText(outcome.field(EventField::Info, row), cellBytes),
                                        std::string(eventTrustNote(eventType(outcome, row)).value_or(""))};
    };
    std::vector<double> trustWidths{number, date, type, rest * 0.4, rest * 0.6};
    std::vector<std::vector<std::string>> sample;
    for (std::size_t i = 0; i < trusted.size() && i < widthSampleRows; ++i)
        sample.push_back(trustTexts(trusted[i]));
    keepWordsWhole(flow, trustTitles, sample, trustWidths);
    if (trusted.empty()) {
        flow.paragraph(tr("None."), TextStyle::Body, 2);
    } else {
        flow.keepSpace(3 * flow.lineHeight(TextStyle::TableCell));
        head(trustTitles, trustWidths);
        flow.onNewPage([&] { head(trustTitles, trustWidths); });
        for (std::size_t i = 0; i < trusted.size() && i < eventsListedInFull; ++i) {
            // Both passes lay out the texts: they decide the row's height.
            flow.tableRow(trustTexts(trusted[i]), trustWidths, TextStyle::TableCell, 3);
        }
        flow.onNewPage(nullptr);
        if (trusted.size() > eventsListedInFull)
            flow.paragraph(fill(tr("%1 more not listed here; the findings name their rows."),
                                {groupedNumber(trusted.size() - eventsListedInFull)}),
                           TextStyle::Small, 2);
    }

    flow.paragraph(reportHeadingText(ReportHeading::EveryEvent), TextStyle::Heading, 14);
    if (events.size() > eventsListedInFull) {
        flow.paragraph(fill(tr("The log holds %1 events, more than the %2 this report lists one by one; the grid "
                               "export holds every one."),
                            {groupedNumber(events.size()), groupedNumber(eventsListedInFull)}),
                       TextStyle::Body, 2);
        return;
    }
    std::vector<double> eventWidths{number, date, type, PdfFlow::textWidth - number - date - type};
    const std::vector<std::string> eventTitles{tr("No."), tr("Date"), tr("Event type"), tr("Event Info")};
    sample.clear();
    for (std::size_t i = 0; i < events.size() && i < widthSampleRows; ++i)
        sample.push_back(rowCells(outcome, events[i]));
    keepWordsWhole(flow, eventTitles, sample, eventWidths);
    flow.keepSpace(3 * flow.lineHeight(TextStyle::TableCell));
    head(eventTitles, eventWidths);
    flow.onNewPage([&] { head(eventTitles, eventWidths); });
    for (const int row : events)
        flow.tableRow(rowCells(outcome, row), eventWidths, TextStyle::TableCell);
    flow.onNewPage(nullptr);
}

void failedSection(PdfFlow &flow, const CheckRecord &record, const Content &content) {
    // The section's heading and note go with the first reason's table, never alone at a page's end.
    if (content.failedCount > 0)
        flow.keepSpace(14 + flow.lineHeight(TextStyle::Heading) + 4 * flow.lineHeight(TextStyle::Small) +
                       3 * flow.lineHeight(TextStyle::Strong) + 8 + 4 * flow.lineHeight(TextStyle::TableCell));
    flow.paragraph(reportHeadingText(ReportHeading::FailedRows), TextStyle::Heading, 14);
    if (content.failedCount == 0) {
        flow.paragraph(tr("No row failed."), TextStyle::Body, 2);
        return;
    }
    const bool allListed = content.failedCount <= listedFailedRows;
    flow.paragraph(allListed ? std::string(tr("Each failed row with its decoded fields, under the reason it failed."))
                             : fill(tr("The first %1 of the %2 failed rows with their decoded fields, under the reason "
                                       "they failed; the other %3 are not listed here, and all of them are counted by "
                                       "reason after the tables. The JSON report (sealreport --json) lists every row "
                                       "with its reason."),
                                    {groupedNumber(listedFailedRows), groupedNumber(content.failedCount),
                                     groupedNumber(content.failedCount - listedFailedRows)}),
                   TextStyle::Small, 2);
    for (const ReasonGroup &group : content.failedGroups) {
        const std::string reason = displayText(group.reason, paragraphBytes);
        const std::string heading = tr("Failed: ") + reason + " \u2014 " + rowsText(group.rows);
        const auto tableHead = [&] { flow.tableRow(content.titles, content.columnWidths, TextStyle::TableHead, 2); };
        // The heading, the table's titles and its first row stay together.
        flow.keepSpace(3 * flow.lineHeight(TextStyle::Strong) + 3 * flow.lineHeight(TextStyle::TableCell));
        flow.setInk(PdfFlow::Ink::Red);
        flow.paragraph(heading, TextStyle::Strong, 8);
        flow.setInk(PdfFlow::Ink::Black);
        tableHead();
        flow.onNewPage([&] {
            flow.setInk(PdfFlow::Ink::Red);
            flow.paragraph(tr("Failed (continued): ") + reason, TextStyle::Strong);
            flow.setInk(PdfFlow::Ink::Black);
            tableHead();
        });
        // The counting pass lays out the texts too: a row is as high as its cells need.
        for (int row : group.rows)
            flow.tableRow(rowCells(record.outcome, row), content.columnWidths, TextStyle::TableCell);
        flow.onNewPage(nullptr);
    }
    if (allListed)
        return;
    flow.paragraph(reportHeadingText(ReportHeading::FailedRowsByReason), TextStyle::Strong, 10);
    flow.paragraph(tr("Every failed row, listed or not, counted under its reason; the reasons that fail the most "
                      "rows first."),
                   TextStyle::Small, 2);
    for (const ReasonCount &count : content.topReasons)
        flow.field(groupedNumber(count.rows) + (count.rows == 1 ? tr(" row") : tr(" rows")),
                   displayText(count.reason, paragraphBytes));
    if (content.otherReasons > 0)
        flow.field(groupedNumber(content.otherReasonRows) + (content.otherReasonRows == 1 ? tr(" row") : tr(" rows")),
                   groupedNumber(content.otherReasons) +
                       (content.otherReasons == 1 ? tr(" other reason")
                                                  : tr(" other reasons, none failing more rows than those above")) +
                       tr(" (not listed here: see the JSON report)"));
}

void passedSection(PdfFlow &flow, const Content &content) {
    flow.paragraph(reportHeadingText(ReportHeading::PassedRows), TextStyle::Heading, 14);
    if (content.passed.empty()) {
        flow.paragraph(tr("No row passed."), TextStyle::Body, 2);
        return;
    }
    // The rows of the first ranges only: a log whose passed and failed rows alternate has a range for every
    // other row.
    std::size_t listedRows = 0;
    std::size_t rangeCount = 0;
    for (std::size_t i = 0; i < content.passed.size(); ++i) {
        if (i == 0 || content.passed[i] != content.passed[i - 1] + 1)
            ++rangeCount;
        if (rangeCount <= listedPassedRanges)
            listedRows = i + 1;
    }
    const std::vector<std::string> ranges =
        rowRanges(std::vector<int>(content.passed.begin(), content.passed.begin() + static_cast<long>(listedRows)));
    const std::string count = groupedNumber(content.passed.size());
    for (std::size_t first = 0; first < ranges.size(); first += rangesPerParagraph) {
        std::string text = first == 0 ? (content.passed.size() == 1 ? std::string(tr("1 row passed: row "))
                                                                    : fill(tr("%1 rows passed: rows "), {count}))
                                      : "";
        const std::size_t end = std::min(ranges.size(), first + rangesPerParagraph);
        for (std::size_t i = first; i < end; ++i)
            text += (i > first ? ", " : "") + ranges[i];
        text += end < ranges.size() ? "," : listedRows < content.passed.size() ? ", \u2026" : ".";
        flow.paragraph(text, TextStyle::Body, 2);
    }
    if (listedRows < content.passed.size())
        flow.paragraph(
            fill(tr("The other %1 passed rows, in %2 more ranges up to row %3, are not listed here; the "
                    "JSON report (sealreport --json) lists every row."),
                 {groupedNumber(content.passed.size() - listedRows), groupedNumber(rangeCount - listedPassedRanges),
                  groupedNumber(static_cast<std::uint64_t>(content.passed.back()))}),
            TextStyle::Body, 2);
}

void layOut(PdfFlow &flow, const CheckRecord &record, const Content &content) {
    flow.paragraph(reportHeadingText(ReportHeading::Title), TextStyle::Title);
    flow.paragraph(tr("What was checked, with what and when, and what the check found. The verdicts are the "
                      "verifier's; the rows are as the log holds them, decoded."),
                   TextStyle::Small, 4);

    flow.paragraph(reportHeadingText(ReportHeading::TheCheck), TextStyle::Heading, 14);
    flow.field(reportFieldText(ReportField::Program), record.program);
    flow.field(reportFieldText(ReportField::Checked), checkedTimeText(record.checkedAt));
    flow.field(reportFieldText(ReportField::File), displayText(record.fileName, paragraphBytes));
    if (record.outcome.file.digest) {
        flow.field(reportFieldText(ReportField::Size),
                   fill(tr("%1 bytes"), {groupedNumber(record.outcome.file.digest->size)}));
        flow.field(reportFieldText(ReportField::Sha256), record.outcome.file.digest->sha256, TextStyle::Mono);
    } else {
        flow.field(reportFieldText(ReportField::Sha256), tr("not known"));
    }
    flow.field(reportFieldText(ReportField::LogKind), logKindText(record.outcome.kind));

    keySection(flow, record);
    resultSection(flow, record);
    findingsSection(flow, record, Finding::Kind::Problem);
    billSection(flow, record);
    if (record.outcome.kind == LogKind::Transactions)
        transactionsSection(flow, record);
    if (record.outcome.kind == LogKind::Events)
        eventsSection(flow, record, content);
    findingsSection(flow, record, Finding::Kind::Note);
    failedSection(flow, record, content);
    passedSection(flow, content);
    signatureSection(flow);
}

} // namespace

int writeEvidencePdf(const CheckRecord &record, const std::string &path, ReportProgress *progress) {
    const std::string fileName = displayText(record.fileName, paragraphBytes);
    const std::string digest = record.outcome.file.digest ? "SHA-256 " + shortDigest(record.outcome.file.digest->sha256)
                                                          : std::string(tr("SHA-256 not known"));
    const PageFurniture furniture{tr("Evidence report") + std::string(" \u00b7 ") + fileName + " \u00b7 " + digest,
                                  record.program + tr(" \u00b7 checked ") + utcTimeText(record.checkedAt)};
    const auto stopWhenAsked = [progress] {
        if (progress && progress->cancel)
            throw ReportCancelled();
    };

    PdfDocument document(path, tr("Evidence report: ") + fileName, record.program, record.paper);
    Content content = collect(record);
    int pages = 0;
    {
        PdfFlow counting(document, furniture, 0);
        counting.onPageEnd(stopWhenAsked);
        content.columnWidths = columnWidths(counting, record, content);
        layOut(counting, record, content);
        pages = counting.finish();
    }
    if (progress)
        progress->pages = pages;
    PdfFlow drawing(document, furniture, pages);
    drawing.onPageEnd([&] {
        if (progress)
            ++progress->pagesDone;
        stopWhenAsked();
    });
    layOut(drawing, record, content);
    drawing.finish();
    document.finish(progress ? progress->beforeSaving : std::function<void()>{});
    return pages;
}

// The elapsed time is cut to whole seconds and its minutes run on past an hour: 3725000
// milliseconds read (62:05).
std::string reportProgressText(int pagesDone, int pages, long long elapsedMilliseconds) {
    const long long seconds = elapsedMilliseconds / 1000;
    const std::string time =
        "(" + std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) + ")";
    if (pages == 0)
        return fill(tr("Laying out the report %1"), {time});
    // Names the page being worked on, one more than those done. The cap keeps the last step at
    // page 12 of 12 instead of 13.
    return fill(tr("Writing page %1 of %2 %3"),
                {groupedNumber(static_cast<std::uint64_t>(std::min(pagesDone + 1, pages))),
                 groupedNumber(static_cast<std::uint64_t>(pages)), time});
}

} // namespace logcheck
