/*
 * Checks which findings markFindings gives for hidden characters, export separators and signed
 * fields that the grid leaves out, and how SignedRecords maps grid rows back to signed log lines.
 * The helpers build two inputs that share row numbers from 1: a CellTable standing for the grid,
 * and a SignedRecords made from a log and its result lines. A test passes either or both to
 * markFindings, then compares the findings' wording, code, kind, rows and order. The last two
 * tests ask SignedRecords alone.
 */
#include "marks/MarkFindings.h"

#include "decode/DecodedRows.h"
#include "decode/GridLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logcheck;

namespace {

const std::string keyLine = "KEYTEXT,";

// A transaction record with the given identification (field 5) and transaction ID (field 6).
std::string record(const std::string &card, const std::string &id, int sequence, const std::string &more = "") {
    // Without more, the record has nine fields and the signature ABCDEF after the comma. Text in
    // more must bring its own leading slash: "/10th/11th" makes eleven fields.
    return "2/2018-01-29T14:30:00Z/UNIT/1/" + card + "/" + id + "/1500Wh/" + std::to_string(sequence) + "/0" + more +
           ",ABCDEF";
}

// The rows as the grid would hold them: columns 5 and 6 from the records, the rest left empty.
CellTable transactionCells(const std::vector<std::string> &cards, const std::vector<std::string> &ids) {
    // Row 0 is the header row and stays empty, hence one row more than there are cards. ids must
    // be at least as long as cards, since both are read with the same index.
    CellTable cells;
    cells.setColCount(11);
    cells.setRowCount(static_cast<int>(cards.size()) + 1);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        cells.setCell(0, row, std::to_string(row));
        cells.setCell(static_cast<int>(TransactionField::Identification), row, cards[i]);
        cells.setCell(static_cast<int>(TransactionField::TransactionId), row, ids[i]);
    }
    return cells;
}

SignedRecords transactionRecords(const std::vector<std::string> &recordLines) {
    // Two lines stand before the records, so row 1 of the grid belongs to log[2] and to outLog[0].
    std::vector<std::string> log{"Transactions", keyLine};
    std::vector<std::string> outLog;
    for (const std::string &line : recordLines) {
        log.push_back(line);
        // The result line is the record with its signature swapped for the verdict:
        // ".../1/0,ABCDEF" becomes ".../1/0,OK". Cutting at the last comma keeps the signed data
        // whole.
        outLog.push_back(line.substr(0, line.rfind(',')) + ",OK");
    }
    SignedRecords records;
    records.setTransactionLog(LineStore(LineSpan(log)), LineStore(LineSpan(outLog)));
    return records;
}

TEST(MarkFindings, CardSignedWithAnOverrideIsAProblemNamingRowAndField) {
    // The literal is split after \xAE because a hex escape takes in every hex digit that follows,
    // so the 4D of the card number would become part of it.
    const std::string forged = "\xE2\x80\xAE"
                               "4D3C2B1A40\xE2\x80\xAC";
    const CellTable cells = transactionCells({"04A1B2C3D4", forged, forged}, {"T1", "T1", "T1"});
    const std::vector<Finding> findings = markFindings(
        LogKind::Transactions, cells,
        transactionRecords({record("04A1B2C3D4", "T1", 1), record(forged, "T1", 2), record(forged, "T1", 3)}));
    // The forged text is in the cell and in the signed record of rows 2 and 3, yet each row is
    // reported once. The records have nine fields, so no note on unshown fields joins in.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].english, "Row 2's identification holds a character that reverses the text after it");
    EXPECT_EQ(findings[0].rows, std::vector<int>{2});
    EXPECT_EQ(findings[0].code, "hidden-text");
    EXPECT_EQ(findings[0].kind, Finding::Kind::Problem);
    EXPECT_EQ(findings[1].rows, std::vector<int>{3});
}

TEST(MarkFindings, SeparatorInACellIsAProblemAndALatin1ByteIsNone) {
    const CellTable cells = transactionCells({"Z\xE4HLER", "C"}, {"T1", "T000102;3.25 KWH;6;0;YES;"});
    // With empty records the findings can come from the cells alone. The five semicolons in row
    // 2's transaction ID still make one finding, and the lone byte E4 in row 1, which is not valid
    // UTF-8, makes none.
    const std::vector<Finding> findings = markFindings(LogKind::Transactions, cells, SignedRecords());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].english,
              "Row 2: the transaction ID holds the export's separator; a spreadsheet will split it");
    EXPECT_EQ(findings[0].code, "separator-in-cell");
    EXPECT_EQ(findings[0].rows, std::vector<int>{2});
}

TEST(MarkFindings, EventTextAndUnshownFieldsAreChecked) {
    CellTable events;
    events.setColCount(4);
    // Three rows are the header, an event row left empty and the event with the marks, so the
    // finding must name row 2.
    events.setRowCount(3);
    events.setCell(static_cast<int>(EventField::Info), 2, "CHARGE COMPLETE \xE2\x80\xAEHWK 05.0\xE2\x80\xAC DELIVERED");
    std::vector<Finding> findings = markFindings(LogKind::Events, events, SignedRecords());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].english, "Row 2's text holds a character that reverses the text after it");

    // Field 11 of the second record is signed but not shown in the grid.
    const SignedRecords records = transactionRecords({record("C", "T1", 1), record("C", "T1", 2, "/x/\xE2\x80\x8B")});
    findings = markFindings(LogKind::Transactions, transactionCells({"C", "C"}, {"T1", "T1"}), records);
    // Field 11 gives two findings: the problem of its invisible character first, then the note
    // listing fields 10 and 11.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].english, "Row 2's field 11 holds an invisible character");
    EXPECT_EQ(findings[0].kind, Finding::Kind::Problem);
    // The fields themselves are named, as signed; the front ends show the mark.
    EXPECT_EQ(findings[1].english, "Row 2's record holds 2 signed fields after the ninth, which the grid does not "
                                   "show: \"x\", \"\xE2\x80\x8B\"");
    EXPECT_EQ(findings[1].kind, Finding::Kind::Note);
    EXPECT_EQ(findings[1].code, "unshown-fields");
}

