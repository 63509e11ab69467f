/*
 * Finds the character in a text that most changes how it reads, and words it for a message. The
 * scan decodes the bytes one UTF-8 step at a time, sorts each code point into a kind and keeps the
 * strongest kind seen. Strength is the declaration order of HiddenCharacter, so reordering that
 * enum changes which kind is reported.
 */
#include "marks/HiddenText.h"

#include "language/Language.h"
#include "marks/VisibleText.h"

namespace logcheck {

namespace {

std::optional<HiddenCharacter> kindOf(char32_t c) {
    switch (c) {
    case 0x202E:
        return HiddenCharacter::Reverses;
    case 0x202D:
        return HiddenCharacter::ForcesLeft;
    case 0x202A:
    case 0x202B:
    case 0x2066:
    case 0x2067:
    case 0x2068:
        return HiddenCharacter::Embeds;
    case 0x200E:
    case 0x200F:
    case 0x061C:
        return HiddenCharacter::DirectionMark;
    case 0x202C:
    case 0x2069:
        return HiddenCharacter::EndsDirection;
    case 0x2028:
    case 0x2029:
        return HiddenCharacter::Separator;
    default:
        break;
    }
    // The switch has taken the characters with a kind of their own; of the other marked ones,
    // those below U+00A0, such as ESC (U+001B), count as controls.
    if (!isMarkedCharacter(c))
        return std::nullopt;
    return c < 0xA0 ? HiddenCharacter::Control : HiddenCharacter::Invisible;
}

} // namespace

std::optional<HiddenCharacter> hiddenCharacterIn(std::string_view bytes) {
    std::optional<HiddenCharacter> found;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
        // Printable ASCII is passed over without decoding, which keeps ordinary text cheap; DEL
        // (0x7F) is left out of the range so that it is still classified.
        if (lead >= 0x20 && lead < 0x7F) {
            ++pos;
            continue;
        }
        const Utf8Step step = utf8StepAt(bytes, pos);
        // The position moves on before validity is tested, so bytes that are not UTF-8 are stepped
        // over and cannot stall the loop.
        pos += step.length;
        if (!step.valid)
            continue;
        // A smaller enum value wins: U+200E followed by U+202D ends as ForcesLeft, in either
        // order.
        if (const std::optional<HiddenCharacter> kind = kindOf(step.codePoint); kind && (!found || *kind < *found))
            found = kind;
        // Nothing ranks above Reverses, so the rest of the text cannot change the answer.
        if (found == HiddenCharacter::Reverses)
            break;
    }
    return found;
}

Phrase hiddenCharacterPhrase(HiddenCharacter kind) {
    switch (kind) {
    case HiddenCharacter::Reverses:
        return phrase(N_("a character that reverses the text after it"), {});
    case HiddenCharacter::ForcesLeft:
        return phrase(N_("a character that forces the direction of the text after it"), {});
    case HiddenCharacter::Embeds:
        return phrase(N_("a character that changes the direction of the text after it"), {});
    case HiddenCharacter::DirectionMark:
        return phrase(N_("an invisible mark that moves the text around it"), {});
    case HiddenCharacter::EndsDirection:
        return phrase(N_("a character that ends a change of the text's direction"), {});
    case HiddenCharacter::Separator:
        return phrase(N_("a line or paragraph separator"), {});
    case HiddenCharacter::Control:
        return phrase(N_("a control character, which a terminal acts on"), {});
    case HiddenCharacter::Invisible:
        return phrase(N_("an invisible character"), {});
    }
    return {};
}

} // namespace logcheck
