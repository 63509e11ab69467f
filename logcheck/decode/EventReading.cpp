#include "decode/EventReading.h"

#include "decode/EventDate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace logcheck {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where an event can begin: a date needs "YYYY-" or "DD.MM." at its start. Cheap, so that the full reading runs
// only where a date may stand.
bool mayBeginDate(std::string_view text, std::size_t at) {
    if (!isDigit(text[at]))
        return false;
    if (at + 4 < text.size() && text[at + 4] == '-')
        return true;
    return at + 5 < text.size() && text[at + 2] == '.' && text[at + 5] == '.';
}

// How far an event's beginning at text[at] reaches (date, "/", number, "/"): the position after the second "/".
// Fault: the first part that does not read; none when it all reads.
struct Beginning {
    std::size_t end = 0;
    std::optional<EventLineFault::Kind> fault;
};

Beginning readBeginning(std::string_view text, std::size_t at) {
    std::size_t length = 0;
    if (!readEventDate(text.substr(at), length) || at + length >= text.size() || text[at + length] != '/')
        return {0, EventLineFault::Kind::NoDate};
    std::size_t pos = at + length + 1;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const std::size_t digits = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    if (pos == digits || (pos < text.size() && text[pos] != '/'))
        return {0, EventLineFault::Kind::NoNumber};
    if (pos == text.size())
        return {0, EventLineFault::Kind::NoCode};
    return {pos + 1, std::nullopt};
}

// Whether an event begins anywhere in text[from, to), with all of its beginning before to.
bool eventBeginsIn(std::string_view text, std::size_t from, std::size_t to) {
    const std::string_view part = text.substr(0, to);
    for (std::size_t at = from; at < to; ++at)
        if (mayBeginDate(part, at) && !readBeginning(part, at).fault)
            return true;
    return false;
}

// The line's last byte that is not a blank or tab is a byte the row trims away (0x00 to 0x20).
bool endsHidden(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && isBlank(line[end - 1]))
        --end;
    return end > 0 && static_cast<unsigned char>(line[end - 1]) <= 0x20;
}

// A place in the joined bytes where an event's beginning reads whole.
struct Start {
    std::size_t at;         // the date's first byte
    std::size_t end;        // after the number's "/"
    unsigned char ways = 0; // ways to cut the bytes from here to the end, 2 for two or more
};

// The starts that may follow a line beginning at starts[i]: the first start at or after its beginning's end, and
// each later one that begins before every start between them has ended (an event beginning inside the text makes
// the line no line, unless it reaches past the line's end). Calls next(j) for each; end() when the line may run to
// the end of the bytes instead. next and end return false to stop.
template <class Next, class End>
void forEachFollower(const std::vector<Start> &starts, std::size_t i, Next next, End end) {
    const auto first = std::lower_bound(starts.begin() + static_cast<std::ptrdiff_t>(i) + 1, starts.end(),
                                        starts[i].end, [](const Start &s, std::size_t at) { return s.at < at; });
    if (first == starts.end()) {
        end();
        return;
    }
    std::size_t reach = first->end;
    for (auto j = first; j != starts.end(); ++j) {
        if (j != first && j->at >= reach)
            break;
        if (!next(static_cast<std::size_t>(j - starts.begin())))
            break;
        reach = std::min(reach, j->end);
    }
}

} // namespace

std::optional<EventLineFault::Kind> eventLineShapeFault(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (at == line.size())
        return std::nullopt;
    const Beginning beginning = readBeginning(line, at);
    if (beginning.fault)
        return beginning.fault;
    if (eventBeginsIn(line, beginning.end, line.size()))
        return EventLineFault::Kind::EventInText;
    if (endsHidden(line))
        return EventLineFault::Kind::HiddenEnd;
    return std::nullopt;
}

