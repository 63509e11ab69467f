/*
 * Keeps the cells of all rows in one string, row after row, and finds a cell by where it and the
 * cell before it end. Once readTextsFrom has set a source, addRow stores no text and cell asks the
 * source instead. Verdicts are held here in both modes, so their number is what counts the rows.
 */
#include "decode/DecodedRows.h"

#include "errors/AppError.h"

#include <algorithm>
#include <limits>

namespace logcheck {

void DecodedRows::reserve(std::size_t rows, std::size_t textBytes) {
    if (!m_source) {
        m_text.reserve(textBytes);
        m_cellEnds.reserve(rows * static_cast<std::size_t>(m_colCount));
    }
    m_verdicts.reserve(rows);
}

std::string_view DecodedRows::cell(int col, int row) const {
    if (col < 0 || col >= m_colCount || row < 1 || row > lastRow())
        return {};
    if (m_source)
        return m_source(col, row);
    // With 4 columns, column 1 of row 3 has the index 2 * 4 + 1 = 9 and its text runs from
    // m_cellEnds[8] to m_cellEnds[9].
    const std::size_t index =
        static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(m_colCount) + static_cast<std::size_t>(col);
    const std::size_t begin = index == 0 ? 0 : m_cellEnds[index - 1];
    return std::string_view(m_text).substr(begin, m_cellEnds[index] - begin);
}

std::optional<std::uint8_t> DecodedRows::verdict(int row) const {
    if (row < 1 || row > lastRow())
        return std::nullopt;
    const std::uint8_t stored = m_verdicts[static_cast<std::size_t>(row - 1)];
    if (stored == noVerdict)
        return std::nullopt;
    return stored;
}

void DecodedRows::readTextsFrom(CellSource source) {
    m_source = std::move(source);
    // Fresh objects rather than clear(), which would keep the reserved memory.
    m_text = std::string();
    m_cellEnds = std::vector<std::uint32_t>();
}

void DecodedRows::addRow(const RowCells &cells, std::optional<std::uint8_t> verdict) {
    if (m_source) {
        m_verdicts.push_back(verdict.value_or(noVerdict));
        return;
    }
    const int written = std::min(cells.count(), m_colCount);
    const std::size_t base = m_text.size();
    const std::size_t usedText = written == 0 ? 0 : cells.ends()[static_cast<std::size_t>(written - 1)];
    // Checked before anything is appended, so a throw leaves the rows unchanged; a larger offset
    // would wrap in the casts below.
    if (base + usedText > std::numeric_limits<std::uint32_t>::max())
        throw AppError("Decoded rows too long: more than 4 GiB of cell text");
    m_text.append(cells.text().substr(0, usedText));
    for (int col = 0; col < written; ++col)
        m_cellEnds.push_back(static_cast<std::uint32_t>(base + cells.ends()[static_cast<std::size_t>(col)]));
    // Missing cells end where the text ends, which makes them empty. Each row must add m_colCount
    // entries, or the index in cell would point into the wrong row.
    for (int col = written; col < m_colCount; ++col)
        m_cellEnds.push_back(static_cast<std::uint32_t>(m_text.size()));
    m_verdicts.push_back(verdict.value_or(noVerdict));
}

void DecodedRows::setEveryVerdict(std::uint8_t verdict) {
    std::fill(m_verdicts.begin(), m_verdicts.end(), verdict);
}

} // namespace logcheck
