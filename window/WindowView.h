#pragma once

#include "ProcessRun.h"

class TPTBValidate;

// A Process run shown in the window: Grid1, RowError, ResultInfo and the key strip.
class WindowView : public ProcessView {
public:
    explicit WindowView(TPTBValidate &window) : m_window(window) {}

    void cutToTitleRow() override;
    void shapeGrid(int colCount, int rowCount, std::span<const std::string_view> titles,
                   std::span<const ColumnWidthSample> widthSamples) override;
    void setCell(int col, int row, std::string_view text) override;
    void setRowFlag(int row, std::uint8_t flag) override;
    void showCaption(const ResultCaption &caption) override;
    void showKeyLine(const std::optional<std::string> &keyLine) override;
    void showFindings(RowReasons reasons, std::vector<Finding> findings) override;
    // The verifier runs in the background while a progress dialog waits for it; the window keeps
    // repainting, and the person may cancel.
    void followVerifier(VerifierRun &run) override;
    // Whether the person cancelled the run's verifier.
    bool verifierCancelled() const { return m_cancelled; }
    void showLogKind(LogKind kind) override { m_kind = kind; }
    void showTransactions(std::vector<TransactionSummary> transactions) override {
        m_transactions = std::move(transactions);
    }

    PlausibilityLimits plausibilityLimits() const override;

    // What the run showed, for its report.
    const std::optional<ResultCaption> &caption() const { return m_caption; }
    std::optional<LogKind> logKind() const { return m_kind; }
    const std::optional<std::string> &keyLine() const { return m_keyLine; }
    const std::vector<TransactionSummary> &transactions() const { return m_transactions; }
    // Hands the transactions on when the run's view is done with them.
    std::vector<TransactionSummary> takeTransactions() { return std::move(m_transactions); }

private:
    TPTBValidate &m_window;
    bool m_cancelled = false;
    std::optional<ResultCaption> m_caption;
    std::optional<LogKind> m_kind;
    std::optional<std::string> m_keyLine;
    std::vector<TransactionSummary> m_transactions;
};
