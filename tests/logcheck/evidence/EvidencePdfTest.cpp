// Writing the report file: it appears whole or not at all, tells how far it is, and stops when asked.
#include "evidence/EvidencePdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace logcheck;

namespace {

namespace fs = std::filesystem;

// A grid of failed rows long enough for many pages.
struct FailedGrid {
    CheckOutcome outcome;
    CellTable &cells = outcome.cells;
    RowFlagTable &flags = outcome.flags;
    RowReasons &reasons = outcome.reasons;
    std::vector<Finding> &findings = outcome.findings;

    explicit FailedGrid(int rows) {
        cells.setColCount(3);
        cells.setRowCount(rows + 1);
        cells.setCell(0, 0, "No.");
        cells.setCell(1, 0, "Date");
        cells.setCell(2, 0, "Valid");
        reasons.setForEveryFailedRow(std::string("The signature does not verify with the log's key."));
        for (int row = 1; row <= rows; ++row) {
            cells.setCell(0, row, std::to_string(row));
            cells.setCell(1, row, "2026-12-01T07:30:00Z");
            cells.setCell(2, row, "No(5)");
            flags.set(row, 5);
        }
    }
    CheckRecord record() {
        outcome.file.name = "charger.log";
        outcome.kind = LogKind::Transactions;
        outcome.caption = errorCountCaption(static_cast<std::int32_t>(cells.rowCount() - 1));
        return CheckRecord{
            .program = "test", .checkedAt = 0, .fileName = "charger.log", .outcome = outcome, .paper = Paper::A4};
    }
};

class EvidencePdf : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        m_folder = fs::temp_directory_path() / ("evidence-pdf-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    // The whole folder is listed, so a partly written file left behind under another name would
    // show up. The order of the entries is not fixed, which does not matter while one name is
    // expected.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    fs::path m_folder;
};

} // namespace

