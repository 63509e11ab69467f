/*
 * Goes through the rows of a transaction or event log and reports what a reader of the grid could
 * miss: hidden characters, the export's separator inside a cell, sequence numbers that differ from
 * the checked ones, and signed fields without a column. The two public functions wrap the grid or
 * the decoded rows in an adapter with the same three methods, and one template does the work for
 * both. Findings gather in one list per kind during a single pass over the rows and are joined at
 * the end, so the result is ordered by kind first and by row within a kind.
 */
#include "marks/MarkFindings.h"

#include "decode/GridLayout.h"
#include "language/Language.h"
#include "marks/HiddenText.h"
#include "marks/VisibleText.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace logcheck {

namespace {

// A column whose cells are looked at. The name is kept in English and goes through phrase() when a
// finding is made, so these tables can be constants whatever language is chosen.
struct NamedColumn {
    int col;
    const char *name; // English, marked for the catalogue
};

constexpr std::array<NamedColumn, 5> transactionColumns{{
    {static_cast<int>(TransactionField::Date), N_("date")},
    {static_cast<int>(TransactionField::UnitId), N_("unit id")},
    {static_cast<int>(TransactionField::Channel), N_("channel")},
    {static_cast<int>(TransactionField::Identification), N_("identification")},
    {static_cast<int>(TransactionField::TransactionId), N_("transaction ID")},
}};

constexpr std::array<NamedColumn, 2> eventColumns{{
    {static_cast<int>(EventField::Date), N_("date")},
    {static_cast<int>(EventField::Info), N_("text")},
}};

// Of each kind the first findingsListedPerKind are listed; the rest are summed up in one more.
class KindList {
public:
    KindList(const char *kind, const char *code, Finding::Kind severity = Finding::Kind::Problem)
        : m_kind(kind), m_code(code), m_severity(severity) {}

    // Takes one occurrence. While there is room it becomes a finding of its own; after that its
    // text is dropped and only the count and the row are kept, which bounds the list however many
    // cells are affected.
    void add(const Phrase &text, int row) {
        if (m_listed.size() < findingsListedPerKind) {
            m_listed.push_back({m_severity, text.local(), {row}, 1, m_code, text.english()});
            return;
        }
        // Comparing with the last row is enough to avoid repeats because rows arrive in ascending
        // order. Occurrences in rows 12, 12 and 14 give a count of 3 but the rows 12 and 14.
        if (m_moreRows.empty() || m_moreRows.back() != row)
            m_moreRows.push_back(row);
        ++m_more;
    }

