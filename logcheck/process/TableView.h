#pragma once

#include "ProcessRun.h"

#include "CellTable.h"
#include "RowFlags.h"

#include <optional>

// A Process run shown without a window: the grid's cells, the row flags and the label's caption, as the
// window would hold them after the same run. Column widths and colours of selected rows have no meaning
// here and are left out.
class TableView : public ProcessView {
public:
    TableView();

    void cutToTitleRow() override;
    void shapeGrid(int colCount, int rowCount, std::span<const std::string_view> titles,
                   std::span<const ColumnWidthSample> widthSamples) override;
    void setCell(int col, int row, std::string_view text) override { m_cells.setCell(col, row, text); }
    void setRowFlag(int row, std::uint8_t flag) override { m_flags.set(row, flag); }
    void showCaption(const ResultCaption &caption) override;
    void showKeyLine(const std::optional<std::string> &keyLine) override { m_keyLine = keyLine; }
    void showLogKind(LogKind kind) override { m_kind = kind; }
    void showFindings(RowReasons reasons, std::vector<Finding> findings) override {
        m_reasons = std::move(reasons);
        m_findings = std::move(findings);
    }

    void showTransactions(std::vector<TransactionSummary> transactions) override {
        m_transactions = std::move(transactions);
    }
    void showRowFacts(const std::vector<TransactionFacts> &facts) override { m_facts = facts; }
    PlausibilityLimits plausibilityLimits() const override { return m_limits; }
    void setPlausibilityLimits(const PlausibilityLimits &limits) { m_limits = limits; }

    const CellTable &cells() const { return m_cells; }
    const RowFlagTable &rowFlags() const { return m_flags; }
    // None until a run sets one.
    const std::optional<ResultCaption> &caption() const { return m_caption; }
    // The key line of the last run that got as far as one.
    const std::optional<std::string> &keyLine() const { return m_keyLine; }

    std::optional<LogKind> logKind() const { return m_kind; }
    const RowReasons &reasons() const { return m_reasons; }
    const std::vector<Finding> &findings() const { return m_findings; }
    const std::vector<TransactionSummary> &transactions() const { return m_transactions; }
    // Of a transaction log, facts[i - 1] for row i; empty otherwise.
    const std::vector<TransactionFacts> &rowFacts() const { return m_facts; }

    // Whether a data row shows a result (some text beside the row number).
    bool isFilled(int row) const;
    // Data rows that show a result (some text beside the row number), and how many of them passed; rows
    // left empty count in neither.
    int filledRows() const;
    int passedRows() const;

private:
    CellTable m_cells;
    RowFlagTable m_flags;
    std::optional<ResultCaption> m_caption;
    std::optional<std::string> m_keyLine;
    std::optional<LogKind> m_kind;
    RowReasons m_reasons;
    std::vector<Finding> m_findings;
    std::vector<TransactionSummary> m_transactions;
    std::vector<TransactionFacts> m_facts;
    PlausibilityLimits m_limits;
};
