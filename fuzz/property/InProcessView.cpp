#include "InProcessView.h"

#include "NullConsole.h"
#include "verifier_run.h"

void InProcessView::cutToTitleRow() {
    m_rowCount = 0;
    m_cells.clear();
    m_flags.clear();
    m_caption.reset();
}

void InProcessView::shapeGrid(int, int rowCount, std::span<const std::string_view>,
                              std::span<const ColumnWidthSample>) {
    m_rowCount = rowCount > 0 ? rowCount - 1 : 0;
}

void InProcessView::setCell(int col, int row, std::string_view text) {
    m_cells[{row, col}] = std::string(text);
}

void InProcessView::setRowFlag(int row, std::uint8_t flag) {
    m_flags[row] = flag;
}

void InProcessView::showCaption(const ResultCaption &caption) {
    m_caption = caption;
}

int InProcessView::runVerifier(std::optional<std::size_t>) {
    const char *const argv[] = {"sealcheck_file", "in.log", nullptr};
    return sealcheck::exit_status_for(sealcheck::run_verifier(2, argv, nullConsole(), 1));
}

std::string InProcessView::cell(int col, int row) const {
    const auto found = m_cells.find({row, col});
    return found == m_cells.end() ? std::string() : found->second;
}

bool InProcessView::green() const {
    if (!m_caption || m_caption->text != "Result: OK!" || m_caption->colour != CaptionColour::Green)
        return false;
    for (const auto &[row, flag] : m_flags)
        if (flag != 0)
            return false;
    return true;
}
