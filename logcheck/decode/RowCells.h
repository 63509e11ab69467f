#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// The cell texts of one grid row, column 0 first, kept back to back in one buffer. A decoder clears and
// refills the same object for every line, so after the first rows no line costs an allocation.
class RowCells {
public:
    void clear() {
        m_text.clear();
        m_ends.clear();
    }

    // Appends the next column's text.
    void add(std::string_view text) {
        m_text.append(text);
        m_ends.push_back(m_text.size());
    }

    // Columns written so far; a column beyond them is empty.
    int count() const { return static_cast<int>(m_ends.size()); }
    std::string_view cell(int col) const;

    // All texts back to back, and where each one ends in it.
    std::string_view text() const { return m_text; }
    const std::vector<std::size_t> &ends() const { return m_ends; }

private:
    std::string m_text;
    std::vector<std::size_t> m_ends;
};

} // namespace logcheck