TEST_F(EvidencePdf, CountsItsPagesAsItWritesThem) {
    FailedGrid grid(1000);
    ReportProgress progress;
    const int pages = writeEvidencePdf(grid.record(), m_folder / "report.pdf", &progress);
    EXPECT_GT(pages, 5);
    EXPECT_EQ(progress.pages, pages);
    // Every page but the last is counted as it ends.
    EXPECT_EQ(progress.pagesDone, pages - 1);
    // The report is the one file in the folder once the call has returned.
    EXPECT_EQ(files(), std::vector<std::string>{"report.pdf"});
    std::ifstream pdf(m_folder / "report.pdf", std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(EvidencePdf, CancelledReportLeavesTheEarlierFile) {
    {
        // The inner block closes the stream, so the earlier text is on disk before the report is
        // started.
        std::ofstream earlier(m_folder / "report.pdf");
        earlier << "earlier";
    }
    FailedGrid grid(1000);
    ReportProgress progress;
    // The request to stop is set before writing starts, so the outcome does not depend on timing.
    progress.cancel = true;
    EXPECT_THROW(writeEvidencePdf(grid.record(), m_folder / "report.pdf", &progress), ReportCancelled);
    // Cancelling must neither remove the earlier report nor leave an unfinished file beside it.
    EXPECT_EQ(files(), std::vector<std::string>{"report.pdf"});
    std::ifstream kept(m_folder / "report.pdf");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "earlier");
}

// With no page total yet, the report is still being laid out. After that the page being written is
// one more than the pages done, 119 giving 120, but never beyond the total: 5 done of 5 stays at
// page 5. The time is in milliseconds and cut to whole seconds, 3,400 giving 0:03.
TEST(ReportProgressText, SaysWhatIsDone) {
    EXPECT_EQ(reportProgressText(0, 0, 3'400), "Laying out the report (0:03)");
    EXPECT_EQ(reportProgressText(119, 2599, 67'000), "Writing page 120 of 2,599 (1:07)");
    EXPECT_EQ(reportProgressText(5, 5, 0), "Writing page 5 of 5 (0:00)");
}

namespace {

// Rows that pass and fail by turns, the failed ones for one of two reasons: as many failed rows as passed
// ranges. The date cell names its row, so that the text read back tells which rows are listed.
struct AlternatingGrid {
    CheckOutcome outcome;
    CellTable &cells = outcome.cells;
    RowFlagTable &flags = outcome.flags;
    RowReasons &reasons = outcome.reasons;
    std::vector<Finding> &findings = outcome.findings;

    explicit AlternatingGrid(int rows) {
        cells.setColCount(3);
        cells.setRowCount(rows + 1);
        cells.setCell(0, 0, "No.");
        cells.setCell(1, 0, "Date");
        cells.setCell(2, 0, "Valid");
        for (int row = 1; row <= rows; ++row) {
            cells.setCell(0, row, std::to_string(row));
            cells.setCell(1, row, "cell-" + std::to_string(row) + "-end");
            const bool failed = row % 2 == 1;
            cells.setCell(2, row, failed ? "No(7)" : "Yes");
            flags.set(row, failed ? 7 : 0);
            if (failed)
                reasons.add(row, std::string(row % 4 == 1 ? "Copy of an earlier record." : "Reading is no number."));
        }
    }
    CheckRecord record() {
        outcome.file.name = "charger.log";
        outcome.kind = LogKind::Transactions;
        outcome.caption = errorCountCaption(static_cast<std::int32_t>((cells.rowCount() - 1) / 2));
        return CheckRecord{
            .program = "test", .checkedAt = 0, .fileName = "charger.log", .outcome = outcome, .paper = Paper::A4};
    }
};

std::string pdfText(const fs::path &pdf) {
    std::string text;
    // This needs pdftotext on the path, and a path without a single quote in it. The "-" sends the
    // text to standard output, where the pipe reads it. If the tool cannot run, the text comes
    // back empty.
    const std::string command = "pdftotext -layout '" + pdf.string() + "' -";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

struct Bound {
    const char *name;
    int rows;
    bool allListed;
};

// The parameter is added to the fixture above, so these tests get the same temporary folder, made
// and removed around each case.
class ReportBound : public EvidencePdf, public ::testing::WithParamInterface<Bound> {};

} // namespace

// A report lists at most a thousand failed rows and a thousand passed ranges, says what it leaves out, and
// counts every failed row under its reason; up to the bound nothing is left out.
TEST_P(ReportBound, ListsSoManyRowsAndCountsTheRest) {
    const Bound &bound = GetParam();
    AlternatingGrid grid(bound.rows);
    writeEvidencePdf(grid.record(), m_folder / "report.pdf");
    const std::string text = pdfText(m_folder / "report.pdf");
    // Row 1999 is the thousandth odd number, so it is listed in both cases. The check must end the
    // test when the text is empty, as searches that expect to find nothing would succeed on it.
    ASSERT_NE(text.find("cell-1999-end"), std::string::npos) << "the thousandth failed row";
    EXPECT_EQ(text.find("not listed here") == std::string::npos, bound.allListed);
    const std::size_t byReason = text.find("Failed rows by reason");
    // The table by reason appears just when rows are left out, so its absence is checked as well.
    EXPECT_EQ(byReason == std::string::npos, bound.allListed);
    if (bound.allListed)
        return;
    EXPECT_EQ(text.find("cell-2001-end"), std::string::npos) << "the thousand-and-first failed row";
    EXPECT_NE(text.find("The first 1,000 of the 1,002 failed rows"), std::string::npos);
    // Rows 1, 5, ..., 2001 for the one reason, 3, 7, ..., 2003 for the other: a tie, the first met first.
    const std::size_t copies = text.find("Copy of an earlier record.", byReason);
    // The search starts at the table by reason, because the same sentences may stand earlier
    // beside the listed rows.
    const std::size_t readings = text.find("Reading is no number.", byReason);
    // Rows 1 to 2001 in steps of four are 501 rows, and so are rows 3 to 2003: together the 1,002
    // failed ones, the unlisted two included.
    EXPECT_NE(text.find("501 rows", byReason), std::string::npos);
    EXPECT_NE(readings, std::string::npos);
    EXPECT_LT(copies, readings);
    // The even rows up to 2,000 fill the thousand listed ranges, which leaves rows 2,002 and
    // 2,004. The failure message falls back to position 0 because substr throws when given npos.
    EXPECT_NE(text.find("The other 2 passed rows, in 2 more ranges up to row 2,004, are not listed here"),
              std::string::npos)
        << text.substr(byReason == std::string::npos ? 0 : byReason);
}

// The names become part of the test names, where gtest accepts no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, ReportBound,
                         ::testing::Values(Bound{"AThousandFailedRows", 2000, true},
                                           Bound{"MoreThanAThousandFailedRows", 2004, false}),
                         [](const ::testing::TestParamInfo<Bound> &info) { return std::string(info.param.name); });

// The texts laid out to break the pages are the texts drawn: every listed row once, in its order, under a table
// heading on every page it runs onto, and every page numbered against the pages the document has.
TEST_F(EvidencePdf, DrawsEveryListedRowOnceInOrder) {
    FailedGrid grid(1000);
    for (int row = 1; row <= 1000; ++row)
        grid.cells.setCell(1, row, "cell-" + std::to_string(row) + "-end");
    const int pages = writeEvidencePdf(grid.record(), m_folder / "report.pdf");
    const std::string text = pdfText(m_folder / "report.pdf");
    std::size_t at = 0;
    for (int row = 1; row <= 1000; ++row) {
        const std::string cell = "cell-" + std::to_string(row) + "-end";
        const std::size_t found = text.find(cell + " ");
        ASSERT_NE(found, std::string::npos) << cell;
        EXPECT_EQ(text.find(cell + " ", found + 1), std::string::npos) << cell << " twice";
        EXPECT_GT(found, at) << cell << " out of order";
        at = found;
    }
    ASSERT_GT(pages, 2);
    for (int page = 1; page <= pages; ++page)
        EXPECT_NE(text.find("page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos)
            << page;
    std::size_t continued = 0;
    for (std::size_t found = 0; (found = text.find("Failed (continued): ", found)) != std::string::npos; ++found)
        ++continued;
    EXPECT_GE(continued, 2u) << "a table heading on each page the table runs onto";
}

// The examiner's block (heading, who checked, date, signature) stands on one page whole, wherever the rows before
// it end: logs of growing length move its start across a page's end.
TEST_F(EvidencePdf, SignatureBlockIsNeverSplitAcrossPages) {
    for (int rows = 1; rows <= 80; ++rows) {
        AlternatingGrid grid(rows);
        writeEvidencePdf(grid.record(), m_folder / "report.pdf");
        const std::string text = pdfText(m_folder / "report.pdf");
        const std::size_t heading = text.rfind("Examination");
        const std::size_t signature = text.rfind("Signature");
        const std::size_t lastLine = text.find("____", signature);
        ASSERT_NE(heading, std::string::npos) << rows;
        ASSERT_NE(lastLine, std::string::npos) << rows;
        EXPECT_EQ(text.find('\f', heading), text.find('\f', lastLine)) << rows << " rows";
    }
}

// The failed rows' columns take their widths from their texts: a title breaks between its words only, and a
// short cell ("Status update") is not cut for the sake of a wide column's room it does not need.
TEST_F(EvidencePdf, FailedRowColumnsKeepTheirWordsWhole) {
    const std::vector<std::string> row0 = {"No.",      "Type",           "Date",           "Unit id",
                                           "Channel",  "Identification", "Transaction ID", "Metervalue",
                                           "Sequence", "Error code",     "Valid"};
    const std::vector<std::string> row1 = {
        "2", "Status update", "2026-12-01T07:45:00Z", "KV42-0017", "1", "04A1B2C3D4", "T000201", "1.07 kWh", "2",
        "0", "No(5)"};
    CheckOutcome outcome;
    outcome.cells.setColCount(static_cast<int>(row0.size()));
    outcome.cells.setRowCount(2);
    for (std::size_t col = 0; col < row0.size(); ++col) {
        outcome.cells.setCell(static_cast<int>(col), 0, row0[col]);
        outcome.cells.setCell(static_cast<int>(col), 1, row1[col]);
    }
    outcome.flags.set(1, 5);
    outcome.reasons.add(1, std::string("The signature does not verify with the log's key."));
    outcome.file.name = "charger.log";
    outcome.kind = LogKind::Transactions;
    outcome.caption = errorCountCaption(1);
    writeEvidencePdf(
        CheckRecord{
            .program = "test", .checkedAt = 0, .fileName = "charger.log", .outcome = outcome, .paper = Paper::A4},
        m_folder / "report.pdf");
    const std::string text = pdfText(m_folder / "report.pdf");
    const std::size_t table = text.find("No.");
    ASSERT_NE(table, std::string::npos) << text;
    const std::string rows = text.substr(table);
    for (const char *whole : {"Identification", "Transaction", "Metervalue", "Sequence", "Status update",
                              "2026-12-01T07:45:00Z", "04A1B2C3D4", "No(5)"})
        EXPECT_NE(rows.find(whole), std::string::npos) << whole << " in\n" << rows;
    EXPECT_EQ(rows.find("\u2026"), std::string::npos) << rows;
}

// A failed check's problems start with what the failure means and the rows it concerns: they never read "None."
// under a FAILED verdict.
TEST_F(EvidencePdf, FailedReportNamesTheFailedRowsAmongItsProblems) {
    AlternatingGrid grid(6);
    grid.outcome.counts = countRows(grid.cells, grid.flags);
    decideVerdict(grid.outcome);
    ASSERT_EQ(grid.outcome.verdict.kind, VerdictKind::Failed);
    writeEvidencePdf(grid.record(), m_folder / "report.pdf");
    const std::string text = pdfText(m_folder / "report.pdf");
    const std::size_t problems = text.find("Problems to review");
    ASSERT_NE(problems, std::string::npos) << text;
    // The section ends at the next heading.
    const std::size_t next = text.find("\n\n\n", problems);
    const std::string section = text.substr(problems, next - problems);
    EXPECT_EQ(section.find("None."), std::string::npos) << section;
    EXPECT_NE(section.find("3 of 6 rows failed (rows 1, 3, 5): do not rely on them"), std::string::npos) << section;
}
