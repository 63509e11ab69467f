#include "InProcessView.h"

#include "NullConsole.h"
#include "verifier_run.h"

#include <cstring>

void InProcessView::cutToTitleRow() {
    m_rowCount = 0;
    m_rows.clear();
    m_flags.clear();
    m_caption.reset();
}

void InProcessView::shapeGrid(int, int rowCount, std::span<const std::string_view>,
                              std::span<const ColumnWidthSample>) {
    m_rowCount = rowCount > 0 ? rowCount - 1 : 0;
}

void InProcessView::setCell(int col, int row, std::string_view text) {
    if (row < 1 || col < 0 || col > 0x7F)
        return;
    if (m_rows.size() < static_cast<std::size_t>(row))
        m_rows.resize(static_cast<std::size_t>(row));
    // Column byte, text length, text: a cell may hold any byte.
    std::string &cells = m_rows[static_cast<std::size_t>(row) - 1];
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    cells += static_cast<char>(col);
    cells.append(reinterpret_cast<const char *>(&length), sizeof length);
    cells += text;
}

void InProcessView::setRowFlag(int row, std::uint8_t flag) {
    if (row < 1)
        return;
    if (m_flags.size() < static_cast<std::size_t>(row))
        m_flags.resize(static_cast<std::size_t>(row), noFlag);
    m_flags[static_cast<std::size_t>(row) - 1] = flag;
}

void InProcessView::showCaption(const ResultCaption &caption) {
    m_caption = caption;
}

int InProcessView::runVerifier(std::optional<std::size_t>) {
    const char *const argv[] = {"sealcheck_file", "in.log", nullptr};
    return sealcheck::exit_status_for(sealcheck::run_verifier(2, argv, nullConsole(), 1));
}

std::string InProcessView::cell(int col, int row) const {
    if (row < 1 || static_cast<std::size_t>(row) > m_rows.size())
        return {};
    // The last text set for the column wins, as in a grid.
    std::string_view cells = m_rows[static_cast<std::size_t>(row) - 1];
    std::string text;
    while (cells.size() > sizeof(std::uint32_t)) {
        std::uint32_t length = 0;
        std::memcpy(&length, cells.data() + 1, sizeof length);
        if (cells.front() == static_cast<char>(col))
            text.assign(cells.substr(1 + sizeof length, length));
        cells.remove_prefix(1 + sizeof length + length);
    }
    return text;
}

bool InProcessView::green() const {
    if (!m_caption || m_caption->text != "Result: OK!" || m_caption->colour != CaptionColour::Green)
        return false;
    for (const std::uint16_t flag : m_flags)
        if (flag != 0 && flag != noFlag)
            return false;
    return true;
}
