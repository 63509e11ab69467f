#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// Text out of a log or a file name, as a person may read it: characters that reorder, hide or overwrite text
// are shown as marks and never acted on, so that a cell reads in the order and with the characters that were
// signed. A mark names the character, "⟨U+202E⟩", or, for a byte that is not part of any UTF-8 character,
// the byte, "⟨B0⟩". Everything else is the text's own bytes.
//
// Marked are: the bidirectional embeddings, overrides, isolates and marks (U+202A–U+202E, U+2066–U+2069,
// U+200E, U+200F, U+061C) and every other format character (Unicode category Cf: zero-width characters,
// U+2060, U+FEFF, ...); the C0 controls but the tab, DEL and the C1 controls, which include the bytes that
// start a terminal's escape sequences; the line and paragraph separators U+2028 and U+2029.

// A piece of shown text: the text's own bytes, or one mark.
struct TextRun {
    std::string text;
    bool mark = false;
};

// Whether a character is shown as a mark rather than as itself.
bool isMarkedCharacter(char32_t c);

// The text in runs: plain runs hold the bytes as they are (valid UTF-8, nothing marked in them), neighbouring
// plain bytes in one run; each mark is a run of its own. An empty text gives no run.
std::vector<TextRun> visibleRuns(std::string_view bytes);

// The runs joined: the text with its marks, as valid UTF-8. A text with nothing to mark comes back unchanged.
std::string visibleText(std::string_view bytes);

// The same for a text of several lines that are the program's own, such as a tooltip: its line feeds stay, the
// rest of it is shown as visibleText shows it.
std::string visibleLines(std::string_view text);

// Whether visibleText would change anything.
bool needsMarks(std::string_view bytes);

// The text's first maxBytes bytes; a UTF-8 character that the cut would leave without its last bytes goes with
// the cut.
std::string_view cutAtCharacter(std::string_view bytes, std::size_t maxBytes);

// The next character of UTF-8 text from pos: its code point and length, or, for a byte that starts no
// well-formed character (a lone continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short),
// length 1 and valid false.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 1;
    bool valid = false;
};
Utf8Step utf8StepAt(std::string_view bytes, std::size_t pos);

} // namespace logcheck
