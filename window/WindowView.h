#pragma once

#include "process/ProcessRun.h"

class TPTBValidate;

// A Process run shown in the window while it is under way: Grid1, RowError, the key strip and the progress dialog.
class WindowView : public logcheck::ProcessView {
public:
    explicit WindowView(TPTBValidate &window) : m_window(window) {}

    void cutToTitleRow() override;
    // Grid1 shows the run's own cells, laid out for them, until the window takes the outcome.
    void showGrid(const logcheck::CellTable &cells, std::span<const logcheck::ColumnWidthSample> widthSamples) override;
    void keepGrid(logcheck::CellTable cells) override;
    void showFlags(const logcheck::RowFlagTable &flags) override;
    void showKey(const std::optional<std::string> &keyLine,
                 const std::optional<logcheck::KeyDescription> &key) override;
    // The verifier runs in the background while a progress dialog waits for it; the window keeps
    // repainting, and the person may cancel.
    void followVerifier(logcheck::VerifierRun &run) override;

    // Whether the run showed a grid of its own; one that did not (an empty log, a file of unknown format) leaves
    // the last log's titles on show.
    bool gridShown() const { return m_gridShown; }

private:
    TPTBValidate &m_window;
    bool m_gridShown = false;
};
