/*
 * Trims a log line and raises its ASCII letters for display, independent of the locale.
 */
#include "decode/LineFields.h"

namespace logcheck {

namespace {

bool isControlOrBlank(char c) {
    // Where char is signed, a byte such as 0xC3 is negative and would pass for a control byte
    // without the cast.
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

std::string_view trimControlBytes(std::string_view line) {
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isControlOrBlank(line[begin]))
        ++begin;
    while (end > begin && isControlOrBlank(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

void prepareShownLine(std::string_view line, std::string &out) {
    out.assign(trimControlBytes(line));
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

} // namespace logcheck
