/*
 * Reads a date from the start of a text with a cursor that moves only over what it accepts.
 * readEventDate picks the form by one byte, reads the day, has dayExists check it and leaves the
 * time to readTime; parseEventDate adds the demand that nothing follows. Most optional parts that
 * do not fit are left unread, so the length tells the caller where the date stopped. unixSeconds
 * relies on the fields forming a real day.
 */
#include "decode/EventDate.h"

#include <chrono>

namespace logcheck {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the text left to right; every read either takes its bytes or leaves the position alone.
class DateReader {
public:
    explicit DateReader(std::string_view text) : m_text(text) {}

    std::size_t at() const { return m_at; }
    bool atEnd() const { return m_at >= m_text.size(); }
    // Past the end this gives NUL, so callers can look ahead without checking the length. A NUL in
    // the text looks the same, which is why one() also asks atEnd().
    char peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }

    // Exactly count digits, a number from min to max.
    bool number(std::size_t count, int min, int max, int &value) {
        if (m_at + count > m_text.size())
            return false;
        // The calls here ask for 2 or 4 digits, so the number stays at 9999 or below and cannot
        // overflow.
        int read = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!isDigit(m_text[m_at + i]))
                return false;
            read = read * 10 + (m_text[m_at + i] - '0');
        }
        if (read < min || read > max)
            return false;
        value = read;
        m_at += count;
        return true;
    }

    bool one(char c) {
        if (peek() != c || atEnd())
            return false;
        ++m_at;
        return true;
    }

    // ":" and two digits from min to max, or nothing taken.
    bool colonNumber(int min, int max, int &value) {
        if (peek() != ':' || !isDigit(peek(1)) || !isDigit(peek(2)))
            return false;
        ++m_at;
        if (number(2, min, max, value))
            return true;
        // The digits were there but out of range, so the colon is given back: "10:15:75" reads as
        // 10:15 and leaves ":75" unread.
        --m_at;
        return false;
    }

    // A run of digits; whether every one of them is 0.
    bool digitRun(bool &allZero) {
        const std::size_t start = m_at;
        allZero = true;
        while (!atEnd() && isDigit(m_text[m_at])) {
            // The digits are only compared with 0 and not added up, so a fraction may have any
            // length.
            allZero = allZero && m_text[m_at] == '0';
            ++m_at;
        }
        return m_at > start;
    }

    void rewind(std::size_t at) { m_at = at; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Knows leap years: 29.02.2024 exists, 29.02.2023 does not.
bool dayExists(int year, int month, int day) {
    return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)))
        .ok();
}

// The time of day after the date: hh:mm, optionally :ss; in the ISO form also a fraction and a zone.
bool readTime(DateReader &reader, EventDate &date, bool iso) {
    if (!reader.number(2, 0, 24, date.hour) || !reader.one(':') || !reader.number(2, 0, 59, date.minute))
        return false;
    // The result is ignored because seconds are optional; without them date.second stays 0.
    reader.colonNumber(0, 60, date.second);
    bool fractionZero = true;
    // The digit after the mark is required, so "10:15." ends before the point. The fraction itself
    // is not kept, only whether it is zero, for the 24:00 rule.
    if (iso && (reader.peek() == '.' || reader.peek() == ',') && isDigit(reader.peek(1))) {
        reader.one(reader.peek());
        reader.digitRun(fractionZero);
    }
    // 24:00 is the end of the day and nothing later.
    if (date.hour == 24 && (date.minute != 0 || date.second != 0 || !fractionZero))
        return false;
    if (!iso)
        return true;
    const char zone = reader.peek();
    if (zone == 'Z' || zone == 'z') {
        reader.one(zone);
        date.zoneMinutes = 0;
    } else if ((zone == '+' || zone == '-') && isDigit(reader.peek(1))) {
        const std::size_t before = reader.at();
        reader.one(zone);
        int hours = 0;
        int minutes = 0;
        // Hours that do not read, as in "+99", put the sign back: the date is still good, ends
        // before the sign and has no zone.
        if (!reader.number(2, 0, 23, hours)) {
            reader.rewind(before);
            return true;
        }
        // Tries ":mm", then "mm". Digits that give no valid minutes, as in "+0199", refuse the
        // whole date, while "+01/" keeps 0 minutes.
        if (!reader.colonNumber(0, 59, minutes) && isDigit(reader.peek()) && !reader.number(2, 0, 59, minutes))
            return false;
        // "-0330" gives (3 * 60 + 30) * -1 = -210.
        date.zoneMinutes = (hours * 60 + minutes) * (zone == '-' ? -1 : 1);
    }
    return true;
}

} // namespace

std::int64_t EventDate::unixSeconds() const {
    const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day))};
    const std::int64_t days = std::chrono::sys_days(ymd).time_since_epoch().count();
    // 10:00 with zone +02:00 has 120 zone minutes, so 7200 seconds come off and 08:00 UTC remains.
    // Hour 24 adds 86400 seconds, which is 00:00 of the next day.
    return days * 86400 + hour * 3600 + minute * 60 + second - std::int64_t{zoneMinutes.value_or(0)} * 60;
}

std::optional<EventDate> readEventDate(std::string_view text, std::size_t &length) {
    DateReader reader(text);
    EventDate date;
    bool iso = false;
    // In the DD.MM.YYYY form this byte is the second digit of the month, so no text can fit both
    // forms.
    if (text.size() > 4 && text[4] == '-') {
        iso = true;
        if (!reader.number(4, 0, 9999, date.year) || !reader.one('-') || !reader.number(2, 1, 12, date.month) ||
            !reader.one('-') || !reader.number(2, 1, 31, date.day))
            return std::nullopt;
        const char separator = reader.peek();
        if (separator != 'T' && separator != 't' && separator != ' ')
            return std::nullopt;
        reader.one(separator);
    } else {
        if (!reader.number(2, 1, 31, date.day) || !reader.one('.') || !reader.number(2, 1, 12, date.month) ||
            !reader.one('.') || !reader.number(4, 0, 9999, date.year) || !reader.one(' '))
            return std::nullopt;
    }
    if (!dayExists(date.year, date.month, date.day) || !readTime(reader, date, iso))
        return std::nullopt;
    // Set only on success; otherwise the caller's value stays as it was.
    length = reader.at();
    return date;
}

std::optional<EventDate> parseEventDate(std::string_view text) {
    std::size_t length = 0;
    const std::optional<EventDate> date = readEventDate(text, length);
    if (!date || length != text.size())
        return std::nullopt;
    return date;
}

} // namespace logcheck