    // Moves the gathered findings out, so it can be called only on a list that is given up, and
    // once.
    void appendTo(std::vector<Finding> &findings) && {
        findings.insert(findings.end(), std::make_move_iterator(m_listed.begin()),
                        std::make_move_iterator(m_listed.end()));
        if (m_more == 0)
            return;
        // The text is made first because it reads m_moreRows, which the finding below then takes
        // over.
        const Phrase text = phrase(N_("%1 more %2 (rows %3)"),
                                   {std::to_string(m_more), phrase(m_kind, {}), rowRangesPhrase(m_moreRows)});
        findings.push_back(
            {Finding::Kind::Problem, text.local(), std::move(m_moreRows), m_more, m_code, text.english()});
    }

private:
    const char *m_kind;
    std::string m_code;
    Finding::Kind m_severity;
    std::vector<Finding> m_listed;
    std::vector<int> m_moreRows;
    std::size_t m_more = 0;
};

// fieldName gives the field's name in words: made only for a text that holds such a character, since every cell
// of a large log is looked at.
template <typename FieldName>
void checkHidden(KindList &list, std::string_view text, const FieldName &fieldName, int row) {
    // At most one finding comes from each text, naming the strongest kind it holds.
    if (const std::optional<HiddenCharacter> hidden = hiddenCharacterIn(text))
        list.add(phrase(N_("Row %1's %2 holds %3"), {std::to_string(row), fieldName(), hiddenCharacterPhrase(*hidden)}),
                 row);
}

// The unshown fields as a note quotes them: each in double quotes, the whole cut short where it is long.
std::string quotedFields(const RowRecord &record) {
    constexpr std::size_t quotedBytes = 120;
    std::string quoted;
    for (std::size_t field = shownRecordFields; field < record.fields.size(); ++field) {
        // The length is tested before a field is added, not after, so the result can run past the
        // limit by one field. After a first field of 100 bytes the quote holds 102, a second is
        // still added, and a third becomes the ellipsis.
        if (quoted.size() >= quotedBytes)
            return quoted + ", \u2026";
        quoted +=
            (quoted.empty() ? "\"" : ", \"") + std::string(cutAtCharacter(record.fields[field], quotedBytes)) + "\"";
    }
    return quoted;
}

// The grid's data rows as markFindings reads them, from the grid itself or from the rows it is filled with.
struct GridCells {
    // Only a reference is held, so the adapter must not outlive the table; here it lives for one
    // call.
    const CellTable &cells;
    int rowCount() const { return cells.rowCount(); }
    int colCount() const { return cells.colCount(); }
    std::string_view cell(int col, int row) const { return cells.cell(col, row); }
};

struct RowsCells {
    const DecodedRows &rows;
    // As the grid: a title row, then one row for each decoded row.
    int rowCount() const { return rows.lastRow() + 1; }
    int colCount() const { return rows.colCount(); }
    std::string_view cell(int col, int row) const { return rows.cell(col, row); }
};

template <typename Cells>
std::vector<Finding> findMarks(LogKind kind, const Cells &cells, const SignedRecords &records,
                               std::span<const TransactionFacts> facts) {
    // The column tables exist for these two kinds only; a log of another kind gives no findings.
    if (kind != LogKind::Transactions && kind != LogKind::Events)
        return {};
    const std::span<const NamedColumn> columns = kind == LogKind::Transactions
                                                     ? std::span<const NamedColumn>(transactionColumns)
                                                     : std::span<const NamedColumn>(eventColumns);
    KindList hidden(N_("cells that hide or reorder text"), "hidden-text");
    KindList separator(N_("cells that hold the export's separator"), "separator-in-cell");
    KindList sequence(N_("sequence numbers shown otherwise than checked"), "sequence-shown-otherwise");
    KindList unshown(N_("records with fields the grid does not show"), "unshown-fields", Finding::Kind::Note);
    // Row 0 is the title row, so data starts at 1 and the row numbers in the messages are those of
    // the grid.
    for (int row = 1; row < cells.rowCount(); ++row) {
        for (const NamedColumn &column : columns) {
            // A table with fewer columns is accepted; the missing ones are skipped rather than
            // read.
            if (column.col >= cells.colCount())
                continue;
            const std::string_view text = cells.cell(column.col, row);
            checkHidden(
                hidden, text, [&column] { return phrase(column.name, {}); }, row);
            // Tested apart from hidden characters, so one cell can appear in both lists.
            if (text.find(';') != std::string_view::npos)
                separator.add(phrase(N_("Row %1: the %2 holds the export's separator; a spreadsheet will split it"),
                                     {std::to_string(row), phrase(column.name, {})}),
                              row);
        }
        // Facts have no title row, so grid row 1 belongs to facts[0]. The span may be shorter than
        // the grid or empty, and rows beyond it skip the comparison.
        if (const auto index = static_cast<std::size_t>(row - 1); index < facts.size()) {
            const TransactionFacts &fact = facts[index];
            // Both numbers are brought to unsigned 32 bits before they are compared, so -1 and
            // 4294967295 count as the same number.
            const auto shown = static_cast<std::uint32_t>(fact.sequence);
            const auto checked = static_cast<std::uint32_t>(fact.recordedSequence);
            // Only a row whose signature was verified can support the claim that the verifier
            // checked another number. Rows standing for a missing line and a recorded number of 0
            // give no finding.
            if (fact.signatureVerified && !fact.missingLine && checked != 0 && shown != checked)
                sequence.add(phrase(N_("Row %1 shows the sequence number %2, but the verifier read %3 from its "
                                       "record and checked that"),
                                    {std::to_string(row), std::to_string(shown), std::to_string(checked)}),
                             row);
        }
        // Fields the grid does not show are signed as well, and the signed data view shows them.
        if (kind == LogKind::Transactions && records.hasUnshownFields(row)) {
            // The condition above has to guarantee that the record exists and has more than
            // shownRecordFields fields: the optional is used untested, and the unsigned
            // subtraction would wrap otherwise.
            const std::optional<RowRecord> record = records.row(row);
            const std::size_t count = record->fields.size() - shownRecordFields;
            // The singular pattern leaves out %2, so the quoted fields stay %3 and both patterns
            // take the same list of values.
            unshown.add(phrase(count == 1 ? N_("Row %1's record holds a signed field after the ninth, which the grid "
                                               "does not show: %3")
                                          : N_("Row %1's record holds %2 signed fields after the ninth, which the grid "
                                               "does not show: %3"),
                               {std::to_string(row), std::to_string(count), quotedFields(*record)}),
                        row);
            // Unshown fields are searched for hidden characters too, and join the same list as the
            // cells. They have no column name, so they are named by position counted from one:
            // index 9 reads as field 10.
            for (std::size_t field = shownRecordFields; field < record->fields.size(); ++field)
                checkHidden(
                    hidden, record->fields[field],
                    [field] { return phrase(N_("field %1"), {std::to_string(field + 1)}); }, row);
        }
    }
    std::vector<Finding> findings;
    // The order of these calls is the order of the kinds in the result.
    std::move(hidden).appendTo(findings);
    std::move(separator).appendTo(findings);
    std::move(sequence).appendTo(findings);
    std::move(unshown).appendTo(findings);
    return findings;
}

} // namespace

std::vector<Finding> markFindings(LogKind kind, const CellTable &cells, const SignedRecords &records,
                                  std::span<const TransactionFacts> facts) {
    return findMarks(kind, GridCells{cells}, records, facts);
}

// Gives the same row numbers as the grid version, since the adapter counts a title row ahead of
// the decoded rows.
std::vector<Finding> markFindings(LogKind kind, const DecodedRows &rows, const SignedRecords &records,
                                  std::span<const TransactionFacts> facts) {
    return findMarks(kind, RowsCells{rows}, records, facts);
}

} // namespace logcheck
