#pragma once

#include "process/ProcessRun.h"

class TPTBValidate;

// A Process run shown in the window: Grid1, RowError, ResultInfo and the key strip.
class WindowView : public logcheck::ProcessView {
public:
    explicit WindowView(TPTBValidate &window) : m_window(window) {}

    void cutToTitleRow() override;
    void shapeGrid(int colCount, int rowCount, std::span<const std::string_view> titles,
                   std::span<const logcheck::ColumnWidthSample> widthSamples) override;
    void setCell(int col, int row, std::string_view text) override;
    void showFlags(const logcheck::RowFlagTable &flags) override;
    void showKey(const std::optional<std::string> &keyLine,
                 const std::optional<logcheck::KeyDescription> &key) override;
    // The verifier runs in the background while a progress dialog waits for it; the window keeps
    // repainting, and the person may cancel.
    void followVerifier(logcheck::VerifierRun &run) override;

private:
    TPTBValidate &m_window;
};
