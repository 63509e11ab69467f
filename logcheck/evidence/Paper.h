#pragma once

namespace logcheck {

// The sheet a report is printed on. The text keeps the same width on both: Letter is the wider sheet, A4 the
// taller, so a table laid out for one fits the other.
enum class Paper { A4, Letter };

} // namespace logcheck