// The decoded rows the grid is filled with give the findings the filled grid gives: every kind, in the same order,
// with an empty row among them and a row beyond the grid's columns' texts.
TEST(MarkFindings, DecodedRowsGiveWhatTheGridGives) {
    const std::string forged = "\xE2\x80\xAE"
                               "4D3C2B1A40\xE2\x80\xAC";
    const std::vector<std::string> cards = {"04A1B2C3D4", forged, "", "C;D", "C"};
    const std::vector<std::string> ids = {"T1", "T1", "", "T2", "T2\xE2\x80\x8B"};
    const CellTable cells = transactionCells(cards, ids);
    DecodedRows rows(11);
    // DecodedRows gets no header row: the first row added answers to row 1 of the grid.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        RowCells row;
        row.add(std::to_string(i + 1));
        for (int col = 1; col < 11; ++col)
            row.add(col == static_cast<int>(TransactionField::Identification)  ? cards[i]
                    : col == static_cast<int>(TransactionField::TransactionId) ? ids[i]
                                                                               : "");
        rows.addRow(row, std::uint8_t{0});
    }
    const SignedRecords records =
        transactionRecords({record("04A1B2C3D4", "T1", 1), record(forged, "T1", 2), record("C", "T1", 3),
                            record("C;D", "T2", 4, "/x/\xE2\x80\x8B"), record("C", "T2", 5)});
    const std::vector<Finding> fromGrid = markFindings(LogKind::Transactions, cells, records);
    // Row 2's override, row 4's separator, row 5's invisible character, and for row 4's record the
    // mark in field 11 and the unshown fields make five. The fixed count also keeps the comparison
    // below from passing on two empty lists.
    ASSERT_EQ(fromGrid.size(), 5u);
    const std::vector<Finding> fromRows = markFindings(LogKind::Transactions, rows, records);
    ASSERT_EQ(fromRows.size(), fromGrid.size());
    for (std::size_t i = 0; i < fromGrid.size(); ++i) {
        EXPECT_EQ(fromRows[i].english, fromGrid[i].english) << i;
        EXPECT_EQ(fromRows[i].rows, fromGrid[i].rows) << i;
        EXPECT_EQ(fromRows[i].code, fromGrid[i].code) << i;
    }
}

TEST(SignedRecords, RowsMapToTheRecordsTheVerifierChecked) {
    // Eight fields: the grid's field 8 is empty, the verifier reads the last token as the number.
    const std::string eight = "2/2018-01-29T14:30:00Z/UNIT/1/C/T1/1500Wh/3,AB12";
    const SignedRecords records = transactionRecords({eight, record("C", "T1", 4, "/10th/11th")});
    const std::optional<RowRecord> first = records.row(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data, "2/2018-01-29T14:30:00Z/UNIT/1/C/T1/1500Wh/3");
    EXPECT_EQ(first->signature, "AB12");
    EXPECT_EQ(first->resultLine, "2/2018-01-29T14:30:00Z/UNIT/1/C/T1/1500Wh/3,OK");
    EXPECT_EQ(first->sequence, 3u);
    EXPECT_FALSE(records.hasUnshownFields(1));

    const std::optional<RowRecord> second = records.row(2);
    ASSERT_TRUE(second);
    // Here the number is field 8, although three more fields follow it; the last token counts only
    // in the shorter record above.
    EXPECT_EQ(second->sequence, 4u);
    ASSERT_EQ(second->fields.size(), 11u);
    EXPECT_EQ(second->fields[10], "11th");
    EXPECT_TRUE(records.hasUnshownFields(2));
    // Two records were given, so row 3 has none and the result is empty.
    EXPECT_FALSE(records.row(3));
}

TEST(SignedRecords, EventRowsAreTheirLinesUnderTheLogsSignature) {
    // The blank line still takes a row number: the events are rows 1 and 3, and row 2 gives no
    // record. The closing ",SIG" line supplies the signature and is not a row itself.
    const std::vector<std::string> log{
        "eventlog2", "KEY,", "2018-01-29T14:30:00Z/1/60/Firmware 4.21/b", "", "2018-01-29T14:31:00Z/3/61/stop", ",SIG"};
    SignedRecords records;
    records.setEventLog(LineStore(LineSpan(log)));
    ASSERT_TRUE(records.row(1));
    EXPECT_EQ(records.row(1)->data, "2018-01-29T14:30:00Z/1/60/Firmware 4.21/b");
    // Only the first three slashes part fields, so a slash within the event's text stays in the
    // fourth.
    EXPECT_EQ(records.row(1)->fields, (std::vector<std::string>{"2018-01-29T14:30:00Z", "1", "60", "Firmware 4.21/b"}));
    EXPECT_EQ(records.row(3)->signature, "SIG");
    EXPECT_FALSE(records.row(2));
    EXPECT_FALSE(records.row(4));
}

} // namespace
