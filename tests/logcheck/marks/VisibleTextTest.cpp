/*
 * Checks how raw log bytes are turned into text that cannot mislead a reader. A character that
 * hides or reorders text is shown as its code point in angle brackets, and a byte that is not
 * valid UTF-8 as its two hex digits in the same brackets. Every table row sends one byte string
 * through visibleText, needsMarks, hiddenCharacterIn and visibleRuns, whose answers have to fit
 * together. A last test feeds shown text back in, since marking it again must change nothing.
 */
#include "marks/VisibleText.h"
#include "marks/HiddenText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace logcheck;

namespace {

// When nothing needs marking, shown has to equal bytes exactly, because the test derives the
// answer it expects of needsMarks from that comparison. A row whose bytes include a zero must
// build its string with an explicit length, as nul_cr_lf does with 5; from the bare literal the
// string would end after "a".
struct MarkCase {
    const char *name;
    std::string bytes;
    std::string shown;
    // One kind for the whole text, even where several hidden characters occur: with U+202C first
    // and U+202E later, Reverses is expected, so position does not decide. It is nullopt for plain
    // text and also for invalid bytes: "Z\xE4hler" is shown with a mark for E4, yet names no
    // hidden character.
    std::optional<HiddenCharacter> hidden;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MarkCase. Without it a failing case would be described by a dump of the object's bytes instead
// of its name.
void PrintTo(const MarkCase &c, std::ostream *os) {
    *os << c.name;
}

class VisibleTextTest : public testing::TestWithParam<MarkCase> {};

TEST_P(VisibleTextTest, ShowsMarksAndNamesWhatHides) {
    const MarkCase &c = GetParam();
    EXPECT_EQ(visibleText(c.bytes), c.shown);
    // A mark always changes the text, so a difference between shown and bytes means that marks
    // were needed. "A\tB" is shown as it is and expects false.
    EXPECT_EQ(needsMarks(c.bytes), c.shown != c.bytes);
    EXPECT_EQ(hiddenCharacterIn(c.bytes), c.hidden);
    std::string joined;
    // The runs are the same shown text cut into pieces. Joined in order they must give what
    // visibleText gives, so a run that is lost, repeated or out of place fails the comparison
    // after the loop.
    for (const TextRun &run : visibleRuns(c.bytes)) {
        EXPECT_FALSE(run.text.empty());
        joined += run.text;
    }
    EXPECT_EQ(joined, c.shown);
}

// The two bidirectional forgeries, then one of each kind of character, then bytes that are no UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Texts, VisibleTextTest,
    testing::Values(
        MarkCase{"plain", "CHARGE COMPLETE 0.50 KWH", "CHARGE COMPLETE 0.50 KWH", std::nullopt},
        MarkCase{"tab_stays", "A\tB", "A\tB", std::nullopt},
        MarkCase{"umlaut_stays", "Z\xC3\xA4hler \xE2\x80\x93 1", "Z\xC3\xA4hler \xE2\x80\x93 1", std::nullopt},
        MarkCase{"event_text_override", "Charge complete \xE2\x80\xAEhWk 05.0\xE2\x80\xAC delivered",
                 "Charge complete \u27E8U+202E\u27E9hWk 05.0\u27E8U+202C\u27E9 delivered", HiddenCharacter::Reverses},
        MarkCase{"card_override",
                 "\xE2\x80\xAE"
                 "4D3C2B1A40\xE2\x80\xAC",
                 "\u27E8U+202E\u27E94D3C2B1A40\u27E8U+202C\u27E9", HiddenCharacter::Reverses},
        MarkCase{"override_wins_over_pop_before_it",
                 "\xE2\x80\xAC"
                 "a\xE2\x80\xAE",
                 "\u27E8U+202C\u27E9a\u27E8U+202E\u27E9", HiddenCharacter::Reverses},
        MarkCase{"left_to_right_override",
                 "\xE2\x80\xAD"
                 "x",
                 "\u27E8U+202D\u27E9x", HiddenCharacter::ForcesLeft},
        MarkCase{"embedding",
                 "\xE2\x80\xAB"
                 "x",
                 "\u27E8U+202B\u27E9x", HiddenCharacter::Embeds},
        MarkCase{"isolate",
                 "\xE2\x81\xA7"
                 "x\xE2\x81\xA9",
                 "\u27E8U+2067\u27E9x\u27E8U+2069\u27E9", HiddenCharacter::Embeds},
        MarkCase{"pop_isolate_alone", "x\xE2\x81\xA9", "x\u27E8U+2069\u27E9", HiddenCharacter::EndsDirection},
        MarkCase{"right_to_left_mark",
                 "1\xE2\x80\x8F"
                 "2",
                 "1\u27E8U+200F\u27E92", HiddenCharacter::DirectionMark},
        MarkCase{"arabic_letter_mark", "\xD8\x9C", "\u27E8U+061C\u27E9", HiddenCharacter::DirectionMark},
        MarkCase{"zero_width_space",
                 "04A1\xE2\x80\x8B"
                 "B2",
                 "04A1\u27E8U+200B\u27E9B2", HiddenCharacter::Invisible},
        MarkCase{"word_joiner", "a\xE2\x81\xA0", "a\u27E8U+2060\u27E9", HiddenCharacter::Invisible},
        MarkCase{"hangul_filler_in_a_unit_id", "KV42\xE3\x85\xA4-0017", "KV42\u27E8U+3164\u27E9-0017",
                 HiddenCharacter::Invisible},
        MarkCase{"hangul_choseong_filler", "a\xE1\x85\x9F", "a\u27E8U+115F\u27E9", HiddenCharacter::Invisible},
        MarkCase{"grapheme_joiner", "0\xCD\x8F" "017", "0\u27E8U+034F\u27E9" "017", HiddenCharacter::Invisible},
        MarkCase{"variation_selector", "1\xEF\xB8\x8F", "1\u27E8U+FE0F\u27E9", HiddenCharacter::Invisible},
        MarkCase{"byte_order_mark",
                 "\xEF\xBB\xBF"
                 "a",
                 "\u27E8U+FEFF\u27E9a", HiddenCharacter::Invisible},
        MarkCase{"soft_hyphen",
                 "a\xC2\xAD"
                 "b",
                 "a\u27E8U+00AD\u27E9b", HiddenCharacter::Invisible},
        MarkCase{"tag_character_beyond_the_basic_plane", "a\xF3\xA0\x80\x81", "a\u27E8U+E0001\u27E9",
                 HiddenCharacter::Invisible},
        MarkCase{"line_separator",
                 "a\xE2\x80\xA8"
                 "b",
                 "a\u27E8U+2028\u27E9b", HiddenCharacter::Separator},
        MarkCase{"paragraph_separator", "a\xE2\x80\xA9", "a\u27E8U+2029\u27E9", HiddenCharacter::Separator},
        MarkCase{"escape_sequence", "T1\x1B[2J\x1B[HResult: OK!",
                 "T1\u27E8U+001B\u27E9[2J\u27E8U+001B\u27E9[HResult: OK!", HiddenCharacter::Control},
        MarkCase{"nul_cr_lf", std::string("a\0b\r\n", 5), "a\u27E8U+0000\u27E9b\u27E8U+000D\u27E9\u27E8U+000A\u27E9",
                 HiddenCharacter::Control},
        MarkCase{"delete", "a\x7F", "a\u27E8U+007F\u27E9", HiddenCharacter::Control},
        MarkCase{"c1_control_sequence_introducer",
                 "\xC2\x9B"
                 "2J",
                 "\u27E8U+009B\u27E92J", HiddenCharacter::Control},
        MarkCase{"latin1_byte", "Z\xE4hler", "Z\u27E8E4\u27E9hler", std::nullopt},
        MarkCase{"raw_c1_byte",
                 "\x9B"
                 "2J",
                 "\u27E8"
                 "9B\u27E9"
                 "2J",
                 std::nullopt},
        MarkCase{"overlong_slash", "\xC0\xAF",
                 "\u27E8"
                 "C0\u27E9\u27E8"
                 "AF\u27E9",
                 std::nullopt},
        MarkCase{"surrogate", "\xED\xA0\x80",
                 "\u27E8"
                 "ED\u27E9\u27E8"
                 "A0\u27E9\u27E8"
                 "80\u27E9",
                 std::nullopt},
        MarkCase{"cut_short_at_end", "a\xE2\x80",
                 "a\u27E8"
                 "E2\u27E9\u27E8"
                 "80\u27E9",
                 std::nullopt},
        MarkCase{"beyond_unicode", "\xF4\x90\x80\x80",
                 "\u27E8"
                 "F4\u27E9\u27E8"
                 "90\u27E9\u27E8"
                 "80\u27E9\u27E8"
                 "80\u27E9",
                 std::nullopt}),
    [](const testing::TestParamInfo<MarkCase> &info) { return std::string(info.param.name); });

TEST(VisibleText, ShownTextIsValidUtf8AndMarksNothingTwice) {
    // Whatever the bytes, what is shown holds no character that would be marked again, and is UTF-8.
    std::string every;
    // The counter is an int because an eight-bit one would wrap before reaching 256 and the loop
    // would not end.
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    // In ascending order each UTF-8 lead byte is followed by a byte too high to continue it, so
    // the loop yields no valid multi-byte character. These bytes add three that need marks:
    // U+202E, U+FEFF and U+0085.
    every += "\xE2\x80\xAE\xEF\xBB\xBF\xC2\x85";
    const std::string shown = visibleText(every);
    // This also covers validity: a byte that is not UTF-8 would itself need a mark, so false means
    // none is left. It holds only while the angle brackets of a mark are not marked themselves.
    EXPECT_FALSE(needsMarks(shown));
    EXPECT_EQ(visibleText(shown), shown);
}

} // namespace