EventReading readEventLines(LineSpan loadedLines) {
    EventReading reading;
    if (loadedLines.size() < 3)
        return reading;
    const std::size_t firstLine = 2;
    const std::size_t lineCount = loadedLines.size() - 3;

    // The bytes as signed, and where each line starts in them.
    std::vector<std::size_t> lineStart(lineCount + 1);
    std::size_t total = 0;
    for (std::size_t k = 0; k < lineCount; ++k) {
        lineStart[k] = total;
        total += loadedLines[firstLine + k].size();
    }
    lineStart[lineCount] = total;
    std::string joined;
    joined.reserve(total);
    for (std::size_t k = 0; k < lineCount; ++k)
        joined += loadedLines[firstLine + k];
    const std::string_view bytes = joined;

    std::vector<Start> starts;
    for (std::size_t at = 0; at < bytes.size(); ++at)
        if (mayBeginDate(bytes, at))
            if (const Beginning beginning = readBeginning(bytes, at); !beginning.fault)
                starts.push_back({at, beginning.end});

    // The ways to cut the bytes from each start to the end, from the last start back.
    for (std::size_t i = starts.size(); i-- > 0;) {
        int ways = 0;
        forEachFollower(
            starts, i,
            [&](std::size_t j) {
                ways = std::min(2, ways + starts[j].ways);
                return ways < 2;
            },
            [&] {
                ways = 1;
                return true;
            });
        starts[i].ways = static_cast<unsigned char>(ways);
    }

    // The first event begins after the blanks and tabs the bytes open with; bytes that are all blanks hold no
    // event and are one way to read them.
    std::size_t first = 0;
    while (first < bytes.size() && isBlank(bytes[first]))
        ++first;
    const auto lineOf = [&](std::size_t at) {
        return static_cast<int>(std::upper_bound(lineStart.begin(), lineStart.end() - 1, at) - lineStart.begin());
    };
    const auto firstStart =
        std::lower_bound(starts.begin(), starts.end(), first, [](const Start &s, std::size_t at) { return s.at < at; });
    const bool startsAtFirst = firstStart != starts.end() && firstStart->at == first;
    if (first == bytes.size())
        reading.ways = 1;
    else if (startsAtFirst)
        reading.ways = firstStart->ways;

    // The one way's line starts, or, with two, the start from which the ways part.
    std::vector<std::size_t> cut;
    std::optional<std::size_t> parting;
    if (startsAtFirst && reading.ways > 0) {
        std::size_t i = static_cast<std::size_t>(firstStart - starts.begin());
        for (;;) {
            cut.push_back(starts[i].at);
            std::optional<std::size_t> next;
            int onward = 0;
            forEachFollower(
                starts, i,
                [&](std::size_t j) {
                    if (starts[j].ways > 0) {
                        ++onward;
                        next = j;
                    }
                    return onward < 2;
                },
                [&] {
                    ++onward;
                    return true;
                });
            if (onward > 1) {
                parting = starts[i].at;
                break;
            }
            if (!next)
                break;
            i = *next;
        }
    }

    // The first line that is not the one way's, or holds what no line may.
    for (std::size_t k = 0; k < lineCount && !reading.fault; ++k) {
        const std::string_view line = loadedLines[firstLine + k];
        const int row = static_cast<int>(k) + 1;
        std::size_t offset = 0;
        while (offset < line.size() && isBlank(line[offset]))
            ++offset;
        if (offset == line.size())
            continue;
        const std::size_t begin = lineStart[k] + offset;
        const std::size_t end = lineStart[k + 1];
        if (reading.ways == 2 && parting && *parting < end) {
            reading.fault = EventLineFault{EventLineFault::Kind::TwoWays, lineOf(*parting), 0};
            break;
        }
        if (reading.ways == 1) {
            const auto at = std::lower_bound(cut.begin(), cut.end(), begin);
            if (at == cut.end() || *at != begin) {
                // The first line starts where the bytes' first event does, so an earlier start exists.
                reading.fault = EventLineFault{EventLineFault::Kind::EndOfLineBefore, row, lineOf(*std::prev(at))};
                break;
            }
            if (std::next(at) != cut.end() && *std::next(at) < end) {
                reading.fault = EventLineFault{EventLineFault::Kind::FurtherEvent, row, 0};
                break;
            }
            if (endsHidden(line))
                reading.fault = EventLineFault{EventLineFault::Kind::HiddenEnd, row, 0};
            continue;
        }
        if (const std::optional<EventLineFault::Kind> shape = eventLineShapeFault(line))
            reading.fault = EventLineFault{*shape, row, 0};
    }
    return reading;
}

} // namespace logcheck
