// Writing the report file: it appears whole or not at all, tells how far it is, and stops when asked.
#include "EvidencePdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A grid of failed rows long enough for many pages.
struct FailedGrid {
    CellTable cells;
    RowFlagTable flags;
    RowReasons reasons;
    std::vector<Finding> findings;

    explicit FailedGrid(int rows) {
        cells.setColCount(3);
        cells.setRowCount(rows + 1);
        cells.setCell(0, 0, "No.");
        cells.setCell(1, 0, "Date");
        cells.setCell(2, 0, "Valid");
        reasons.setForEveryFailedRow("The signature does not verify with the log's key.");
        for (int row = 1; row <= rows; ++row) {
            cells.setCell(0, row, std::to_string(row));
            cells.setCell(1, row, "2026-12-01T07:30:00Z");
            cells.setCell(2, row, "No(5)");
            flags.set(row, 5);
        }
    }
    CheckRecord record() const {
        return CheckRecord{.program = "test",
                           .checkedAt = 0,
                           .fileName = "charger.log",
                           .file = std::nullopt,
                           .kind = LogKind::Transactions,
                           .keyLine = std::nullopt,
                           .keyConfirmation = std::nullopt,
                           .caption = errorCountCaption(static_cast<std::int32_t>(cells.rowCount() - 1)),
                           .cells = cells,
                           .flags = flags,
                           .reasons = reasons,
                           .findings = findings};
    }
};

class EvidencePdf : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("evidence-pdf-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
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
    const FailedGrid grid(1000);
    ReportProgress progress;
    const int pages = writeEvidencePdf(grid.record(), m_folder / "report.pdf", &progress);
    EXPECT_GT(pages, 5);
    EXPECT_EQ(progress.pages, pages);
    // Every page but the last is counted as it ends.
    EXPECT_EQ(progress.pagesDone, pages - 1);
    EXPECT_EQ(files(), std::vector<std::string>{"report.pdf"});
    std::ifstream pdf(m_folder / "report.pdf", std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(EvidencePdf, CancelledReportLeavesTheEarlierFile) {
    {
        std::ofstream earlier(m_folder / "report.pdf");
        earlier << "earlier";
    }
    const FailedGrid grid(1000);
    ReportProgress progress;
    progress.cancel = true;
    EXPECT_THROW(writeEvidencePdf(grid.record(), m_folder / "report.pdf", &progress), ReportCancelled);
    EXPECT_EQ(files(), std::vector<std::string>{"report.pdf"});
    std::ifstream kept(m_folder / "report.pdf");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "earlier");
}

TEST(ReportProgressText, SaysWhatIsDone) {
    EXPECT_EQ(reportProgressText(0, 0, 3'400), "Laying out the report (0:03)");
    EXPECT_EQ(reportProgressText(119, 2599, 67'000), "Writing page 120 of 2,599 (1:07)");
    EXPECT_EQ(reportProgressText(5, 5, 0), "Writing page 5 of 5 (0:00)");
}
