#pragma once

#include "table/RowFlags.h"

#include <cstdint>

// RowError as the window reads it: a view of the row flags of the check on show, the run under way or the last
// one, so that the window keeps no second table of them. Written to (as the cell-painting tests do), it takes a
// copy of its own first; with nothing to view it reads a table of its own, every row passed.
class RowFlagView {
public:
    std::uint8_t get(int row) const noexcept { return m_flags->get(row); }
    void set(int row, std::uint8_t flag) {
        if (m_flags != &m_own) {
            m_own = *m_flags;
            m_flags = &m_own;
        }
        m_own.set(row, flag);
    }

    // The flags to show from now on, or none; they must outlive the view of them or be replaced first.
    void view(const logcheck::RowFlagTable *flags) { m_flags = flags != nullptr ? flags : &m_own; }

private:
    logcheck::RowFlagTable m_own;
    const logcheck::RowFlagTable *m_flags = &m_own;
};
