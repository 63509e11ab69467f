#pragma once

#include "ProcessRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The headless view of a Process run with the verifier's own code run in-process on in.log, as the window
// runs sealcheck_file (one argument, whatever the log's kind) and with the exit status mapped as the window
// maps it. It keeps what the run showed, for checking afterwards.
class InProcessView : public ProcessView {
public:
    void cutToTitleRow() override;
    void shapeGrid(int colCount, int rowCount, std::span<const std::string_view> titles,
                   std::span<const ColumnWidthSample> widthSamples) override;
    void setCell(int col, int row, std::string_view text) override;
    void setRowFlag(int row, std::uint8_t flag) override;
    void showCaption(const ResultCaption &caption) override;
    void showKeyLine(const std::optional<std::string> &) override {}
    int runVerifier(std::optional<std::size_t> resultLines) override;

    // Rows shown below the title row.
    int rowCount() const { return m_rowCount; }
    // The cell's text; empty for a cell that was never set.
    std::string cell(int col, int row) const;
    // The caption says "Result: OK!" in green and no row that got a flag failed.
    bool green() const;

private:
    int m_rowCount = 0;
    // One string per row, each cell as its column byte, its length and its text: a log of a few records can
    // make the verifier write 800,000 missing-sequence lines, and a map entry per cell then costs a minute.
    std::vector<std::string> m_rows;
    // Per row its flag, or noFlag for a row the run left alone (an empty line).
    static constexpr std::uint16_t noFlag = 0x100;
    std::vector<std::uint16_t> m_flags;
    std::optional<ResultCaption> m_caption;
};
