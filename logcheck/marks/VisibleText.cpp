/*
 * Turns bytes from a log or file name into text that shows hidden or reordering characters as
 * bracketed marks. utf8StepAt decodes one character at a time and isMarkedCharacter judges its
 * code point; needsMarks and visibleRuns both walk the text with this pair, so they agree on what
 * gets marked. visibleText asks needsMarks first and builds runs only when something would change,
 * and visibleLines applies it to the pieces between line feeds. No state is kept between calls.
 */
#include "marks/VisibleText.h"

#include <unicode/uchar.h>

#include <cstdio>

namespace logcheck {

namespace {

// Pads to four digits and grows beyond them where needed: 0x7F gives "007F", 0xE0001 gives
// "E0001".
std::string markOfCharacter(char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
    return "\u27E8U+" + std::string(hex) + "\u27E9";
}

std::string markOfByte(unsigned char byte) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(byte));
    return "\u27E8" + std::string(hex) + "\u27E9";
}

} // namespace

bool isMarkedCharacter(char32_t c) {
    if (c == U'\t')
        return false;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    if (c == 0x2028 || c == 0x2029)
        return true;
    // U+00AD, the soft hyphen, is the lowest format character, so everything left below it is
    // plain and skips the ICU lookup.
    if (c < 0xAD)
        return false;
    // The bidirectional controls and the zero-width characters are all format characters; ICU's table is
    // the one of the Unicode version it was built for. Characters a renderer draws as nothing although they are
    // letters or marks (the Hangul fillers, the grapheme joiner, the variation selectors) hide text just as well:
    // a unit id with one inside reads as the listed one.
    const auto code = static_cast<UChar32>(c);
    return u_charType(code) == U_FORMAT_CHAR || u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// The caller must pass a pos inside bytes, since the lead byte is read unchecked. The default
// result has length 1 and valid false, so a caller that adds the length always moves on, even over
// broken bytes.
Utf8Step utf8StepAt(std::string_view bytes, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        lowest = 0x10000;
    } else {
        // Continuation bytes (80 to BF), C0 and C1, which could only begin overlong forms, and F5
        // to FF, which would lie beyond U+10FFFF, start no character.
        return {};
    }
    if (bytes.size() - pos < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below its lowest 0x800;
    // ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, length, true};
}

std::string_view cutAtCharacter(std::string_view bytes, std::size_t maxBytes) {
    if (bytes.size() <= maxBytes)
        return bytes;
    // A character is at most four bytes long: only one that starts among the last three bytes can cross the cut.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        // With "abc" followed by a two-byte character and maxBytes 4, back 1 finds a length of 2
        // at index 3, so three bytes are kept. Bytes that form no valid character do not move the
        // cut.
        const Utf8Step step = utf8StepAt(bytes, maxBytes - back);
        if (step.valid && step.length > back)
            return bytes.substr(0, maxBytes - back);
    }
    return bytes.substr(0, maxBytes);
}

bool needsMarks(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
        // Printable ASCII is never marked, so it passes without decoding; a tab takes the longer
        // way and is let through by isMarkedCharacter.
        if (lead >= 0x20 && lead < 0x7F) {
            ++pos;
            continue;
        }
        const Utf8Step step = utf8StepAt(bytes, pos);
        if (!step.valid || isMarkedCharacter(step.codePoint))
            return true;
        pos += step.length;
    }
    return false;
}

std::vector<TextRun> visibleRuns(std::string_view bytes) {
    std::vector<TextRun> runs;
    std::size_t plainStart = 0;
    const auto endPlain = [&](std::size_t end) {
        if (end > plainStart)
            runs.push_back({std::string(bytes.substr(plainStart, end - plainStart)), false});
    };
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Step step = utf8StepAt(bytes, pos);
        if (step.valid && !isMarkedCharacter(step.codePoint)) {
            pos += step.length;
            continue;
        }
        endPlain(pos);
        runs.push_back(
            {step.valid ? markOfCharacter(step.codePoint) : markOfByte(static_cast<unsigned char>(bytes[pos])), true});
        // After an invalid byte only that byte is consumed, and decoding starts afresh at the
        // next: "a", B0, "b" gives the runs "a", "⟨B0⟩", "b".
        pos += step.length;
        plainStart = pos;
    }
    endPlain(bytes.size());
    return runs;
}

std::string visibleText(std::string_view bytes) {
    if (!needsMarks(bytes))
        return std::string(bytes);
    std::string shown;
    for (const TextRun &run : visibleRuns(bytes))
        shown += run.text;
    return shown;
}

std::string visibleLines(std::string_view text) {
    std::string shown;
    std::size_t start = 0;
    while (true) {
        // A line feed is itself a marked control, so the text must be cut here before visibleText
        // sees it. A carriage return in front of it stays in the piece and becomes a mark.
        const std::size_t end = text.find('\n', start);
        shown += visibleText(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return shown;
        shown += '\n';
        start = end + 1;
    }
}

} // namespace logcheck
