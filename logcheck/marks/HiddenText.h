#pragma once

#include "language/Phrase.h"

#include <optional>
#include <string_view>

namespace logcheck {

// The characters of a text that make it read otherwise than its bytes: what a person would be shown instead
// of the signed text if they were acted on. Ordered from the one that changes the most: a text that holds
// several is named by the first of this list it holds.
enum class HiddenCharacter {
    Reverses,      // U+202E: the text after it is shown right to left, reversed
    ForcesLeft,    // U+202D: the text after it is shown left to right, whatever its letters
    Embeds,        // U+202A, U+202B, U+2066–U+2068: the text after it takes another direction
    DirectionMark, // U+200E, U+200F, U+061C: invisible, moves the text around it
    EndsDirection, // U+202C, U+2069: ends one of the above
    Separator,     // U+2028, U+2029: breaks the line
    Control,       // C0 controls but the tab, DEL, C1 controls: a terminal acts on them
    Invisible,     // any other format character (Unicode category Cf): zero width, not shown
};

// The first of the list above that the text holds, or none. Bytes that are not UTF-8 are shown as marks too,
// but hide nothing: they are not counted here.
std::optional<HiddenCharacter> hiddenCharacterIn(std::string_view bytes);

// What the character does, as the object of a sentence: "a character that reverses the text after it".
Phrase hiddenCharacterPhrase(HiddenCharacter kind);

} // namespace logcheck
