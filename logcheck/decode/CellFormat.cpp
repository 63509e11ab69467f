/*
 * Formats numbers into fixed buffers: each of the free functions fills a NumberTextWriter piece by
 * piece and returns a copy of its NumberText. The conversion is done by std::to_chars, which
 * ignores the locale.
 */
#include "decode/CellFormat.h"

#include <charconv>
#include <cstring>

namespace logcheck {

class NumberTextWriter {
public:
    void append(std::string_view text) {
        const std::size_t room = m_text.m_chars.size() - m_text.m_size;
        // Text beyond the remaining room is cut off, so m_size never passes the end of the buffer.
        const std::size_t count = text.size() < room ? text.size() : room;
        std::memcpy(m_text.m_chars.data() + m_text.m_size, text.data(), count);
        m_text.m_size += count;
    }

    template <typename... Format> void appendNumber(auto value, Format... format) {
        // The digits go straight into the buffer behind the present text. On failure m_size stays
        // as it was, so half-written characters remain outside view().
        char *const begin = m_text.m_chars.data() + m_text.m_size;
        const auto result = std::to_chars(begin, m_text.m_chars.data() + m_text.m_chars.size(), value, format...);
        // Every value that reaches here fits the buffer; should one not, the cell stays without it.
        if (result.ec == std::errc())
            m_text.m_size = static_cast<std::size_t>(result.ptr - m_text.m_chars.data());
    }

    NumberText take() const { return m_text; }

private:
    NumberText m_text;
};

NumberText decimalText(std::int64_t value) {
    NumberTextWriter writer;
    writer.appendNumber(value);
    return writer.take();
}

NumberText unsignedText(std::int32_t value) {
    NumberTextWriter writer;
    writer.appendNumber(static_cast<std::uint32_t>(value));
    return writer.take();
}

NumberText kilowattHoursText(double energyWh) {
    NumberTextWriter writer;
    // 1236 Wh is 1.236 and shows as "1.24 kWh".
    writer.appendNumber(energyWh / 1000.0, std::chars_format::fixed, 2);
    writer.append(" kWh");
    return writer.take();
}

NumberText validityText(int code) {
    NumberTextWriter writer;
    if (code == 0) {
        writer.append("Yes");
    } else {
        writer.append("No(");
        // The code keeps its sign, so -3 gives "No(-3)".
        writer.appendNumber(code);
        writer.append(")");
    }
    return writer.take();
}

} // namespace logcheck
